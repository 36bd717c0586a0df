#include "editing/PageScale.h"

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kPictureWidth = 192;
constexpr int kPictureHeight = 128;
constexpr int kObjectSide = 64;

// Whole factor k >= 1 with (k - 1) x step within extra, on both axes.
int Factor(int extraWidth, int extraHeight, int stepWidth, int stepHeight) {
  const int across = 1 + std::max(0, extraWidth) / stepWidth;
  const int down = 1 + std::max(0, extraHeight) / stepHeight;
  return std::min(across, down);
}

}  // namespace

int GamePictureScale(int extraWidth, int extraHeight) {
  // Each step widens the background and lengthens the column it shares
  // with the object view.
  return Factor(extraWidth, extraHeight, kPictureWidth, kPictureHeight + kObjectSide);
}

int MangaPanelScale(int extraWidth, int extraHeight) {
  return Factor(extraWidth, extraHeight, 2 * kPictureWidth, 2 * kPictureHeight);
}

}  // namespace kelvane
