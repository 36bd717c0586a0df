// Feeds arbitrary bytes to every form of the LZ decoder and checks that the
// forms agree with each other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "StreamCap.h"
#include "ruv/Lz.h"

namespace {

// Declared sizes are held to a small multiple of the input, and to 16 KiB:
// room for references reaching back the whole 4096 bytes and for long ones cut
// at the end. Inputs stay under the file form's 16 KiB read block, so its
// refills are a unit test too.
constexpr std::size_t kOutputPerInputByte = 16;
constexpr std::size_t kMaxOutput = std::size_t{1} << 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes stream(data, data + size);
  fuzz_support::CapDeclaredSize(
      stream, static_cast<std::uint32_t>(std::min(kMaxOutput, kOutputPerInputByte * size)));
  const std::span<const std::uint8_t> input(stream);

  ruv::Bytes memOut;
  std::size_t consumed = 0;
  const ruv::LzStatus memStatus = ruv::LzDecompress(input, memOut, &consumed);
  if (memStatus == ruv::LzStatus::Ok && consumed > size) std::abort();

  // The file form must reach the same outcome and leave the position behind
  // the bytes it consumed. fmemopen writes nothing in "rb" mode.
  std::FILE* f = size ? ::fmemopen(stream.data(), size, "rb") : nullptr;
  if (f) {
    ruv::Bytes fileOut;
    const ruv::LzStatus fileStatus = ruv::LzDecompressStream(f, fileOut);
    // Both succeed or both fail; the cause may differ, since the memory form
    // refuses at once a size its input can't reach.
    if ((fileStatus == ruv::LzStatus::Ok) != (memStatus == ruv::LzStatus::Ok)) std::abort();
    if (memStatus == ruv::LzStatus::Ok &&
        (fileOut != memOut || std::ftell(f) != static_cast<long>(consumed)))
      std::abort();
    std::fclose(f);
  }

  // Record form: a header of 0x5A bytes, then the input as the body.
  ruv::Bytes image(ruv::kHeaderSize, 0x5A);
  image.insert(image.end(), stream.begin(), stream.end());
  const ruv::Bytes before = image;
  const bool ok = ruv::LzDecompressRecordBody(input, image);
  if (ok != (memStatus == ruv::LzStatus::Ok)) std::abort();
  if (ok) {
    if (image.size() != ruv::kHeaderSize + memOut.size()) std::abort();
    if (!std::equal(memOut.begin(), memOut.end(), image.begin() + ruv::kHeaderSize)) std::abort();
  } else if (image != before) {
    std::abort();
  }
  return 0;
}
