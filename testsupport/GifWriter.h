// A small GIF writer of the tests' own, as another pixel editor would save a
// palette picture: one image, a global colour table, optional transparent
// index. The LZW stream sends every pixel as a literal code and a clear code
// before the table would grow, so the code width never changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ruv/RecordFormat.h"

namespace editor_test {

struct GifShape {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; padded with black to a power of two (2..256)
  std::optional<int> transparentIndex;
  std::function<int(int x, int y)> pixel;
};

inline ruv::Bytes EncodeGif(const GifShape& shape) {
  int bits = 1;
  while ((1u << bits) < shape.palette.size()) ++bits;
  const int tableSize = 1 << bits;
  ruv::Bytes out{'G', 'I', 'F', '8', '9', 'a'};
  const auto u16 = [&out](int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u16(shape.width);
  u16(shape.height);
  out.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));  // global table
  out.push_back(0);  // background colour
  out.push_back(0);  // aspect
  for (int i = 0; i < tableSize; ++i) {
    const std::uint32_t c = i < static_cast<int>(shape.palette.size()) ? shape.palette[static_cast<std::size_t>(i)] : 0;
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
  if (shape.transparentIndex) {
    out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<std::uint8_t>(*shape.transparentIndex), 0});
  }
  out.push_back(0x2C);
  u16(0);
  u16(0);
  u16(shape.width);
  u16(shape.height);
  out.push_back(0);  // no local table, not interlaced

  const int minCodeSize = std::max(2, bits);
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  const int codeWidth = minCodeSize + 1;
  // Literals between clears: each after the first adds a table entry, which
  // must stay below the point where the decoder widens its codes.
  const int literalsPerClear = clear - 3;
  ruv::Bytes data;
  std::uint32_t buffer = 0;
  int buffered = 0;
  const auto put = [&](int code) {
    buffer |= static_cast<std::uint32_t>(code) << buffered;
    buffered += codeWidth;
    while (buffered >= 8) {
      data.push_back(static_cast<std::uint8_t>(buffer));
      buffer >>= 8;
      buffered -= 8;
    }
  };
  int sinceClear = literalsPerClear;
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x) {
      if (sinceClear == literalsPerClear) {
        put(clear);
        sinceClear = 0;
      }
      put(shape.pixel(x, y));
      ++sinceClear;
    }
  put(end);
  if (buffered > 0) data.push_back(static_cast<std::uint8_t>(buffer));

  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

}  // namespace editor_test
