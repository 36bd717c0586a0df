// A Record as a Standard MIDI File.
#pragma once

#include <vector>

#include "music/Song.h"

namespace music {

inline constexpr int kMidiTicksPerQuarter = 480;
inline constexpr int kMidiTicksPerUnit = kMidiTicksPerQuarter / kUnitsPerQuarter;  // 120

// A type 1 file at 480 ticks per quarter note (a unit is a sixteenth, so
// 120 ticks): a first track with the tempo (60 + 10 x tempo code beats per
// minute) and an 8/4 time signature, so that one MIDI bar is one record bar
// of 32 units, then one track per record track that holds a sounding note,
// in track order, on MIDI channel = record track (0..7). Each note is a note
// on (velocity 96) at its start and a note off at its end by the note rule,
// key 55 + pitch. Foreign values and notes past the last bar are left out
// (named in warnings). Every track ends at the end of the last bar.
Bytes SongToMidi(const Song& song, std::vector<MusicWarning>& warnings);

}  // namespace music
