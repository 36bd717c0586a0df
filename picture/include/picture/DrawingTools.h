// The pixel editor's tools on an indexed picture, free of any toolkit:
// pencil segments, straight lines, rectangles and flood fill. Each clips to
// the picture and returns the area it touched so a view redraws only that.
#pragma once

#include <cstdint>

#include "picture/IndexedPicture.h"

namespace picture {

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// An area of pixels, right and bottom exclusive; empty when nothing was
// touched.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  // The smallest area holding both.
  PixelRect United(const PixelRect& other) const;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Sets every pixel of the straight line from a to b inclusive (Bresenham: one
// pixel per step along the longer axis, so a pencil dragged fast leaves no
// gaps). Points off the picture are skipped. Returns the area set.
PixelRect DrawLine(IndexedPicture& picture, PixelPoint a, PixelPoint b, std::uint8_t index);

// The outline (or, filled, the whole area) of the rectangle with corners a
// and b inclusive, in any order. Returns the area set.
PixelRect DrawRectangle(IndexedPicture& picture, PixelPoint a, PixelPoint b, std::uint8_t index, bool filled);

// Gives index to the pixel at start and every pixel reached from it through
// left, right, up and down neighbours of the same index (not diagonals).
// Nothing happens off the picture or when start already holds index.
// Returns the area changed; runs in time and memory linear in the picture.
PixelRect FloodFill(IndexedPicture& picture, PixelPoint start, std::uint8_t index);

}  // namespace picture
