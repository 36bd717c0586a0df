// What a change of the record feeds: worked out from the byte ranges it
// changed, so that each view redraws only what those bytes show.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editing/EditHistory.h"
#include "ruv/GameLayout.h"

namespace kelvane {

// The fields of the Setting page, as bits of Feeds::fields.
enum FieldBit : std::uint32_t {
  kFieldBitTitle = 1u << 0,
  kFieldBitComment = 1u << 1,
  kFieldBitBrand = 1u << 2,  // the brand code or the brand text
  kFieldBitAuthor = 1u << 3,
  kFieldBitMission = 1u << 4,
  kFieldBitGameLength = 1u << 5,
};

struct Feeds {
  std::uint32_t fields = 0;                // FieldBit values
  bool background = false;                 // a Game's background picture or its blank flag
  bool objects = false;                    // object records or start animations: the tree's labels and icons
  std::vector<ruv::FrameAddress> frames;   // existing frames whose pixels or record changed
  std::uint8_t panels = 0;                 // bit k: Manga panel k, its pixels or its flag
  bool music = false;                      // a Record's music body
  bool Any() const { return fields != 0 || background || objects || !frames.empty() || panels != 0 || music; }
};

// What the byte spans of image (a record of recordType, as it is after the
// change) feed. Spans outside the image or in bytes no view shows feed
// nothing.
Feeds WhatSpansFeed(std::span<const std::uint8_t> image, int recordType, std::span<const ByteSpan> spans);

// The notice every view hears after the record or its state changed.
struct ChangeNotice {
  enum class Cause {
    Edit,    // a command changed the record (spans may be empty: nothing differed)
    Undo,
    Redo,
    Opened,  // a record was opened: everything is new
    Closed,  // no document is open any more
    Saved,   // the record was written; only its file and modified state changed
    State,   // only the modified state changed (the save question's answer)
  };
  Cause cause = Cause::Edit;
  std::vector<ByteSpan> spans;
  Feeds feeds;
};

}  // namespace kelvane
