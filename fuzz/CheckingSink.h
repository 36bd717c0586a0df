// A record sink for the pack targets: aborts unless every record it is given
// is a byte-for-byte copy of the scanned bytes at its offset, word-aligned,
// with a legal extent; keeps the offsets so two scans can be compared.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "delvek/PackScan.h"

namespace fuzz_support {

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

}  // namespace fuzz_support
