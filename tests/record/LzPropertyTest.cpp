// Properties of the decoder over many generated inputs (seeded, so a failure
// reproduces): it always ends, never leaves its buffers (checked by the
// sanitizer build), and a success means exactly n bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ruv/Lz.h"

namespace {

// A well-formed stream of literals and references, then, for most inputs,
// damaged: a few bytes overwritten, or cut short.
ruv::Bytes RandomStream(std::mt19937& rng) {
  const bool extended = rng() % 2;
  const std::size_t n = rng() % 3000;
  ruv::Bytes s{static_cast<std::uint8_t>(extended ? 0x10 | (1 + rng() % 15) : 0x10),
               static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0};
  std::size_t produced = 0;
  while (produced < n) {
    const std::size_t flagAt = s.size();
    s.push_back(0);
    for (int bit = 7; bit >= 0 && produced < n; --bit) {
      if (produced == 0 || rng() % 4 != 0) {
        s.push_back(static_cast<std::uint8_t>(rng()));
        ++produced;
        continue;
      }
      s[flagAt] |= static_cast<std::uint8_t>(1 << bit);
      const std::size_t d = rng() % std::min<std::size_t>(produced, 4096);
      const std::size_t len = 3 + rng() % 14;
      s.push_back(static_cast<std::uint8_t>((extended ? len - 1 : len - 3) << 4 | d >> 8));
      s.push_back(static_cast<std::uint8_t>(d));
      produced += len;
    }
  }
  switch (rng() % 4) {
    case 0:
      break;
    case 1:
      s.resize(rng() % (s.size() + 1));
      break;
    default:
      for (int k = 0; k < 3; ++k) s[rng() % s.size()] = static_cast<std::uint8_t>(rng());
  }
  return s;
}

TEST(LzProperty, ArbitraryStreamsEndInsideTheirBuffers) {
  std::mt19937 rng(20261212);
  int succeeded = 0;
  for (int i = 0; i < 5000; ++i) {
    const ruv::Bytes stream = RandomStream(rng);
    const std::size_t declared = stream.size() >= 4 ? (stream[1] | stream[2] << 8 | stream[3] << 16) : 0;
    ruv::Bytes out;
    std::size_t consumed = 0;
    const ruv::LzStatus status = ruv::LzDecompress(stream, out, &consumed);
    if (status == ruv::LzStatus::Ok) {
      ++succeeded;
      ASSERT_EQ(out.size(), declared) << "input " << i;
      ASSERT_LE(consumed, stream.size()) << "input " << i;
    } else {
      ASSERT_TRUE(out.empty()) << "input " << i;
    }

    ruv::Bytes image(ruv::kHeaderSize + stream.size(), 0xA5);
    std::copy(stream.begin(), stream.end(), image.begin() + ruv::kHeaderSize);
    const ruv::Bytes copy(image.begin() + ruv::kHeaderSize, image.end());
    const bool ok = ruv::LzDecompressRecordBody(copy, image);
    ASSERT_EQ(ok, status == ruv::LzStatus::Ok) << "input " << i;
    if (ok) {
      ASSERT_EQ(image.size(), ruv::kHeaderSize + declared);
      ASSERT_TRUE(std::equal(out.begin(), out.end(), image.begin() + ruv::kHeaderSize));
    }
  }
  // The generator must reach both outcomes, or the property says little.
  EXPECT_GT(succeeded, 100);
  EXPECT_LT(succeeded, 5000);
}

}  // namespace
