// How far the pictures of the Paint pages grow with the window, with no
// toolkit: whole factors only, so every picture pixel stays a square of
// equal screen pixels. Each takes the room a page has beyond what it has at
// the window's default size (0, 0 there) and gives 1 at the default size.
#pragma once

namespace kelvane {

// The Game page: the 192 x 128 background over the 64 x 64 object view,
// right of the tree; both drawn at this factor.
int GamePictureScale(int extraWidth, int extraHeight);

// The Manga page: four 192 x 128 panels two by two.
int MangaPanelScale(int extraWidth, int extraHeight);

}  // namespace kelvane
