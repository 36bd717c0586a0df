// Pixel work of the record pictures, free of any windowing toolkit: the
// 16-colour palette, 4-bit and 1-bit tiled pictures drawn into and read from
// an RGB canvas, clearing, resizing and frame icons.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace picture {

// ---- Pixels and canvas ---------------------------------------------------

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

// An RGB bitmap: rows top to bottom, each row width pixels of 3 bytes (R, G,
// B) with no padding between rows, so rgb holds width * height * 3 bytes.
// A view copies it row by row into a 24-bit toolkit image (whose rows may be
// padded) and back.
struct RgbCanvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  RgbCanvas() = default;
  // A width x height canvas filled with fill; negative sizes count as 0.
  RgbCanvas(int width, int height, Rgb fill = kWhite);

  // True when (x, y) lies on the canvas.
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // The pixel at (x, y); black outside the canvas.
  Rgb Get(int x, int y) const;
  // Sets the pixel at (x, y); does nothing outside the canvas.
  void Set(int x, int y, Rgb colour);
  // Fills the whole canvas with colour.
  void Fill(Rgb colour);
};

// ---- Palette -------------------------------------------------------------

// The 16 colours of 4-bit pictures, indexed by pixel value. Index 0 is the
// transparent colour of object pictures, 14 is white, 15 repeats the teal of
// index 0 and is never chosen by ReadTiles4.
inline constexpr std::array<Rgb, 16> PaintPalette{{
    {0, 128, 128},   {0, 0, 0},       {255, 223, 156}, {255, 174, 49},
    {198, 73, 0},    {255, 0, 0},     {206, 105, 239}, {16, 199, 206},
    {41, 105, 198},  {8, 150, 82},    {115, 215, 57},  {255, 255, 90},
    {128, 128, 128}, {192, 192, 192}, {255, 255, 255}, {0, 128, 128},
}};

inline constexpr std::uint8_t kIndexTransparent = 0;
inline constexpr std::uint8_t kIndexWhite = 14;

// Palette index nearest to (r, g, b) by the sum of absolute channel
// differences, searching 0..14 when allowZero is set and 1..14 otherwise.
// Ties go to the lower index; 15 is never returned.
std::uint8_t NearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool allowZero);

// True for a 1-bit picture's black: 299 r + 587 g + 114 b at most 128000.
bool IsDarkPixel(Rgb colour);

// ---- Tiled pictures ------------------------------------------------------

enum class TileStatus {
  Ok,
  BadDimensions,   // width or height not a positive multiple of 8
  CanvasTooSmall,  // the canvas does not hold width x height pixels
  BufferTooSmall,  // the tile data or output is shorter than the picture
};

// Bytes taken by a width x height picture of 4 or 1 bits per pixel.
constexpr std::size_t Tiles4Size(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 2;
}
constexpr std::size_t Tiles1Size(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 8;
}

// Offset of the byte holding pixel (x, y) in a 4-bit tiled picture width
// pixels wide: even x in the low nibble, odd x in the high nibble.
constexpr std::size_t Tiles4ByteOffset(int width, int x, int y) {
  return (static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width / 8) +
          static_cast<std::size_t>(x / 8)) * 32 +
         static_cast<std::size_t>(y % 8) * 4 + static_cast<std::size_t>(x % 8) / 2;
}

// Offset of the byte holding pixel (x, y) in a 1-bit tiled picture width
// pixels wide; the leftmost pixel of the byte is bit 0x80.
constexpr std::size_t Tiles1ByteOffset(int width, int x, int y) {
  return (static_cast<std::size_t>(y / 8) * static_cast<std::size_t>(width / 8) +
          static_cast<std::size_t>(x / 8)) * 8 +
         static_cast<std::size_t>(y % 8);
}

// Draws the width x height 4-bit tiled picture in data at the canvas's
// top-left corner in PaintPalette colours; with skipZero, pixels of value 0
// keep the canvas's colour. On failure the canvas is untouched.
TileStatus DrawTiles4(RgbCanvas& canvas, int width, int height, bool skipZero,
                      std::span<const std::uint8_t> data);

// Draws the width x height 1-bit tiled picture in data at the canvas's
// top-left corner: bit 1 black, bit 0 white. On failure the canvas is
// untouched.
TileStatus DrawTiles1(RgbCanvas& canvas, int width, int height, std::span<const std::uint8_t> data);

// Writes the canvas's top-left width x height area into output as a 4-bit
// tiled picture of nearest palette indices (NearestPaletteIndex). Writes
// exactly Tiles4Size bytes; on failure output is untouched.
TileStatus ReadTiles4(std::span<std::uint8_t> output, const RgbCanvas& canvas, int width, int height,
                      bool allowZero);

// Writes the canvas's top-left width x height area into output as a 1-bit
// tiled picture (IsDarkPixel gives bit 1). Writes exactly Tiles1Size bytes;
// on failure output is untouched.
TileStatus ReadTiles1(std::span<std::uint8_t> output, const RgbCanvas& canvas, int width, int height);

// ---- Whole-canvas operations ---------------------------------------------

// Fills the rectangle (0, 0)..(width, height) with white, clipped to the
// canvas; the canvas keeps its size.
void ClearPaintView(RgbCanvas& canvas, int width, int height);

// A width x height copy of source anchored at the top-left corner: a larger
// source is cut on the right and at the bottom, a smaller one extended there
// with white. Negative sizes count as 0.
RgbCanvas ResizeTopLeft(const RgbCanvas& source, int width, int height);

// Side of a tree icon in pixels.
inline constexpr int kFrameIconSide = 24;

// The 24 x 24 tree icon of a frame bitmap. Each side longer than 24 is first
// scaled down to 24 by area averaging (each icon pixel is the
// coverage-weighted mean of the source pixels under it, rounded), so an S x S
// frame with S > 24 fills the whole icon; then the result is cut, or
// extended with white on the right and at the bottom, to 24 x 24.
RgbCanvas MakeFrameIcon(const RgbCanvas& frame);

}  // namespace picture
