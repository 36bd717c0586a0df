/*
 * Stores a picture as one palette index per pixel, row by row, and converts it to and from two
 * tiled byte forms. One form packs two pixels per byte with the left pixel in the low nibble; the
 * other packs one bit per pixel with the leftmost pixel in the top bit. Byte positions come from
 * Tiles4ByteOffset and Tiles1ByteOffset, and buffer checks use Tiles4Size and Tiles1Size. It also
 * renders indices to RGB through a palette and tests whether every pixel's entry matches
 * PaintPalette exactly.
 */
#include "picture/IndexedPicture.h"

#include <algorithm>
#include <utility>

namespace picture {

namespace {

// Both sides must be positive multiples of 8: 16 by 8 passes, 12 by 8 fails.
bool ValidTileSize(int width, int height) { return width > 0 && height > 0 && width % 8 == 0 && height % 8 == 0; }

bool Holds(const IndexedPicture& picture, int width, int height) {
  // The pixel vector must also be full-sized, so reads over the region hit stored pixels.
  return picture.width >= width && picture.height >= height &&
         picture.pixels.size() >= static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

}  // namespace

// Negative sizes clamp to zero, which gives an empty picture.
IndexedPicture::IndexedPicture(int w, int h, std::uint8_t fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), fill) {}

IndexedPicture ResizeTopLeft(const IndexedPicture& source, int width, int height, std::uint8_t fill) {
  IndexedPicture out(width, height, fill);
  // Copies the overlap of the two top-left corners row by row, using each picture's own width as
  // its stride. A 4 by 4 source into 2 by 6 copies 2 columns of 4 rows, and the rest keeps fill.
  const int w = std::min(out.width, source.width);
  const int h = std::min(out.height, source.height);
  for (int y = 0; y < h; ++y)
    std::copy_n(source.pixels.begin() + static_cast<std::ptrdiff_t>(y) * source.width, w,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  return out;
}

// ---- Tiled forms ---------------------------------------------------------

TileStatus DecodeTiles4(IndexedPicture& picture, int width, int height, std::span<const std::uint8_t> data) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (data.size() < Tiles4Size(width, height)) return TileStatus::BufferTooSmall;
  // Decodes into a fresh picture that is moved in only on success, so a failing call leaves
  // picture unchanged.
  IndexedPicture out(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 2) {
      const std::uint8_t byte = data[Tiles4ByteOffset(width, x, y)];
      out.Set(x, y, byte & 0x0F);
      // x steps by 2 and width is a multiple of 8, so x + 1 is always inside.
      out.Set(x + 1, y, byte >> 4);
    }
  }
  picture = std::move(out);
  return TileStatus::Ok;
}

TileStatus EncodeTiles4(std::span<std::uint8_t> output, const IndexedPicture& picture, int width, int height) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!Holds(picture, width, height)) return TileStatus::CanvasTooSmall;
  if (output.size() < Tiles4Size(width, height)) return TileStatus::BufferTooSmall;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2)
      output[Tiles4ByteOffset(width, x, y)] =
          static_cast<std::uint8_t>((picture.Get(x, y) & 0x0F) | (picture.Get(x + 1, y) & 0x0F) << 4);
  return TileStatus::Ok;
}

TileStatus DecodeTiles1(IndexedPicture& picture, int width, int height, std::span<const std::uint8_t> data) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (data.size() < Tiles1Size(width, height)) return TileStatus::BufferTooSmall;
  IndexedPicture out(width, height, kPanelWhite);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 8) {
      const std::uint8_t byte = data[Tiles1ByteOffset(width, x, y)];
      // Bit 7 - i holds pixel x + i: byte 0x80 gives index 1 at x and 0 at the next seven.
      for (int i = 0; i < 8; ++i) out.Set(x + i, y, (byte >> (7 - i)) & 1);
    }
  }
  picture = std::move(out);
  return TileStatus::Ok;
}

TileStatus EncodeTiles1(std::span<std::uint8_t> output, const IndexedPicture& picture, int width, int height) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!Holds(picture, width, height)) return TileStatus::CanvasTooSmall;
  if (output.size() < Tiles1Size(width, height)) return TileStatus::BufferTooSmall;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 8) {
      std::uint8_t byte = 0;
      // Any nonzero index becomes 1. Bits are shifted in left to right, so pixel x ends in the top
      // bit.
      for (int i = 0; i < 8; ++i) byte = static_cast<std::uint8_t>(byte << 1 | (picture.Get(x + i, y) != 0));
      output[Tiles1ByteOffset(width, x, y)] = byte;
    }
  }
  return TileStatus::Ok;
}

// ---- Colours -------------------------------------------------------------

RgbCanvas RenderIndices(const IndexedPicture& picture, std::span<const Rgb> palette) {
  RgbCanvas out(picture.width, picture.height, kBlack);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index = picture.Get(x, y);
      // Indices past the end of the palette leave the pixel black.
      if (index < palette.size()) out.Set(x, y, palette[index]);
    }
  return out;
}

bool KeepsPaletteIndices(const IndexedPicture& picture, std::span<const Rgb> table) {
  if (picture.pixels.empty() || table.empty()) return false;
  // Which entries are exact is worked out once, not per pixel.
  std::array<bool, 256> exact{};
  // Only entries present in both tables and equal are marked. Every other index stays false, so
  // one pixel using it makes the result false.
  for (std::size_t k = 0; k < table.size() && k < PaintPalette.size(); ++k) exact[k] = table[k] == PaintPalette[k];
  return std::all_of(picture.pixels.begin(), picture.pixels.end(), [&exact](std::uint8_t i) { return exact[i]; });
}

}  // namespace picture
