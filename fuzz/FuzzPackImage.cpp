// Runs the compressed pack scan over arbitrary bytes taken as a decoded
// image, and over what they decode to when they form an LZ stream, as the
// extractor reads a compressed pack. Every record handed out must be a
// byte-for-byte copy of the image at its offset, with a legal extent.
#include <algorithm>

#include "CheckingSink.h"
#include "StreamCap.h"
#include "delvek/PackScan.h"
#include "ruv/Lz.h"

namespace {

// Room for the largest record, and no more than a small multiple of the
// input: a larger image only means more words to step over, each met before
// in a smaller one.
constexpr std::size_t kMaxImage = delvek::kMaxExtent;
constexpr std::size_t kImagePerInputByte = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  fuzz_support::CheckingSink rawSink(input);
  delvek::ScanImage(input, rawSink);

  ruv::Bytes stream(data, data + size);
  fuzz_support::CapDeclaredSize(
      stream, static_cast<std::uint32_t>(std::min(kMaxImage, kImagePerInputByte * size)));
  ruv::Bytes image;
  if (ruv::LzDecompress(stream, image) == ruv::LzStatus::Ok) {
    fuzz_support::CheckingSink decodedSink(image);
    delvek::ScanImage(image, decodedSink);
  }
  return 0;
}
