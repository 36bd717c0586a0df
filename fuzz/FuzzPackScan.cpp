// Runs both pack scans over arbitrary bytes, in memory. Every record handed
// out must be a byte-for-byte copy of the pack at its offset, with a legal
// extent.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "delvek/PackScan.h"
#include "ruv/Lz.h"

namespace {

class CheckingSink : public delvek::RecordSink {
 public:
  explicit CheckingSink(std::span<const std::uint8_t> source) : source_(source) {}
  delvek::TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) override {
    if (offset % 4 != 0 || offset > source_.size() || record.size() > source_.size() - offset)
      std::abort();
    if (record.size() < delvek::kMinExtent || record.size() > delvek::kMaxExtent) std::abort();
    if (!std::equal(record.begin(), record.end(), source_.begin() + static_cast<std::ptrdiff_t>(offset)))
      std::abort();
    offsets.push_back(offset);
    return delvek::TakeResult::Written;
  }

  std::vector<std::uint64_t> offsets;

 private:
  std::span<const std::uint8_t> source_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  CheckingSink plainSink(input);
  delvek::ScanPlainPack(input, plainSink);

  // Feed the same pack in small, uneven pieces: the block reader must find
  // the same records.
  std::size_t pos = std::min<std::size_t>(size, delvek::kPackHeaderSize);
  std::size_t step = 1;
  CheckingSink pieceSink(input);
  delvek::ScanPlainPack(
      [&](std::uint8_t* dst, std::size_t n) {
        const std::size_t take = std::min({n, step, size - pos});
        std::copy_n(data + pos, take, dst);
        pos += take;
        step = step % 37 + 5;
        return take;
      },
      pieceSink);
  if (pieceSink.offsets != plainSink.offsets) std::abort();

  CheckingSink imageSink(input);
  delvek::ScanImage(input, imageSink);

  ruv::Bytes image;
  if (ruv::LzDecompress(input, image) == ruv::LzStatus::Ok) {
    CheckingSink decodedSink(image);
    delvek::ScanImage(image, decodedSink);
  }
  return 0;
}
