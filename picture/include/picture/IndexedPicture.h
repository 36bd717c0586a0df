// Pictures as the record holds them: one palette index per pixel, with no
// trip through RGB. Drawing, clipboard and palette-exact files work on these,
// so a pixel the user did not touch keeps its index whatever colour it shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/PictureCodec.h"

namespace picture {

// Indices of a 1-bit panel picture: the bit value of its pixels.
inline constexpr std::uint8_t kPanelWhite = 0;
inline constexpr std::uint8_t kPanelBlack = 1;
// Colours of the panel indices, in index order.
inline constexpr std::array<Rgb, 2> PanelPalette{{kWhite, kBlack}};

// A width x height picture of palette indices, rows top to bottom, no
// padding: pixels holds width * height bytes.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  IndexedPicture() = default;
  // Filled with fill; negative sizes count as 0.
  IndexedPicture(int width, int height, std::uint8_t fill);

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // The index at (x, y); 0 outside the picture.
  std::uint8_t Get(int x, int y) const {
    return Contains(x, y) ? pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] : 0;
  }
  // Sets (x, y); does nothing outside the picture.
  void Set(int x, int y, std::uint8_t index) {
    if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = index;
  }
  friend bool operator==(const IndexedPicture&, const IndexedPicture&) = default;
};

// A width x height copy anchored at the top-left corner: a larger source is
// cut on the right and at the bottom, a smaller one extended there with fill.
IndexedPicture ResizeTopLeft(const IndexedPicture& source, int width, int height, std::uint8_t fill);

// ---- Tiled forms ---------------------------------------------------------

// The width x height 4-bit tiled picture in data as indices 0..15. On
// failure picture is untouched.
TileStatus DecodeTiles4(IndexedPicture& picture, int width, int height, std::span<const std::uint8_t> data);

// Writes the picture's top-left width x height area into output as 4-bit
// tiles; an index above 15 keeps its low four bits. Writes exactly
// Tiles4Size bytes; on failure output is untouched.
TileStatus EncodeTiles4(std::span<std::uint8_t> output, const IndexedPicture& picture, int width, int height);

// The same for 1-bit tiles: bit 1 (black) is index 1, bit 0 (white) index 0;
// encoding writes bit 1 for every non-zero index.
TileStatus DecodeTiles1(IndexedPicture& picture, int width, int height, std::span<const std::uint8_t> data);
TileStatus EncodeTiles1(std::span<std::uint8_t> output, const IndexedPicture& picture, int width, int height);

// ---- Colours -------------------------------------------------------------

// The picture in the colours of palette; an index past the palette's end is
// drawn black.
RgbCanvas RenderIndices(const IndexedPicture& picture, std::span<const Rgb> palette);

// True when every pixel's index names a colour-table entry that is exactly
// (in RGB) the PaintPalette colour of the same index, so the file's indices
// can be taken as they are. An empty picture or table gives false.
bool KeepsPaletteIndices(const IndexedPicture& picture, std::span<const Rgb> table);

}  // namespace picture
