// Edits of the music in a Record image, each reported as the byte ranges it
// changed (offset, old bytes, new bytes) so the editor can undo and redo it.
// Only unit bytes, the tempo code and the bar count are ever written; the
// checksums are left to the save, which reseals the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "music/Song.h"

namespace music {

// Bytes [offset, offset + before.size()) held before and hold after.
struct ByteRange {
  std::size_t offset = 0;
  Bytes before;
  Bytes after;
};

enum class EditStatus {
  Ok,
  TooShort,       // image under 8192 bytes
  NotRecordType,  // type code is not 1
  BadTrack,       // track outside 0..7
  BadUnit,        // unit outside 0..767
  BadPitch,       // pitch outside 0..24
  BadTempoCode,   // tempo code outside 0..18
  BadBarCount,    // bar count outside 1..24
  OutOfRange,     // a note would be moved out of 0..24
  BadRange,       // a selection or bar outside the song
};

// Ok when image is a whole Record (8192 bytes or more, type code 1), else
// TooShort or NotRecordType: what every music edit asks first.
EditStatus CheckMusicImage(std::span<const std::uint8_t> image);

// Stores pitch 0..24 at unit 0..767 of track 0..7. A note placed after the
// last bar raises the bar count to the note's bar, so the note sounds.
// Appends one range per changed byte run to changes (none when the bytes
// already held the values). On failure nothing is written or appended.
EditStatus PlaceNote(std::span<std::uint8_t> image, int track, int unit, int pitch,
                     std::vector<ByteRange>& changes);

// Empties unit 0..767 of track 0..7 (0xFF), whatever it held, a foreign
// value included; the note before it then sounds on. Appends the change as
// PlaceNote does; the bar count is left as it is.
EditStatus RemoveNote(std::span<std::uint8_t> image, int track, int unit, std::vector<ByteRange>& changes);

// Stores tempo code 0..18 (tempo 60 + 10 x code) at 257.
EditStatus SetTempoCode(std::span<std::uint8_t> image, int code, std::vector<ByteRange>& changes);

// Stores bar count 1..24 at 258. Notes after the new last bar stay in the
// record but fall silent.
EditStatus SetBarCount(std::span<std::uint8_t> image, int bars, std::vector<ByteRange>& changes);

// Writes each range's after bytes (undo false) or, last range first, its
// before bytes (undo true). Ranges that don't fit inside image are skipped.
void ApplyRanges(std::span<std::uint8_t> image, std::span<const ByteRange> ranges, bool undo);

}  // namespace music
