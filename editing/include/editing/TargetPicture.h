// The picture a resolved paint target names, as palette indices, with no
// toolkit: reading and storing it, the colours it may hold, the import rules
// for pictures from other files and the clipboard, and the frames around it
// (onion skin, animation preview).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editing/ObjectTree.h"
#include "editing/PaintTarget.h"
#include "picture/IndexedPicture.h"
#include "picture/PictureRecord.h"

namespace kelvane {

// "Background", "Frame" or "Panel": what the Edit menu's step names say
// ("Draw Frame"); empty for Kind::None.
std::string TargetNoun(const PaintTarget& target);

// The target's picture as the view shows it; NoSuchPicture for Kind::None.
picture::PictureStatus ReadTargetPicture(std::span<const std::uint8_t> image, const PaintTarget& target,
                                         picture::IndexedPicture& picture);

// Stores picture (any size: cut or extended with white at the top-left
// corner) as the target's picture, its indices as they are; sets the
// background's blank flag to 0 or the panel's flag to 1. The image changes
// only on Ok; a locked record is refused.
picture::PictureStatus StoreTargetPicture(std::span<std::uint8_t> image, const PaintTarget& target,
                                          const picture::IndexedPicture& picture);

// Indices the target may hold, as the swatch bar offers them: 1..14 for the
// background, 0 (transparent) then 1..14 for a frame, black then white for a
// panel. Empty for Kind::None.
std::vector<std::uint8_t> TargetSwatches(const PaintTarget& target);

// The colour the pen takes when index is picked up from the target's
// picture (the eyedropper): one of TargetSwatches. A background's 0 and 15
// become the nearest of 1..14 (picture::BackgroundIndex), a frame's 15 its
// transparent 0; an index the target may hold stays.
std::uint8_t TargetColour(const PaintTarget& target, std::uint8_t index);

// Colours of the target's indices: PaintPalette, or PanelPalette for panels.
std::span<const picture::Rgb> TargetPalette(const PaintTarget& target);

// True for frames, whose index 0 is transparent.
bool TargetHasTransparency(const PaintTarget& target);

// ---- Import --------------------------------------------------------------

// A picture read from a file or the clipboard, before it meets a target.
struct PictureSource {
  // Every pixel in RGB (alpha dropped).
  picture::RgbCanvas rgb;
  // Per pixel, row by row: true where the source was transparent. Empty when
  // the source had no transparency.
  std::vector<bool> transparent;
  // Set when the source was indexed and every pixel's colour-table entry is
  // exactly the palette colour of the same index (picture::KeepsPaletteIndices).
  std::optional<picture::IndexedPicture> indices;
};

// Imports source into the target by the bitmap import rules: cut or extended
// with white at the top-left corner, nearest palette colour (1..14 for the
// background, 0..14 for a frame) or the brightness threshold (panels).
// Transparent pixels count as the frame's transparent teal, or white for the
// background and panels. Palette-exact indices are stored as they are
// (backgrounds and frames). The image changes only on Ok.
picture::PictureStatus ImportTargetPicture(std::span<std::uint8_t> image, const PaintTarget& target,
                                           const PictureSource& source);

// ---- Frames around a frame -----------------------------------------------

// The frame before target in its animation's loop (frame f - 1, or the last
// frame for frame 0) when the animation has two frames or more; nullopt
// otherwise and for anything but a frame.
std::optional<PaintTarget> PreviousFrame(std::span<const std::uint8_t> image, const PaintTarget& target);

// The frame after target in its animation's loop (frame f + 1, or the first
// after the last), under the same conditions as PreviousFrame.
std::optional<PaintTarget> NextFrame(std::span<const std::uint8_t> image, const PaintTarget& target);

// Which neighbours of a frame its onion skin shows.
enum class OnionFrames { Previous, Next, Both };

// The frames the onion skin of target shows, previous first; one frame once
// (in a two-frame animation the previous frame is also the next). Empty
// when target is no frame of an animation of two frames or more.
std::vector<PaintTarget> OnionTargets(std::span<const std::uint8_t> image, const PaintTarget& target,
                                      OnionFrames which);

// The frames a tree node's animation plays, in order: the start animation of
// an object node, the node's own animation, a frame node's animation. Empty
// for the root, an unusable object or an animation with no frames.
std::vector<picture::FrameAddress> AnimationFrames(std::span<const std::uint8_t> image, const TreeNode& node);

}  // namespace kelvane
