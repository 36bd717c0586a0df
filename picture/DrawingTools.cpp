/*
 * Paints palette indices into an IndexedPicture as a line, an outlined or filled rectangle, or a
 * flood fill. Each tool returns a PixelRect with exclusive right and bottom edges that covers the
 * pixels it may have changed, clipped to the picture, so a caller can redraw only that area.
 * PointRect, Clip and United are the helpers that build these rectangles.
 */
#include "picture/DrawingTools.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace picture {

namespace {

PixelRect PointRect(PixelPoint p) { return {p.x, p.y, p.x + 1, p.y + 1}; }

// Clipped to the picture; an area wholly outside becomes empty.
PixelRect Clip(const PixelRect& r, const IndexedPicture& picture) {
  PixelRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, picture.width),
              std::min(r.bottom, picture.height)};
  return c.Empty() ? PixelRect{} : c;
}

}  // namespace

PixelRect PixelRect::United(const PixelRect& other) const {
  // Empty operands are skipped so they never widen the union, which lets FloodFill start from a
  // default rect and grow it run by run.
  if (other.Empty()) return *this;
  if (Empty()) return other;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

// Integer Bresenham with dy kept negative, so one error term covers both axes. From (0,0) to (3,1)
// the error starts at 2, and the loop sets (0,0), (1,0), (2,1) and (3,1). Each turn steps x, y or
// both until p equals b.
PixelRect DrawLine(IndexedPicture& picture, PixelPoint a, PixelPoint b, std::uint8_t index) {
  const int dx = std::abs(b.x - a.x);
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  PixelPoint p = a;
  for (;;) {
    picture.Set(p.x, p.y, index);
    if (p == b) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.y += sy;
    }
  }
  // Every plotted point lies inside the bounding box of the two endpoints, so that box, clipped,
  // covers the change.
  return Clip(PointRect(a).United(PointRect(b)), picture);
}

PixelRect DrawRectangle(IndexedPicture& picture, PixelPoint a, PixelPoint b, std::uint8_t index, bool filled) {
  const int left = std::min(a.x, b.x);
  const int right = std::max(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int bottom = std::max(a.y, b.y);
  // The corners are inclusive, hence the +1 to reach the exclusive right and bottom.
  const PixelRect area = Clip({left, top, right + 1, bottom + 1}, picture);
  if (area.Empty()) return {};
  for (int y = area.top; y < area.bottom; ++y) {
    // Edges are tested against the unclipped corners, so an edge lying outside the picture is not
    // redrawn at the clip border. With left = -2, column 0 is painted only when filled.
    const bool edgeRow = y == top || y == bottom;
    for (int x = area.left; x < area.right; ++x)
      if (filled || edgeRow || x == left || x == right) picture.Set(x, y, index);
  }
  return area;
}

PixelRect FloodFill(IndexedPicture& picture, PixelPoint start, std::uint8_t index) {
  if (!picture.Contains(start.x, start.y)) return {};
  const std::uint8_t from = picture.Get(start.x, start.y);
  // Painting the same index would leave filled pixels still matching, so the stack would never
  // drain. Nothing changes and an empty rect is returned.
  if (from == index) return {};
  PixelRect changed;
  // Whole runs of a row at a time, seeding one point per run in the rows
  // above and below: a filled pixel no longer matches, so a run reached twice
  // is skipped when its second seed comes off the stack.
  std::vector<PixelPoint> stack{start};
  while (!stack.empty()) {
    const PixelPoint seed = stack.back();
    stack.pop_back();
    if (picture.Get(seed.x, seed.y) != from || !picture.Contains(seed.x, seed.y)) continue;
    int left = seed.x;
    while (left > 0 && picture.Get(left - 1, seed.y) == from) --left;
    int right = seed.x;
    while (right + 1 < picture.width && picture.Get(right + 1, seed.y) == from) ++right;
    for (int x = left; x <= right; ++x) picture.Set(x, seed.y, index);
    changed = changed.United({left, seed.y, right + 1, seed.y + 1});
    // Only the first pixel of each matching run within left..right of the neighbouring rows is
    // pushed, and that run is widened again when popped. Scanning stays within left..right, so
    // diagonal neighbours are not joined.
    for (const int y : {seed.y - 1, seed.y + 1}) {
      if (y < 0 || y >= picture.height) continue;
      bool inRun = false;
      for (int x = left; x <= right; ++x) {
        const bool matches = picture.Get(x, y) == from;
        if (matches && !inRun) stack.push_back({x, y});
        inRun = matches;
      }
    }
  }
  return changed;
}

}  // namespace picture
