// Editing a Record's music by selection, with no toolkit: a range of units
// across some tracks is transposed, copied, cut, emptied or pasted, and bars
// are inserted or deleted. Each writes unit bytes (and the bar count where
// it says so) and reports what it changed, as the single-note edits do; on
// failure nothing is written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "music/SongEdit.h"

namespace music {

// Units [first, end) of the tracks whose bit is set in tracks (bit t: track t).
struct UnitRange {
  int first = 0;
  int end = 0;
  std::uint8_t tracks = 0xFF;
  bool Empty() const { return end <= first || tracks == 0; }
  friend constexpr bool operator==(const UnitRange&, const UnitRange&) = default;
};

// What Copy takes: the unit bytes of each selected track, empties included.
struct MusicClip {
  int length = 0;
  std::uint8_t tracks = 0;
  std::array<Bytes, kTrackCount> units;  // length bytes for each track in tracks
  bool Empty() const { return length == 0 || tracks == 0; }
};

// Moves every note starting in range by semitones. A note that would leave
// 0..24 refuses the whole move (OutOfRange); values without a pitch row
// stay as they are.
EditStatus Transpose(std::span<std::uint8_t> image, UnitRange range, int semitones, std::vector<ByteRange>& changes);

// The unit bytes of range (clipped to the song's 768 units).
MusicClip CopyUnits(std::span<const std::uint8_t> image, UnitRange range);

// Empties every unit of range.
EditStatus ClearUnits(std::span<std::uint8_t> image, UnitRange range, std::vector<ByteRange>& changes);

// Writes clip's bytes from unit at on, each track on itself; what would lie
// past unit 767 is left out. Raises the bar count to hold the last note
// pasted, as placing a note does.
EditStatus PasteUnits(std::span<std::uint8_t> image, const MusicClip& clip, int at, std::vector<ByteRange>& changes);

// Inserts an empty bar before bar (0..23) in the tracks of mask: their
// later units move a bar on, those past bar 24 are lost; the bar count
// grows by one (at most 24).
EditStatus InsertBar(std::span<std::uint8_t> image, int bar, std::uint8_t tracks, std::vector<ByteRange>& changes);

// Deletes bar (0..23) in the tracks of mask: later units move a bar back and
// the last bar is emptied; the bar count shrinks by one (at least 1).
EditStatus DeleteBar(std::span<std::uint8_t> image, int bar, std::uint8_t tracks, std::vector<ByteRange>& changes);

}  // namespace music
