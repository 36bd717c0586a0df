/*
 * Holds RGB pictures as three bytes per pixel, row by row, and links them to the paint palette.
 * Tiled 4-bit and 1-bit data is drawn onto a canvas directly. Reading goes the other way, through
 * nearest-colour or dark-pixel rules into an IndexedPicture that the shared tile encoders turn
 * into bytes. The file also clears and pads canvases, and shrinks a frame into a square icon by
 * area averaging.
 */
#include "picture/PictureCodec.h"

#include "picture/IndexedPicture.h"

#include <algorithm>
#include <cstdlib>

namespace picture {

// ---- Canvas --------------------------------------------------------------

namespace {

std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}

bool ValidTileSize(int width, int height) {
  return width > 0 && height > 0 && width % 8 == 0 && height % 8 == 0;
}

// The canvas must cover the region and its rgb buffer must hold all three bytes of every pixel.
bool CanvasHolds(const RgbCanvas& canvas, int width, int height) {
  return canvas.width >= width && canvas.height >= height &&
         canvas.rgb.size() >= PixelCount(canvas.width, canvas.height) * 3;
}

}  // namespace

RgbCanvas::RgbCanvas(int w, int h, Rgb fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), rgb(PixelCount(w, h) * 3) {
  Fill(fill);
}

Rgb RgbCanvas::Get(int x, int y) const {
  if (!Contains(x, y)) return kBlack;
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) * 3;
  // Guards an rgb buffer shorter than width by height by 3: Get returns black and Set does
  // nothing.
  if (at + 3 > rgb.size()) return kBlack;
  return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

void RgbCanvas::Set(int x, int y, Rgb colour) {
  if (!Contains(x, y)) return;
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) * 3;
  if (at + 3 > rgb.size()) return;
  rgb[at] = colour.r;
  rgb[at + 1] = colour.g;
  rgb[at + 2] = colour.b;
}

void RgbCanvas::Fill(Rgb colour) {
  for (std::size_t at = 0; at + 3 <= rgb.size(); at += 3) {
    rgb[at] = colour.r;
    rgb[at + 1] = colour.g;
    rgb[at + 2] = colour.b;
  }
}

// ---- Palette -------------------------------------------------------------

std::uint8_t NearestPaletteIndex(std::uint8_t r, std::uint8_t g, std::uint8_t b, bool allowZero) {
  // Only entries 0 (or 1) through 14 are candidates, compared by the sum of channel differences.
  // With allowZero false, a colour equal to entry 0 still maps to the closest of 1 to 14.
  constexpr int kLastSearched = 14;
  int best = allowZero ? 0 : 1;
  int bestDistance = -1;
  for (int k = best; k <= kLastSearched; ++k) {
    const Rgb& p = PaintPalette[static_cast<std::size_t>(k)];
    const int distance = std::abs(r - p.r) + std::abs(g - p.g) + std::abs(b - p.b);
    // Strictly smaller only, so equal distances keep the lower index.
    if (bestDistance < 0 || distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
    // An exact match cannot be beaten, so the search stops early.
    if (bestDistance == 0) break;
  }
  return static_cast<std::uint8_t>(best);
}

bool IsDarkPixel(Rgb colour) {
  constexpr int kDarkBelow = 128001;
  // The weights sum to 1000, so this compares luma times 1000. Grey 128 gives 128000, which is
  // dark; grey 129 gives 129000, which is light.
  return 299 * colour.r + 587 * colour.g + 114 * colour.b < kDarkBelow;
}

// ---- Tiled pictures ------------------------------------------------------

TileStatus DrawTiles4(RgbCanvas& canvas, int width, int height, bool skipZero,
                      std::span<const std::uint8_t> data) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!CanvasHolds(canvas, width, height)) return TileStatus::CanvasTooSmall;
  if (data.size() < Tiles4Size(width, height)) return TileStatus::BufferTooSmall;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte = data[Tiles4ByteOffset(width, x, y)];
      // Even x reads the low nibble and odd x the high nibble, the same order EncodeTiles4 writes.
      const std::uint8_t index = (x % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
      // With skipZero, index 0 leaves the canvas pixel as it was.
      if (skipZero && index == 0) continue;
      canvas.Set(x, y, PaintPalette[index]);
    }
  }
  return TileStatus::Ok;
}

TileStatus DrawTiles1(RgbCanvas& canvas, int width, int height, std::span<const std::uint8_t> data) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!CanvasHolds(canvas, width, height)) return TileStatus::CanvasTooSmall;
  if (data.size() < Tiles1Size(width, height)) return TileStatus::BufferTooSmall;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte = data[Tiles1ByteOffset(width, x, y)];
      // The leftmost pixel is the top bit, and a set bit is black. ReadTiles1 maps dark pixels
      // back to 1.
      const bool black = (byte >> (7 - x % 8)) & 1;
      canvas.Set(x, y, black ? kBlack : kWhite);
    }
  }
  return TileStatus::Ok;
}

// Import is the colour rule, then the same tile encoder that drawing uses, so
// the same pixels always give the same bytes.
TileStatus ReadTiles4(std::span<std::uint8_t> output, const RgbCanvas& canvas, int width, int height,
                      bool allowZero) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!CanvasHolds(canvas, width, height)) return TileStatus::CanvasTooSmall;
  if (output.size() < Tiles4Size(width, height)) return TileStatus::BufferTooSmall;
  // The index picture is exactly width by height, so EncodeTiles4's own checks pass and it only
  // packs the bytes.
  IndexedPicture indices(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = canvas.Get(x, y);
      indices.Set(x, y, NearestPaletteIndex(c.r, c.g, c.b, allowZero));
    }
  return EncodeTiles4(output, indices, width, height);
}

TileStatus ReadTiles1(std::span<std::uint8_t> output, const RgbCanvas& canvas, int width, int height) {
  if (!ValidTileSize(width, height)) return TileStatus::BadDimensions;
  if (!CanvasHolds(canvas, width, height)) return TileStatus::CanvasTooSmall;
  if (output.size() < Tiles1Size(width, height)) return TileStatus::BufferTooSmall;
  IndexedPicture indices(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indices.Set(x, y, IsDarkPixel(canvas.Get(x, y)) ? 1 : 0);
  return EncodeTiles1(output, indices, width, height);
}

// ---- Whole-canvas operations ---------------------------------------------

void ClearPaintView(RgbCanvas& canvas, int width, int height) {
  // The region is clipped to the canvas, and pixels outside it are left untouched.
  const int w = std::min(width, canvas.width);
  const int h = std::min(height, canvas.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.Set(x, y, kWhite);
}

RgbCanvas ResizeTopLeft(const RgbCanvas& source, int width, int height) {
  // Areas the source does not cover stay white.
  RgbCanvas out(width, height, kWhite);
  const int w = std::min(out.width, source.width);
  const int h = std::min(out.height, source.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Set(x, y, source.Get(x, y));
  return out;
}

namespace {

struct Share {
  int source;
  std::uint64_t weight;
};

// For each of the `to` output pixels of one axis, the source pixels (of
// `from`) under it with their overlap, both measured in units of 1/(from*to)
// of the axis so that every overlap is a whole number; each output pixel's
// weights add up to `from`.
std::vector<std::vector<Share>> AxisShares(int from, int to) {
  // For 3 to 2 the unit is a sixth. Output 0 takes source 0 with weight 2 and source 1 with weight
  // 1; output 1 takes source 1 with weight 1 and source 2 with weight 2. Each output sums to 3.
  // When from equals to, every output gets one share of weight from, a plain copy.
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
  for (int j = 0; j < to; ++j) {
    const long long lo = static_cast<long long>(j) * from;
    const long long hi = lo + from;
    // Starts at the first source pixel that can overlap lo, and stops once a source pixel begins
    // at or past hi.
    for (int i = static_cast<int>(lo / to); i < from && static_cast<long long>(i) * to < hi; ++i) {
      const long long overlap =
          std::min(hi, static_cast<long long>(i + 1) * to) - std::max(lo, static_cast<long long>(i) * to);
      if (overlap > 0) shares[static_cast<std::size_t>(j)].push_back({i, static_cast<std::uint64_t>(overlap)});
    }
  }
  return shares;
}

RgbCanvas ScaleDownAreaAverage(const RgbCanvas& source, int width, int height) {
  RgbCanvas out(width, height, kWhite);
  const auto xs = AxisShares(source.width, width);
  const auto ys = AxisShares(source.height, height);
  // Each output pixel's weights multiply out to source width times source height, so dividing by
  // total gives the weighted mean. Adding total / 2 rounds halves up.
  const std::uint64_t total = static_cast<std::uint64_t>(source.width) * static_cast<std::uint64_t>(source.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint64_t r = 0, g = 0, b = 0;
      for (const Share& sy : ys[static_cast<std::size_t>(y)]) {
        for (const Share& sx : xs[static_cast<std::size_t>(x)]) {
          const Rgb p = source.Get(sx.source, sy.source);
          const std::uint64_t w = sx.weight * sy.weight;
          r += p.r * w;
          g += p.g * w;
          b += p.b * w;
        }
      }
      out.Set(x, y, Rgb{static_cast<std::uint8_t>((r + total / 2) / total),
                        static_cast<std::uint8_t>((g + total / 2) / total),
                        static_cast<std::uint8_t>((b + total / 2) / total)});
    }
  }
  return out;
}

}  // namespace

RgbCanvas MakeFrameIcon(const RgbCanvas& frame) {
  // A frame that already fits is padded with white to the square, top-left aligned.
  if (frame.width <= kFrameIconSide && frame.height <= kFrameIconSide)
    return ResizeTopLeft(frame, kFrameIconSide, kFrameIconSide);
  // Each axis is capped at kFrameIconSide, so an axis already within it is copied one to one. The
  // result is then padded white to the square.
  const RgbCanvas scaled = ScaleDownAreaAverage(frame, std::min(frame.width, kFrameIconSide),
                                                std::min(frame.height, kFrameIconSide));
  return ResizeTopLeft(scaled, kFrameIconSide, kFrameIconSide);
}

}  // namespace picture
