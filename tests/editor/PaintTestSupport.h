// Pieces of the picture tests: bitmaps of palette colours, Game object
// fixtures built in code, and reading the pixels a view shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPixmap>

#include "BmpWriter.h"
#include "EditorTestSupport.h"
#include "GameFixtures.h"
#include "PaintCanvas.h"
#include "picture/PictureRecord.h"

namespace editor_test {

// 0xRRGGBB of a palette entry of the record pictures.
inline std::uint32_t PaletteRgb(int index) {
  const picture::Rgb c = picture::PaintPalette[static_cast<std::size_t>(index)];
  return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// A 24-bit bitmap whose pixel (x, y) is palette colour index(x, y).
inline ruv::Bytes PaletteBitmap(int width, int height, const std::function<int(int, int)>& index) {
  BmpShape shape;
  shape.width = width;
  shape.height = height;
  shape.pixel = [index](int x, int y) { return PaletteRgb(index(x, y)); };
  return EncodeBmp(shape);
}

// ---- Pictures in a record image ----------------------------------------------

// Pixel (x, y) of a 4-bit tiled picture of the given width at offset.
inline int Pixel4(const ruv::Bytes& image, std::size_t offset, int width, int x, int y) {
  const std::uint8_t byte = image[offset + picture::Tiles4ByteOffset(width, x, y)];
  return x % 2 == 0 ? byte & 0x0F : byte >> 4;
}

inline void SetPixel4(ruv::Bytes& image, std::size_t offset, int width, int x, int y, int index) {
  std::uint8_t& byte = image[offset + picture::Tiles4ByteOffset(width, x, y)];
  byte = x % 2 == 0 ? static_cast<std::uint8_t>((byte & 0xF0) | index)
                    : static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
}

// Pixel (x, y) of a 1-bit tiled picture: 1 black, 0 white.
inline int Pixel1(const ruv::Bytes& image, std::size_t offset, int width, int x, int y) {
  return image[offset + picture::Tiles1ByteOffset(width, x, y)] >> (7 - x % 8) & 1;
}

// Draws an S x S frame picture starting at cell.
inline void FillFrame(ruv::Bytes& image, int cell, int side, const std::function<int(int, int)>& index) {
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) SetPixel4(image, picture::CellOffset(cell), side, x, y, index(x, y));
}

// Game objects: one copy for tests, fuzz seeds and benchmarks.
using testing_support::SetAnimation;
using testing_support::SetObject;
using testing_support::SetStartBytes;

// ---- Views -------------------------------------------------------------------

// The bitmap a picture view shows, at its own size (before any stretching).
inline picture::RgbCanvas Shown(const QLabel* view) { return kelvane::ImageToCanvas(view->pixmap().toImage()); }

inline picture::RgbCanvas WhiteCanvas(int width, int height) { return picture::RgbCanvas(width, height); }

// A canvas of palette colours index(x, y).
inline picture::RgbCanvas PaletteCanvas(int width, int height, const std::function<int(int, int)>& index) {
  picture::RgbCanvas canvas(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) canvas.Set(x, y, picture::PaintPalette[static_cast<std::size_t>(index(x, y))]);
  return canvas;
}

inline bool SameCanvas(const picture::RgbCanvas& a, const picture::RgbCanvas& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

}  // namespace editor_test
