// A small Windows bitmap writer of the tests' own, so imports are tested on
// files that Qt did not write: 1 to 32 bits per pixel, bottom-up or
// top-down, RLE4 and RLE8.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ruv/RecordFormat.h"

namespace editor_test {

// ---- Bitmap files ----------------------------------------------------------

// A bitmap to write: pixel(x, y) gives a palette index for 1, 4 and 8 bits
// per pixel and 0xRRGGBB for 16, 24 and 32.
struct BmpShape {
  enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2 };
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;
  Compression compression = kRgb;
  bool topDown = false;  // negative height, first row at the top
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, the entries written to the file
  // The colours-used field; palette.size() when unset. OS/2 headers have none.
  std::optional<std::uint32_t> colorsUsed;
  bool coreHeader = false;  // OS/2 1.x header (12 bytes, 3-byte colour entries)
  std::function<std::uint32_t(int x, int y)> pixel;
};

inline void PutU16(ruv::Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(ruv::Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Pixel rows as stored: each row padded to 4 bytes, or RLE runs.
inline ruv::Bytes BmpPixelData(const BmpShape& shape) {
  ruv::Bytes data;
  const auto rowY = [&](int stored) { return shape.topDown ? stored : shape.height - 1 - stored; };
  if (shape.compression != BmpShape::kRgb) {
    // Runs of one index per row, bottom row first; end of line after every
    // row, end of bitmap after the last.
    const bool four = shape.compression == BmpShape::kRle4;
    for (int stored = 0; stored < shape.height; ++stored) {
      const int y = rowY(stored);
      for (int x = 0; x < shape.width;) {
        const std::uint32_t index = shape.pixel(x, y);
        int run = 1;
        while (x + run < shape.width && run < 255 && shape.pixel(x + run, y) == index) ++run;
        data.push_back(static_cast<std::uint8_t>(run));
        data.push_back(static_cast<std::uint8_t>(four ? (index << 4) | index : index));
        x += run;
      }
      data.push_back(0);
      data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    return data;
  }
  const int rowBytes = (shape.width * shape.bitsPerPixel + 31) / 32 * 4;
  for (int stored = 0; stored < shape.height; ++stored) {
    const int y = rowY(stored);
    ruv::Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < shape.width; ++x) {
      const std::uint32_t v = shape.pixel(x, y);
      const auto at = static_cast<std::size_t>(x * shape.bitsPerPixel / 8);
      switch (shape.bitsPerPixel) {
        case 1:
          row[at] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
          break;
        case 4:
          row[at] |= static_cast<std::uint8_t>((v & 0x0F) << (x % 2 ? 0 : 4));
          break;
        case 8:
          row[at] = static_cast<std::uint8_t>(v);
          break;
        case 16: {  // 5-5-5
          const std::uint32_t packed = ((v >> 19 & 31) << 10) | ((v >> 11 & 31) << 5) | (v >> 3 & 31);
          row[at] = static_cast<std::uint8_t>(packed);
          row[at + 1] = static_cast<std::uint8_t>(packed >> 8);
          break;
        }
        default:  // 24 and 32: blue, green, red (and an unused byte)
          row[at] = static_cast<std::uint8_t>(v);
          row[at + 1] = static_cast<std::uint8_t>(v >> 8);
          row[at + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
      }
    }
    data.insert(data.end(), row.begin(), row.end());
  }
  return data;
}

// The whole file: BITMAPFILEHEADER, BITMAPINFOHEADER (or the OS/2 header),
// palette, pixels.
inline ruv::Bytes EncodeBmp(const BmpShape& shape) {
  const ruv::Bytes pixels = BmpPixelData(shape);
  const std::uint32_t infoSize = shape.coreHeader ? 12 : 40;
  const std::uint32_t entrySize = shape.coreHeader ? 3 : 4;
  const auto paletteBytes = static_cast<std::uint32_t>(shape.palette.size() * entrySize);
  const std::uint32_t dataOffset = 14 + infoSize + paletteBytes;
  ruv::Bytes file{'B', 'M'};
  PutU32(file, dataOffset + static_cast<std::uint32_t>(pixels.size()));
  PutU32(file, 0);
  PutU32(file, dataOffset);
  PutU32(file, infoSize);
  const int storedHeight = shape.topDown ? -shape.height : shape.height;
  if (shape.coreHeader) {
    PutU16(file, static_cast<std::uint32_t>(shape.width));
    PutU16(file, static_cast<std::uint32_t>(storedHeight) & 0xFFFF);
    PutU16(file, 1);
    PutU16(file, static_cast<std::uint32_t>(shape.bitsPerPixel));
  } else {
    PutU32(file, static_cast<std::uint32_t>(shape.width));
    PutU32(file, static_cast<std::uint32_t>(storedHeight));
    PutU16(file, 1);
    PutU16(file, static_cast<std::uint32_t>(shape.bitsPerPixel));
    PutU32(file, shape.compression);
    PutU32(file, static_cast<std::uint32_t>(pixels.size()));
    PutU32(file, 2835);
    PutU32(file, 2835);
    PutU32(file, shape.colorsUsed.value_or(static_cast<std::uint32_t>(shape.palette.size())));
    PutU32(file, 0);
  }
  for (const std::uint32_t colour : shape.palette) {
    file.push_back(static_cast<std::uint8_t>(colour));
    file.push_back(static_cast<std::uint8_t>(colour >> 8));
    file.push_back(static_cast<std::uint8_t>(colour >> 16));
    if (!shape.coreHeader) file.push_back(0);
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

}  // namespace editor_test
