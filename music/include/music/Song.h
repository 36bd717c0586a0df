// The music of a Record as a list of notes per track, read from the record
// image, and the rule that gives each note its length: a note sounds from
// its start unit until the next note start in its track or the end of the
// last bar, whichever comes first (a rest and a held note look the same in
// the record: both are empty units).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ruv/MusicLayout.h"
#include "ruv/RecordFormat.h"

namespace music {

using ruv::Bytes;

// ---- Timeline ------------------------------------------------------------

inline constexpr int kTrackCount = ruv::kMusicTrackCount;
inline constexpr int kUnitsPerBar = static_cast<int>(ruv::kUnitsPerBlock);  // 32
inline constexpr int kMaxBars = ruv::kMaxBarCount;                          // 24
inline constexpr int kUnitCount = kUnitsPerBar * kMaxBars;                  // 768 per track
inline constexpr int kMaxPitch = 24;
inline constexpr int kMaxTempoCode = ruv::kMaxTempoCode;  // highest code MML can write
inline constexpr std::uint8_t kEmptyUnit = 0xFF;

// One unit is a sixteenth note, as in the MML language, so a quarter note
// (the beat the tempo counts) is 4 units and a bar of 32 units is 8 beats.
inline constexpr int kUnitsPerQuarter = 4;

// Pitch p sounds as MIDI note 55 + p: pitch 5, the "c" of the base octave,
// is middle C (60).
inline constexpr int kMidiNoteOfPitch0 = 55;

// MIDI note number of pitch 0..24.
constexpr int MidiNote(int pitch) { return kMidiNoteOfPitch0 + pitch; }

// Frequency in hertz of pitch 0..24 (equal temperament, A4 = 440 Hz).
double PitchFrequency(int pitch);

// Name of pitch 0..24 in scientific notation ("G3" for 0, "C4" for 5,
// "F#5" for 23); "?" outside 0..24.
std::string PitchName(int pitch);

// Beats per minute of a tempo code: 60 + 10 x code.
constexpr int TempoOfCode(int code) { return 60 + 10 * code; }
// The tempo code nearest to a tempo in beats a minute, halves up, held to
// 0..kMaxTempoCode: 151 gives 9 (150), 155 and 157 give 10 (160).
constexpr int NearestTempoCode(int tempo) {
  const int code = (tempo - TempoOfCode(0) + 5) / 10;
  return tempo < TempoOfCode(0) ? 0 : code > kMaxTempoCode ? kMaxTempoCode : code;
}

// ---- Song ----------------------------------------------------------------

struct Note {
  int start = 0;          // unit 0..767 where the note starts
  int length = 0;         // units until the next start in the track or the end of the last bar; 0 past it
  std::uint8_t value = 0; // the unit byte: a pitch 0..24, or 25..254 from a foreign or damaged record

  // False for 25..254: such a byte still ends the note before it, but has
  // no pitch row and never sounds.
  bool InRange() const { return value <= kMaxPitch; }
  // True for an in-range note that starts before the end of the last bar.
  bool Sounds() const { return InRange() && length > 0; }
};

struct Song {
  int tempoCode = 4;  // byte 257 as stored, 0..255 (MML writes 0..18)
  int barCount = 1;   // byte 258 as stored, 0..255 (valid 1..24)
  std::array<std::vector<Note>, kTrackCount> tracks;  // each sorted by start

  // The bar count kept within 1..24: what playback and the exports use.
  int Bars() const { return barCount < 1 ? 1 : barCount > kMaxBars ? kMaxBars : barCount; }
  // First unit after the last bar.
  int EndUnit() const { return Bars() * kUnitsPerBar; }
  int Tempo() const { return TempoOfCode(tempoCode); }
};

// Why a record image can't be read as a song.
enum class SongStatus {
  Ok,
  TooShort,       // fewer than 8192 bytes
  NotRecordType,  // type code (byte 164) is not 1
};

// Reads the tempo code, the bar count and the 8 tracks of a plain Record
// image (a compressed one must be expanded first, as the open checks do).
// Every unit byte other than 0xFF becomes a Note. Returns TooShort or
// NotRecordType, leaving song untouched, when the image is not a Record.
// Never reads past the image.
SongStatus ReadSong(std::span<const std::uint8_t> image, Song& song);

// ---- Things an export can't carry ------------------------------------------

// One value per cause; each appears at most once in a warning list.
enum class MusicWarning {
  UpperTracksDropped,     // notes in tracks 5 to 8, which MML can't address
  ForeignUnitValues,      // unit bytes 25..254: skipped
  NotesPastLastBar,       // notes starting after the last bar: silent, left out
  TempoOutOfRange,        // tempo code above 18: MML writes tempo 240
  BarCountOutOfRange,     // bar count 0 or above 24: taken as 1 or 24
  NoteOnLastUnit,         // a note on the last unit of the last bar: MML gives one bar more
  OtherMusicBytesDiffer,  // body bytes beside notes, tempo and bar count differ from what tonarcs writes
};

// English text for a warning, one sentence without a line break.
const char* MusicWarningText(MusicWarning warning);

// Adds warning to warnings unless it is already there.
void AddWarning(std::vector<MusicWarning>& warnings, MusicWarning warning);

// The warnings every export shares: foreign unit values, notes past the last
// bar, a bar count outside 1..24.
void AddSongWarnings(const Song& song, std::vector<MusicWarning>& warnings);

}  // namespace music
