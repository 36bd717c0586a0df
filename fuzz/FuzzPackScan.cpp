// Runs the plain pack scan over arbitrary bytes, once over the whole pack in
// memory and once through the block reader fed in small, uneven pieces. Both
// must find the same records and end the same way; every record handed out
// must be a byte-for-byte copy of the pack at its offset, with a legal extent.
#include <algorithm>
#include <cstdlib>

#include "CheckingSink.h"
#include "delvek/PackScan.h"

namespace {

// The block reader's window is one block plus the largest record; the
// program's megabyte blocks would cost an allocation of that size per input
// and never refill on inputs this small.
constexpr std::size_t kReadBlock = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  fuzz_support::CheckingSink plainSink(input);
  const delvek::PlainScanEnd plainEnd = delvek::ScanPlainPack(input, plainSink);

  std::size_t pos = std::min<std::size_t>(size, delvek::kPackHeaderSize);
  std::size_t step = 1;
  fuzz_support::CheckingSink pieceSink(input);
  const delvek::PlainScanEnd pieceEnd = delvek::ScanPlainPack(
      [&](std::uint8_t* dst, std::size_t n) {
        const std::size_t take = std::min({n, step, size - pos});
        std::copy_n(data + pos, take, dst);
        pos += take;
        // Pieces of 1 to 1021 bytes in a scrambled order: uneven, but few
        // enough calls that the feeding doesn't outweigh the scan.
        step = (step * 7 + 3) % 1021 + 1;
        return take;
      },
      pieceSink, kReadBlock);
  if (pieceEnd != plainEnd || pieceSink.offsets != plainSink.offsets) std::abort();
  return 0;
}
