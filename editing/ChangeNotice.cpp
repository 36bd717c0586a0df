/*
 * Works out which parts of a record a set of changed byte spans touches, so a listener can refresh
 * only those. WhatSpansFeed checks the header text fields for every known type, then branches on
 * the record type to the Game, music-record or manga checks. Each check tests the spans for
 * overlap with fixed offsets from the record format and sets bits, flags or frame addresses in the
 * Feeds result. The image itself is read only in Game records, to find each object's size and
 * where its frames sit.
 */
#include "editing/ChangeNotice.h"

#include <algorithm>

#include "ruv/RecordFormat.h"

namespace kelvane {

namespace {

// Half-open byte range: begin is inside, end is the first byte past it.
struct Range {
  std::size_t begin;
  std::size_t end;
};

// True when any span overlaps the range on at least one byte; a span {offset 10, size 4} covers 10
// to 13, so it meets {13, 14} but not {14, 15}.
bool Meets(std::span<const ByteSpan> spans, Range range) {
  return std::any_of(spans.begin(), spans.end(),
                     [=](const ByteSpan& s) { return s.offset < range.end && range.begin < s.offset + s.size; });
}

Range SlotRange(ruv::TextSlot slot) { return {slot.offset, slot.offset + slot.size}; }

Range ByteAt(std::size_t offset) { return {offset, offset + 1}; }

void AddHeaderFields(std::span<const ByteSpan> spans, Feeds& feeds) {
  if (Meets(spans, SlotRange(ruv::kSlotTitle))) feeds.fields |= kFieldBitTitle;
  if (Meets(spans, SlotRange(ruv::kSlotComment))) feeds.fields |= kFieldBitComment;
  // A brand is held either as an item code byte or as free text, so a change to either one reports
  // the brand field.
  if (Meets(spans, SlotRange(ruv::kSlotBrandText)) || Meets(spans, ByteAt(ruv::kOffsetBrandCode)))
    feeds.fields |= kFieldBitBrand;
  if (Meets(spans, SlotRange(ruv::kSlotAuthor))) feeds.fields |= kFieldBitAuthor;
}

void AddGame(std::span<const std::uint8_t> image, std::span<const ByteSpan> spans, Feeds& feeds) {
  if (Meets(spans, SlotRange(ruv::kSlotMission))) feeds.fields |= kFieldBitMission;
  if (Meets(spans, ByteAt(ruv::kOffsetGameLength))) feeds.fields |= kFieldBitGameLength;
  if (Meets(spans, {ruv::kOffsetGameBackground, ruv::kOffsetGameBackground + ruv::kGameBackgroundSize}) ||
      Meets(spans, ByteAt(ruv::kOffsetGameBackgroundBlank)))
    feeds.background = true;
  // Each object is checked against its record and its start bytes, then frame by frame against the
  // cells of its animations.
  for (int object = 0; object < ruv::kObjectCount; ++object) {
    const std::size_t record = ruv::ObjectRecordOffset(object);
    const std::size_t start = ruv::kStartStride * static_cast<std::size_t>(object);
    // When the object's record or its start bytes change, every frame of that object is reported
    // below, not only the frames whose cells overlap a span.
    const bool recordChanged = Meets(spans, {record, record + ruv::kGameObjectSize}) ||
                               Meets(spans, ByteAt(ruv::kOffsetStartFlag + start)) ||
                               Meets(spans, ByteAt(ruv::kOffsetStartNumber + start));
    if (recordChanged) feeds.objects = true;
    const int side = ruv::ObjectSide(image, object);
    // An object of side 0 has no frames to check, though a change to its record has already set
    // the objects flag.
    if (side == 0) continue;
    // Cells per frame is the square of the side in cells; a side of two cell sides gives 2 * 2 = 4
    // cells.
    const auto cells = static_cast<std::size_t>((side / ruv::kCellSide) * (side / ruv::kCellSide));
    for (int animation = 0; animation < ruv::kAnimationsPerObject; ++animation) {
      // Caps the stored frame count, so a count byte above kFramesPerAnimation never asks for
      // frames past the limit.
      const int count = std::min(ruv::AnimationFrameCount(image, object, animation), ruv::kFramesPerAnimation);
      for (int frame = 0; frame < count; ++frame) {
        const ruv::FrameAddress address{object, animation, frame};
        const std::size_t first = ruv::CellOffset(ruv::FrameStartCell(image, address));
        // A frame's cells run on from its start cell, so the frame is covered by first up to first
        // + cells * kGameCellSize.
        if (recordChanged || Meets(spans, {first, first + cells * ruv::kGameCellSize})) feeds.frames.push_back(address);
      }
    }
  }
}

void AddManga(std::span<const ByteSpan> spans, Feeds& feeds) {
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    const std::size_t panel = ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * k;
    // Bit k of panels is set when panel k's data or its flag byte changes.
    if (Meets(spans, {panel, panel + ruv::kMangaPanelSize}) || Meets(spans, ByteAt(ruv::kOffsetMangaPanelFlags + k)))
      feeds.panels |= static_cast<std::uint8_t>(1u << k);
  }
}

}  // namespace

Feeds WhatSpansFeed(std::span<const std::uint8_t> image, int recordType, std::span<const ByteSpan> spans) {
  Feeds feeds;
  // Returns empty feeds with no spans, an unknown type or an image shorter than its type, so a
  // notice without spans reports nothing.
  if (spans.empty() || !ruv::IsKnownType(recordType) || image.size() < ruv::TypeSize(recordType)) return feeds;
  AddHeaderFields(spans, feeds);
  switch (recordType) {
    case ruv::kTypeGame: AddGame(image, spans, feeds); break;
    // Any change past the header, up to the type's size, counts as a music change.
    case ruv::kTypeRecord: feeds.music = Meets(spans, {ruv::kHeaderSize, ruv::TypeSize(ruv::kTypeRecord)}); break;
    case ruv::kTypeManga: AddManga(spans, feeds); break;
    default: break;
  }
  return feeds;
}

}  // namespace kelvane
