// What the paint commands (Load, Save, Clear, drawing) act on, resolved once
// from a picture view's Tag into a typed value: the Game background, a frame
// by its place in the record, or a Manga panel.
#pragma once

#include <cstdint>
#include <span>

#include "picture/PictureRecord.h"

namespace kelvane {

// The Tags the picture views carry.
inline constexpr int kPaintBackground = -1;  // ImageBack
inline constexpr int kPaintNothing = 0;      // ImageObj with no node chosen

struct PaintTarget {
  enum class Kind { None, Background, Frame, Panel };
  Kind kind = Kind::None;
  picture::FrameAddress frame;  // Kind::Frame
  int panel = 0;                // Kind::Panel, 0..3
  friend constexpr bool operator==(const PaintTarget&, const PaintTarget&) = default;
};

// The picture a view's Tag names in a record of recordType: -1 the Game
// background; a tree node's absolute index (1..315) the frame the node stands
// for, when that frame exists; 0..3 a Manga panel. Kind::None for anything
// else (no node, a node without a picture, a Record).
PaintTarget ResolvePaintTarget(std::span<const std::uint8_t> image, int recordType, int tag);

}  // namespace kelvane
