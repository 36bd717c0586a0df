// What the paint commands (Load, Save, Clear, drawing) act on, as a typed
// value: the Game background, a frame by its place in the record, or a Manga
// panel. The editing core resolves a picture view into one (TargetOf).
#pragma once

#include <cstdint>
#include <span>

#include "picture/PictureRecord.h"

namespace kelvane {

// The Tags the picture views carry, for whoever inspects the window; the
// program itself works with PaintTarget.
inline constexpr int kPaintBackground = -1;  // ImageBack
inline constexpr int kPaintNothing = 0;      // ImageObj with no node chosen

struct PaintTarget {
  enum class Kind { None, Background, Frame, Panel };
  Kind kind = Kind::None;
  picture::FrameAddress frame;  // Kind::Frame
  int panel = 0;                // Kind::Panel, 0..3
  friend constexpr bool operator==(const PaintTarget&, const PaintTarget&) = default;
};

// True when target names a picture a record of recordType has: the
// background and frames in a Game, panels in a Manga.
constexpr bool TargetFitsType(const PaintTarget& target, int recordType) {
  switch (target.kind) {
    case PaintTarget::Kind::None: return false;
    case PaintTarget::Kind::Background:
    case PaintTarget::Kind::Frame: return recordType == ruv::kTypeGame;
    case PaintTarget::Kind::Panel: return recordType == ruv::kTypeManga;
  }
  return false;
}

}  // namespace kelvane
