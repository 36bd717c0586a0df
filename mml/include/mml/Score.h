// The MML language: score state, note lengths, and the reader that fills a
// score from MML text, stopping at the first error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mml/MmlReader.h"
#include "ruv/MusicLayout.h"

namespace mml {

// ---- Timeline ------------------------------------------------------------

inline constexpr int kUnitsPerWhole = 16;      // one unit is a sixteenth note
inline constexpr int kUnitsPerPart = 768;      // room of each part
inline constexpr int kPartCount = 4;           // MML parts, tracks 0..3
inline constexpr int kTrackCount = ruv::kMusicTrackCount;  // 8; tracks 4..7 stay empty
inline constexpr std::uint8_t kEmptyUnit = 0xFF;  // no note starts here

inline constexpr int kMaxOctave = 9;
inline constexpr int kMinTempo = 60;
inline constexpr int kMaxTempo = 240;
inline constexpr int kMaxProgram = 47;

// Pitch numbers of the letters in the base octave; 0 is the G below "c".
inline constexpr int kPitchC = 5;
inline constexpr int kPitchOctave = 12;
inline constexpr int kMaxPitch = 24;

// Where a score loses something the record can't keep; the score still
// compiles, to the same bytes, whether these are told or not.
struct ScoreWarning {
  enum class Kind {
    NoteFolded,     // a note outside G3..G5 taken into it by an octave
    OctaveShifted,  // ... and the notes after it move by an octave too
    TempoRounded,   // a tempo between two steps of 10: the record keeps the lower
    RestHeld,       // a rest after a note: the record has no rests, the note holds on
    ExtraBar,       // the score ends on a bar line: one more bar, the last note holding
  };
  Kind kind = Kind::NoteFolded;
  int line = 0;    // where in the score (1-based), as errors count them
  int column = 0;
  int value = 0;   // TempoRounded: the tempo written
};

// "Warning(L<line>,C<column>): <what is lost>"
std::string ScoreWarningLine(const ScoreWarning& warning);

// Everything the MML reader gathers; one per run. The initial values are a
// valid empty score.
struct Score {
  Score() {
    for (auto& track : notes) track.fill(kEmptyUnit);
  }

  int partIndex = 0;      // 0..3, 4 once a fourth part was closed by ";"
  int tempo = 100;        // last "T" value
  int octave = 5;         // current octave 0..9
  int baseOctave = 5;     // octave whose "c" has pitch number 5
  bool tie = false;       // next note or rest writes no pitch
  int defaultLength = 4;  // length number used without an explicit one
  bool defaultDotted = false;
  int position = 0;       // units taken in the current part
  int greatestEnd = 0;    // greatest position reached in any part
  std::array<std::array<std::uint8_t, kUnitsPerPart>, kTrackCount> notes;
  std::vector<ScoreWarning> warnings;  // in score order
  int lastNoteLine = 0;   // where the note or rest that reached greatestEnd was
  int lastNoteColumn = 0;
};

// Adds the warnings only the whole score can tell (a last bar added after a
// score that ends on a bar line). Call once, after ReadScore.
void FinishScoreWarnings(Score& score);

// Units of a note of length number 1, 2, 4, 8 or 16, dotted or not (24, 12,
// 6, 3 when dotted); 0 for any other combination, dotted 16 included.
int NoteUnits(int length, bool dotted);

// ---- Reading a score -----------------------------------------------------

// Why reading a score stopped; one value per message.
enum class MmlStatus {
  Ok,              // end of the input
  NeedTimeValue,   // "L" without a number
  BadTimeValue,    // length/dot combination NoteUnits refuses
  BadOctave,       // "O" without a number or above 9
  TooHighOctave,   // "<" at octave 9
  TooLowOctave,    // ">" at octave 0
  BadTempo,        // "T" without a number or outside 60..240
  BadProgram,      // "@" without a number or above 47
  BadTie,          // "&" or "^" while a tie is pending
  BadChar,         // no command starts with this character
  EofInComment,    // input ends before "*/"
  PartOver,        // a note or rest after the fourth part was closed
};

// The user's text for a status ("bad octave", ...); "" for Ok.
const char* MmlMessage(MmlStatus status);

// Runs the MML commands from reader into score until the end of the input
// (Ok) or the first error (its status; the reader's line and column then
// name the last character taken). Whatever was placed before an error stays
// in score. score must hold its fields in their ranges, as a fresh Score or
// an earlier ReadScore leaves them; then no write leaves the note buffer.
MmlStatus ReadScore(MmlReader& reader, Score& score);

// Appends "Error(L<line>,C<column>): <message>\n" to out, with the reader's
// current line and column.
void MmlError(std::string& out, const MmlReader& reader, std::string_view message);

}  // namespace mml
