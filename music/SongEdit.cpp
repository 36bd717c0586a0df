/*
 * Makes single-byte edits to a record image: placing and removing notes and setting the tempo code
 * and bar count. Each edit checks the image, then its arguments, and logs each byte it changes as
 * a ByteRange holding the old and new values. ApplyRanges replays such a log forward or undoes it.
 */
#include "music/SongEdit.h"

#include <algorithm>

namespace music {

// Every edit runs this first, so the fixed offsets used afterwards lie inside the image.
EditStatus CheckMusicImage(std::span<const std::uint8_t> image) {
  if (image.size() < ruv::kMusicRecordSize) return EditStatus::TooShort;
  if (image[ruv::kOffsetType] != ruv::kTypeRecord) return EditStatus::NotRecordType;
  return EditStatus::Ok;
}

namespace {

EditStatus CheckPlace(int track, int unit) {
  if (track < 0 || track >= kTrackCount) return EditStatus::BadTrack;
  if (unit < 0 || unit >= kUnitCount) return EditStatus::BadUnit;
  return EditStatus::Ok;
}

// One-byte write that records itself only when the value changes.
void SetByte(std::span<std::uint8_t> image, std::size_t offset, std::uint8_t value,
             std::vector<ByteRange>& changes) {
  // A write of the value already there logs nothing, so an edit that changes nothing leaves
  // changes as it was.
  if (image[offset] == value) return;
  changes.push_back(ByteRange{offset, Bytes{image[offset]}, Bytes{value}});
  image[offset] = value;
}

}  // namespace

EditStatus PlaceNote(std::span<std::uint8_t> image, int track, int unit, int pitch,
                     std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (EditStatus s = CheckPlace(track, unit); s != EditStatus::Ok) return s;
  if (pitch < 0 || pitch > kMaxPitch) return EditStatus::BadPitch;
  SetByte(image, ruv::UnitOffset(track, unit), static_cast<std::uint8_t>(pitch), changes);
  // A stored count outside 1..24 plays as its nearest valid value; only a
  // note beyond that needs the count raised.
  const int stored = image[ruv::kOffsetBarCount];
  const int bars = stored < 1 ? 1 : stored > kMaxBars ? kMaxBars : stored;
  // A note at unit 3 * kUnitsPerBar is in bar index 3 and needs 4 bars; the count is only ever
  // raised here.
  const int needed = unit / kUnitsPerBar + 1;
  if (needed > bars) SetByte(image, ruv::kOffsetBarCount, static_cast<std::uint8_t>(needed), changes);
  return EditStatus::Ok;
}

EditStatus RemoveNote(std::span<std::uint8_t> image, int track, int unit, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (EditStatus s = CheckPlace(track, unit); s != EditStatus::Ok) return s;
  // Removing a note never lowers the bar count.
  SetByte(image, ruv::UnitOffset(track, unit), kEmptyUnit, changes);
  return EditStatus::Ok;
}

EditStatus SetTempoCode(std::span<std::uint8_t> image, int code, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (code < 0 || code > kMaxTempoCode) return EditStatus::BadTempoCode;
  SetByte(image, ruv::kOffsetTempoCode, static_cast<std::uint8_t>(code), changes);
  return EditStatus::Ok;
}

EditStatus SetBarCount(std::span<std::uint8_t> image, int bars, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (bars < 1 || bars > kMaxBars) return EditStatus::BadBarCount;
  SetByte(image, ruv::kOffsetBarCount, static_cast<std::uint8_t>(bars), changes);
  return EditStatus::Ok;
}

void ApplyRanges(std::span<std::uint8_t> image, std::span<const ByteRange> ranges, bool undo) {
  auto apply = [&](const ByteRange& r) {
    const Bytes& bytes = undo ? r.before : r.after;
    // A range that would run past the image's end is skipped rather than written in part.
    if (r.offset > image.size() || bytes.size() > image.size() - r.offset) return;
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(r.offset));
  };
  // Undo walks the log backwards so the earliest before wins when ranges share a byte: a byte
  // changed 1 to 2 and then 2 to 3 is written back as 2 and then 1.
  if (undo) {
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) apply(*it);
  } else {
    for (const ByteRange& r : ranges) apply(r);
  }
}

}  // namespace music
