// A small greedy LZ encoder, used only to build realistic streams for the
// benchmarks (the suite itself never compresses).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ruv/RecordFormat.h"

namespace bench {

// Encodes data as an extended-variant stream (type 0x11) with a hash of the
// last position per 3-byte prefix; references up to 4096 back, up to 65808 long.
inline ruv::Bytes LzEncodeExtended(const ruv::Bytes& data) {
  ruv::Bytes out{0x11, static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8),
                 static_cast<std::uint8_t>(data.size() >> 16)};
  std::vector<std::int64_t> last(1 << 16, -1);
  auto hash = [&](std::size_t i) {
    return (data[i] * 2654435761u ^ data[i + 1] << 8 ^ data[i + 2]) & 0xFFFF;
  };
  std::size_t pos = 0, flagAt = 0;
  int items = 8;
  while (pos < data.size()) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    std::size_t bestLen = 0, bestDisp = 0;
    if (pos + 3 <= data.size()) {
      const std::size_t h = hash(pos);
      const std::int64_t cand = last[h];
      last[h] = static_cast<std::int64_t>(pos);
      if (cand >= 0 && pos - static_cast<std::size_t>(cand) <= 4096) {
        const std::size_t c = static_cast<std::size_t>(cand);
        std::size_t len = 0;
        const std::size_t maxLen = std::min<std::size_t>(65808, data.size() - pos);
        while (len < maxLen && data[c + len] == data[pos + len]) ++len;
        if (len >= 3) {
          bestLen = len;
          bestDisp = pos - c;
        }
      }
    }
    if (bestLen == 0) {
      out.push_back(data[pos++]);
    } else {
      out[flagAt] |= static_cast<std::uint8_t>(0x80 >> items);
      const std::size_t d = bestDisp - 1;
      if (bestLen <= 16) {
        out.push_back(static_cast<std::uint8_t>((bestLen - 1) << 4 | d >> 8));
      } else if (bestLen <= 272) {
        const std::size_t l = bestLen - 17;
        out.push_back(static_cast<std::uint8_t>(l >> 4));
        out.push_back(static_cast<std::uint8_t>((l & 0xF) << 4 | d >> 8));
      } else {
        const std::size_t l = bestLen - 273;
        out.push_back(static_cast<std::uint8_t>(0x10 | l >> 12));
        out.push_back(static_cast<std::uint8_t>(l >> 4));
        out.push_back(static_cast<std::uint8_t>((l & 0xF) << 4 | d >> 8));
      }
      out.push_back(static_cast<std::uint8_t>(d));
      pos += bestLen;
    }
    ++items;
  }
  return out;
}

}  // namespace bench
