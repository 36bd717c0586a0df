/*
 * Edits runs of units in a music record image on the tracks picked by a bitmask: transposing,
 * copying into a clip, clearing, pasting, and inserting or deleting whole bars. Each editing call
 * checks the image with CheckMusicImage, then clips or checks its range before writing anything.
 * Writes go through WriteUnits and SetBars, which skip bytes that already hold the new value and
 * append a one-byte ByteRange with the old and new values to changes, so the log can be replayed
 * or undone by ApplyRanges. Paste, insert and delete also keep the stored bar count in step with
 * the moved units.
 */
#include "music/Selection.h"

#include <algorithm>

namespace music {

namespace {

// Clamps first into 0..kUnitCount, then end into first..kUnitCount, so a reversed range comes out
// empty rather than negative: first 40 and end 10 give end 40.
UnitRange Clip(UnitRange range) {
  range.first = std::clamp(range.first, 0, kUnitCount);
  range.end = std::clamp(range.end, range.first, kUnitCount);
  return range;
}

// Bit t of the mask selects track t, with track 0 as the lowest bit.
bool Has(std::uint8_t tracks, int track) { return (tracks >> track) & 1u; }

// Writes the track's bytes over a run of units, recording what differed.
void WriteUnits(std::span<std::uint8_t> image, int track, int first, std::span<const std::uint8_t> values,
                std::vector<ByteRange>& changes) {
  // Unit first + i takes values[i]; equal bytes are skipped, so changes gets one entry per byte
  // that actually differs.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t at = ruv::UnitOffset(track, first + static_cast<int>(i));
    if (image[at] == values[i]) continue;
    changes.push_back(ByteRange{at, Bytes{image[at]}, Bytes{values[i]}});
    image[at] = values[i];
  }
}

void SetBars(std::span<std::uint8_t> image, int bars, std::vector<ByteRange>& changes) {
  // Clamping here means InsertBar at the cap or DeleteBar at one bar leaves the stored count
  // unchanged.
  const auto value = static_cast<std::uint8_t>(std::clamp(bars, 1, kMaxBars));
  if (image[ruv::kOffsetBarCount] == value) return;
  changes.push_back(ByteRange{ruv::kOffsetBarCount, Bytes{image[ruv::kOffsetBarCount]}, Bytes{value}});
  image[ruv::kOffsetBarCount] = value;
}

// The count as it plays: a stored 0 counts as 1, and anything above kMaxBars as kMaxBars.
int StoredBars(std::span<const std::uint8_t> image) { return std::clamp<int>(image[ruv::kOffsetBarCount], 1, kMaxBars); }

// Copies units [first, end) of one track, in order; empty when end is not past first.
Bytes TrackUnits(std::span<const std::uint8_t> image, int track, int first, int end) {
  Bytes out;
  for (int u = first; u < end; ++u) out.push_back(image[ruv::UnitOffset(track, u)]);
  return out;
}

}  // namespace

EditStatus Transpose(std::span<std::uint8_t> image, UnitRange range, int semitones, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  range = Clip(range);
  if (range.Empty()) return EditStatus::BadRange;
  // First the check, so a refused move writes nothing.
  for (int t = 0; t < kTrackCount; ++t) {
    if (!Has(range.tracks, t)) continue;
    for (int u = range.first; u < range.end; ++u) {
      const int v = image[ruv::UnitOffset(t, u)];
      if (v <= kMaxPitch && (v + semitones < 0 || v + semitones > kMaxPitch)) return EditStatus::OutOfRange;
    }
  }
  for (int t = 0; t < kTrackCount; ++t) {
    if (!Has(range.tracks, t)) continue;
    // Shifting a copy and writing it back logs only the bytes that changed.
    Bytes moved = TrackUnits(image, t, range.first, range.end);
    for (std::uint8_t& v : moved)
      if (v <= kMaxPitch) v = static_cast<std::uint8_t>(v + semitones);
    WriteUnits(image, t, range.first, moved, changes);
  }
  return EditStatus::Ok;
}

MusicClip CopyUnits(std::span<const std::uint8_t> image, UnitRange range) {
  MusicClip clip;
  // A bad image or an empty range gives a default clip; otherwise clip.tracks keeps the mask so a
  // paste fills the same tracks.
  if (CheckMusicImage(image) != EditStatus::Ok) return clip;
  range = Clip(range);
  if (range.Empty()) return clip;
  clip.length = range.end - range.first;
  clip.tracks = range.tracks;
  for (int t = 0; t < kTrackCount; ++t)
    if (Has(range.tracks, t)) clip.units[static_cast<std::size_t>(t)] = TrackUnits(image, t, range.first, range.end);
  return clip;
}

EditStatus ClearUnits(std::span<std::uint8_t> image, UnitRange range, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  range = Clip(range);
  if (range.Empty()) return EditStatus::BadRange;
  const Bytes empty(static_cast<std::size_t>(range.end - range.first), kEmptyUnit);
  for (int t = 0; t < kTrackCount; ++t)
    if (Has(range.tracks, t)) WriteUnits(image, t, range.first, empty, changes);
  return EditStatus::Ok;
}

EditStatus PasteUnits(std::span<std::uint8_t> image, const MusicClip& clip, int at, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (clip.Empty() || at < 0 || at >= kUnitCount) return EditStatus::BadRange;
  // A clip running past the record's end is cut there rather than refused.
  const int length = std::min(clip.length, kUnitCount - at);
  int lastNote = -1;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!Has(clip.tracks, t)) continue;
    const Bytes& units = clip.units[static_cast<std::size_t>(t)];
    WriteUnits(image, t, at, std::span<const std::uint8_t>(units).first(static_cast<std::size_t>(length)), changes);
    for (int i = 0; i < length; ++i)
      if (units[static_cast<std::size_t>(i)] <= kMaxPitch) lastNote = std::max(lastNote, at + i);
  }
  // The bar count only ever grows here: a note landing at unit 2 * kUnitsPerBar + 6 is in bar
  // index 2 and needs 3 bars.
  if (lastNote >= 0 && lastNote / kUnitsPerBar + 1 > StoredBars(image)) SetBars(image, lastNote / kUnitsPerBar + 1, changes);
  return EditStatus::Ok;
}

EditStatus InsertBar(std::span<std::uint8_t> image, int bar, std::uint8_t tracks, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (bar < 0 || bar >= kMaxBars || tracks == 0) return EditStatus::BadRange;
  // Units from the bar's start move one bar later and the record's last bar falls off; the bar
  // count rises even when only some tracks move.
  const int from = bar * kUnitsPerBar;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!Has(tracks, t)) continue;
    Bytes moved(static_cast<std::size_t>(kUnitsPerBar), kEmptyUnit);
    // kUnitsPerBar empty units plus the kept units make exactly kUnitCount - from bytes, which
    // fill the track to its end.
    const Bytes kept = TrackUnits(image, t, from, kUnitCount - kUnitsPerBar);
    moved.insert(moved.end(), kept.begin(), kept.end());
    WriteUnits(image, t, from, moved, changes);
  }
  SetBars(image, StoredBars(image) + 1, changes);
  return EditStatus::Ok;
}

EditStatus DeleteBar(std::span<std::uint8_t> image, int bar, std::uint8_t tracks, std::vector<ByteRange>& changes) {
  if (EditStatus s = CheckMusicImage(image); s != EditStatus::Ok) return s;
  if (bar < 0 || bar >= kMaxBars || tracks == 0) return EditStatus::BadRange;
  const int from = bar * kUnitsPerBar;
  for (int t = 0; t < kTrackCount; ++t) {
    if (!Has(tracks, t)) continue;
    Bytes moved = TrackUnits(image, t, from + kUnitsPerBar, kUnitCount);
    // Pads the end with empty units so the write reaches the last unit and leaves no stale bar
    // behind.
    moved.resize(static_cast<std::size_t>(kUnitCount - from), kEmptyUnit);
    WriteUnits(image, t, from, moved, changes);
  }
  SetBars(image, StoredBars(image) - 1, changes);
  return EditStatus::Ok;
}

}  // namespace music
