/*
 * Checks ReadScore, which pulls MML through an MmlReader into a Score. The Score holds a pitch
 * 0..24 per unit in notes[track][unit], with 0xFF for empty, plus the position within the current
 * part and greatestEnd over all parts, both in sixteenth-note units. It also holds the part index
 * and the tempo, octave, base octave, default length and pending-tie settings. Reading stops at
 * the first error and keeps what came before it. Error cases compare the status and the exact line
 * MmlError formats from the reader's position at that point. Warning cases run FinishScoreWarnings
 * after a clean read and render each warning with ScoreWarningLine.
 */
#include "mml/Score.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using mml::MmlReader;
using mml::MmlStatus;
using mml::Score;

// A unit that must hold a pitch; every unit not listed must stay empty.
struct Placed {
  int track;
  int unit;
  int pitch;
};

// Starts from a grid of empty units (0xFF) and sets only the listed ones, so a stray pitch
// anywhere fails at its track and unit.
void ExpectNotes(const Score& s, const std::vector<Placed>& placed) {
  std::vector<std::vector<int>> want(mml::kTrackCount, std::vector<int>(mml::kUnitsPerPart, 0xFF));
  for (const Placed& p : placed) want[p.track][p.unit] = p.pitch;
  for (int t = 0; t < mml::kTrackCount; ++t)
    for (int u = 0; u < mml::kUnitsPerPart; ++u)
      ASSERT_EQ(s.notes[t][u], want[t][u]) << "track " << t << " unit " << u;
}

MmlStatus Read(std::string_view text, Score& s) {
  MmlReader r(text);
  return mml::ReadScore(r, s);
}

// ---- Lengths -------------------------------------------------------------

TEST(NoteUnits, AllowedAndRefusedLengths) {
  struct Case {
    int length;
    bool dotted;
    int units;
  };
  // A whole note is 16 units, a half 8, a quarter 4, an eighth 2 and a sixteenth 1; a dot adds
  // half again, so 4. is 6. A dotted sixteenth would be 1.5 units, so it gives 0, the same refusal
  // as any length other than 1, 2, 4, 8 or 16.
  const Case cases[] = {
      {1, false, 16}, {1, true, 24}, {2, false, 8}, {2, true, 12}, {4, false, 4},
      {4, true, 6},   {8, false, 2}, {8, true, 3},  {16, false, 1}, {16, true, 0},
      {0, false, 0},  {3, false, 0}, {32, false, 0}, {-1, false, 0}, {INT_MAX, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.dotted ? "." : ""));
    EXPECT_EQ(mml::NoteUnits(c.length, c.dotted), c.units);
  }
}

// ---- Placing notes and rests ---------------------------------------------

struct PlaceCase {
  const char* name;
  const char* mml;
  std::vector<Placed> placed;
  int position;
  int greatestEnd;
  int partIndex;
};

// After & or ^ the next note or rest only lengthens the tied note, whatever its pitch: c&d e holds
// c for 8 units and puts e at 8. A tie still pending at ; takes the next part's first note, so in
// c & ; d part 1 reaches 4 with nothing stored. A rest takes and ignores a sharp or flat. A ; on a
// part where nothing was placed opens no new part, while c;d;e;f; leaves partIndex at 4.
TEST(ReadScore, PlacesNotesAndRests) {
  // In octave 5 the letters c d e f g a b give 5 7 9 10 12 14 16, and the octave one above or
  // below baseOctave adds or takes 12; < raises the octave and > lowers it. A natural note outside
  // 0..24 moves by 12, and baseOctave follows it: O6 a gives 14, then c gives 5. In O7 c a c the
  // expected c sits one octave over the base at 17. An a there would be 26, so it drops to 14, and
  // the last c is 17 again. A sharp or flat applies afterwards and wraps by 12 without moving the
  // base: O6 g+ is 25, stored as 13.
  const PlaceCase cases[] = {
      {"empty", "", {}, 0, 0, 0},
      {"blanks and comments only", "  \t\r\n /* note */ \r\n", {}, 0, 0, 0},
      {"single c", "c", {{0, 0, 5}}, 4, 4, 0},
      {"letters", "c d e f g a b",
       {{0, 0, 5}, {0, 4, 7}, {0, 8, 9}, {0, 12, 10}, {0, 16, 12}, {0, 20, 14}, {0, 24, 16}}, 28, 28, 0},
      {"upper case letters", "C D E F G A B",
       {{0, 0, 5}, {0, 4, 7}, {0, 8, 9}, {0, 12, 10}, {0, 16, 12}, {0, 20, 14}, {0, 24, 16}}, 28, 28, 0},
      {"default length 8", "L8 c", {{0, 0, 5}}, 2, 2, 0},
      {"lower case l", "l16 c", {{0, 0, 5}}, 1, 1, 0},
      {"dotted whole", "c1.", {{0, 0, 5}}, 24, 24, 0},
      {"explicit lengths", "c2 c2. c8. c16", {{0, 0, 5}, {0, 8, 5}, {0, 20, 5}, {0, 23, 5}}, 24, 24, 0},
      {"default dotted, explicit undotted", "L8. c c4", {{0, 0, 5}, {0, 3, 5}}, 7, 7, 0},
      {"blanks inside a note", "c # 8 .", {{0, 0, 6}}, 3, 3, 0},
      {"dot after blank", "c4 .", {{0, 0, 5}}, 6, 6, 0},
      {"tie with &", "c&c", {{0, 0, 5}}, 8, 8, 0},
      {"tie with ^", "c^c", {{0, 0, 5}}, 8, 8, 0},
      {"tie does not compare pitch", "c&d e", {{0, 0, 5}, {0, 8, 9}}, 12, 12, 0},
      {"tie before rest", "c&r d", {{0, 0, 5}, {0, 8, 7}}, 12, 12, 0},
      {"tie reaches next part", "c & ; d", {{0, 0, 5}}, 4, 4, 1},
      {"rest", "r", {}, 4, 4, 0},
      {"rest ignores accidental", "r# c", {{0, 4, 5}}, 8, 8, 0},
      {"rest with flat, length, dot", "r-8.", {}, 3, 3, 0},
      {"upper case rest", "R8 c", {{0, 2, 5}}, 6, 6, 0},
      {"semicolons on empty part", "; ;c", {{0, 0, 5}}, 4, 4, 0},
      {"four parts", "c;d;e;f", {{0, 0, 5}, {1, 0, 7}, {2, 0, 9}, {3, 0, 10}}, 4, 4, 3},
      {"greatest end kept across parts", "c d;e", {{0, 0, 5}, {0, 4, 7}, {1, 0, 9}}, 4, 8, 1},
      {"fourth part closed", "c;d;e;f;", {{0, 0, 5}, {1, 0, 7}, {2, 0, 9}, {3, 0, 10}}, 0, 4, 4},
      {"tempo with blank", "T 120 c", {{0, 0, 5}}, 4, 4, 0},
      {"programs in range", "@0 @ 47 c", {{0, 0, 5}}, 4, 4, 0},
      // Octave folding.
      {"octave 6 c", "O6 c", {{0, 0, 17}}, 4, 4, 0},
      {"octave 6 a moves base", "O6 a c", {{0, 0, 14}, {0, 4, 5}}, 8, 8, 0},
      {"octave 4 c moves base", "O4 c c", {{0, 0, 5}, {0, 4, 5}}, 8, 8, 0},
      {"octave 4 a", "O4 a", {{0, 0, 2}}, 4, 4, 0},
      {"octave 4 g", "O4 g", {{0, 0, 0}}, 4, 4, 0},
      {"octave 6 g", "O6 g", {{0, 0, 24}}, 4, 4, 0},
      {"back to base octave", "O4 a O5 a", {{0, 0, 2}, {0, 4, 14}}, 8, 8, 0},
      {"jump shifts by one octave only", "O7 c a c", {{0, 0, 17}, {0, 4, 14}, {0, 8, 17}}, 12, 12, 0},
      {"octave up and down commands", "< c > > a", {{0, 0, 17}, {0, 4, 2}}, 8, 8, 0},
      // Accidentals, applied after folding.
      {"b sharp", "b+", {{0, 0, 17}}, 4, 4, 0},
      {"g sharp", "g#", {{0, 0, 13}}, 4, 4, 0},
      {"c flat", "c-", {{0, 0, 4}}, 4, 4, 0},
      {"octave 4 c flat", "O4 c-", {{0, 0, 4}}, 4, 4, 0},
      {"folded g raised wraps", "O6 g+", {{0, 0, 13}}, 4, 4, 0},
      {"folded g lowered wraps", "O4 g-", {{0, 0, 11}}, 4, 4, 0},
      // Comments.
      {"comment", "/* x */c", {{0, 0, 5}}, 4, 4, 0},
      {"stars before close", "/***/c", {{0, 0, 5}}, 4, 4, 0},
      {"double star inside", "/* ** */ c", {{0, 0, 5}}, 4, 4, 0},
      {"double star closing", "/* x **/ d", {{0, 0, 7}}, 4, 4, 0},
      {"slash inside", "/*/ c */d", {{0, 0, 7}}, 4, 4, 0},
      {"no nesting", "/* /* */ e", {{0, 0, 9}}, 4, 4, 0},
      {"multi-line comment", "/* a\n b\n */ e", {{0, 0, 9}}, 4, 4, 0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Score s;
    EXPECT_EQ(Read(c.mml, s), MmlStatus::Ok);
    ExpectNotes(s, c.placed);
    EXPECT_EQ(s.position, c.position);
    EXPECT_EQ(s.greatestEnd, c.greatestEnd);
    EXPECT_EQ(s.partIndex, c.partIndex);
  }
}

// NUL through 0x1F are blanks like the space, so c lands at unit 0. DEL is not a blank, and the
// error points at it in column 6.
TEST(ReadScore, ControlCodesAndNulAreBlanks) {
  Score s;
  const std::string text("\0\x01\x1F c\x7F", 6);  // DEL is no blank
  MmlReader r(text);
  EXPECT_EQ(mml::ReadScore(r, s), MmlStatus::BadChar);
  EXPECT_EQ(r.Column(), 6);
  ExpectNotes(s, {{0, 0, 5}});
}

// The 192nd quarter note starts at 764 and fills the last unit, 767. The rest are dropped, yet
// position and greatestEnd still count all 200 × 4 = 800 units.
TEST(ReadScore, NotesPastRoomCountButAreNotStored) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "c4 ";
  Score s;
  EXPECT_EQ(Read(text, s), MmlStatus::Ok);
  std::vector<Placed> placed;
  for (int u = 0; u <= 764; u += 4) placed.push_back({0, u, 5});
  EXPECT_EQ(placed.size(), 192u);
  ExpectNotes(s, placed);
  EXPECT_EQ(s.position, 800);
  EXPECT_EQ(s.greatestEnd, 800);
}

// Only a note's start unit is written: units 753 and on stay empty though the dotted whole runs to
// 776. Position ends at 776 + 16 = 792.
TEST(ReadScore, OnlyNotesStartingInsideRoomAreStored) {
  // 47 whole notes end at 752: the dotted whole starting there is stored,
  // the note after it starts at 776 and is not.
  std::string text = "L1";
  for (int i = 0; i < 47; ++i) text += " c";
  text += " d1. e";
  Score s;
  EXPECT_EQ(Read(text, s), MmlStatus::Ok);
  EXPECT_EQ(s.notes[0][736], 5);
  EXPECT_EQ(s.notes[0][752], 7);
  for (int u = 753; u < mml::kUnitsPerPart; ++u) EXPECT_EQ(s.notes[0][u], 0xFF) << u;
  EXPECT_EQ(s.position, 792);
  EXPECT_EQ(s.greatestEnd, 792);
}

// ---- Score-wide settings -------------------------------------------------

TEST(ReadScore, SettingsCommands) {
  struct Case {
    const char* name;
    const char* mml;
    MmlStatus status;
    int tempo;
    int octave;
    int baseOctave;
    int defaultLength;
    bool defaultDotted;
    bool tie;
  };
  // A refused value leaves its setting as it was (T241 keeps 120, L3 keeps 2), and a rest never
  // moves baseOctave. In T200 O3 L8 c; the c lies below range at octave 3, so baseOctave drops to
  // 4, and every setting carries into the next part.
  const Case cases[] = {
      {"initial", "", MmlStatus::Ok, 100, 5, 5, 4, false, false},
      {"lowest tempo", "T60", MmlStatus::Ok, 60, 5, 5, 4, false, false},
      {"highest tempo", "T240", MmlStatus::Ok, 240, 5, 5, 4, false, false},
      {"lower case tempo", "t 75", MmlStatus::Ok, 75, 5, 5, 4, false, false},
      {"bad tempo keeps last", "T120 T241", MmlStatus::BadTempo, 120, 5, 5, 4, false, false},
      {"octave 0", "O0", MmlStatus::Ok, 100, 0, 5, 4, false, false},
      {"octave 9 lower case", "o9", MmlStatus::Ok, 100, 9, 5, 4, false, false},
      {"octave up", "<", MmlStatus::Ok, 100, 6, 5, 4, false, false},
      {"octave down", ">", MmlStatus::Ok, 100, 4, 5, 4, false, false},
      {"base follows unfit note", "O6 a", MmlStatus::Ok, 100, 6, 6, 4, false, false},
      {"base stays for fit note", "O6 c", MmlStatus::Ok, 100, 6, 5, 4, false, false},
      {"base follows down", "O4 c", MmlStatus::Ok, 100, 4, 4, 4, false, false},
      {"rest does not fold", "O6 r", MmlStatus::Ok, 100, 6, 5, 4, false, false},
      {"default dotted eighth", "L8.", MmlStatus::Ok, 100, 5, 5, 8, true, false},
      {"default whole", "l1", MmlStatus::Ok, 100, 5, 5, 1, false, false},
      {"default sixteenth", "L 16", MmlStatus::Ok, 100, 5, 5, 16, false, false},
      {"bad length keeps default", "L2 L3", MmlStatus::BadTimeValue, 100, 5, 5, 2, false, false},
      {"program changes nothing", "@47", MmlStatus::Ok, 100, 5, 5, 4, false, false},
      {"pending tie", "c&", MmlStatus::Ok, 100, 5, 5, 4, false, true},
      {"tie used", "&c", MmlStatus::Ok, 100, 5, 5, 4, false, false},
      {"new part keeps settings", "T200 O3 L8 c;", MmlStatus::Ok, 200, 3, 4, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Score s;
    EXPECT_EQ(Read(c.mml, s), c.status);
    EXPECT_EQ(s.tempo, c.tempo);
    EXPECT_EQ(s.octave, c.octave);
    EXPECT_EQ(s.baseOctave, c.baseOctave);
    EXPECT_EQ(s.defaultLength, c.defaultLength);
    EXPECT_EQ(s.defaultDotted, c.defaultDotted);
    EXPECT_EQ(s.tie, c.tie);
  }
}

// ---- Errors --------------------------------------------------------------

struct ErrorCase {
  const char* name;
  const char* mml;
  MmlStatus status;
  const char* line;  // exactly what MmlError prints
};

TEST(ReadScore, StopsAtFirstErrorWithItsPosition) {
  // The column is that of the last byte taken when reading stops, not of the command's start. c0 d
  // reports the d at C4 because the bytes after a length are read, past blanks, in search of a dot
  // before the length is judged. A bare L reports C1 because the end counts no column. Numbers too
  // big for int saturate and so get the command's range error. A ; may open a fifth part; only a
  // note or rest in it fails.
  const ErrorCase cases[] = {
      {"unknown letter", "x", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"error on second line", "c4\n  x", MmlStatus::BadChar, "Error(L2,C3): bad char\n"},
      {"dot straight after note", "c.", MmlStatus::BadChar, "Error(L1,C2): bad char\n"},
      {"digit", "c4 5", MmlStatus::BadChar, "Error(L1,C4): bad char\n"},
      {"length 5", "c 5", MmlStatus::BadTimeValue, "Error(L1,C3): bad time value\n"},
      {"sharp outside note", "#", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"plus outside note", "c ; +", MmlStatus::BadChar, "Error(L1,C5): bad char\n"},
      {"minus outside note", "-", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"letter h", "h", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"bar line", "c |", MmlStatus::BadChar, "Error(L1,C3): bad char\n"},
      {"byte above 127", "\xE3\x81\x82", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"L without number", "L", MmlStatus::NeedTimeValue, "Error(L1,C1): need time value after L\n"},
      {"L with letter", "L x", MmlStatus::NeedTimeValue, "Error(L1,C3): need time value after L\n"},
      {"L with dot", "L.", MmlStatus::NeedTimeValue, "Error(L1,C2): need time value after L\n"},
      {"L3", "L3", MmlStatus::BadTimeValue, "Error(L1,C2): bad time value\n"},
      {"L0", "L0", MmlStatus::BadTimeValue, "Error(L1,C2): bad time value\n"},
      {"L16 dotted", "L16.", MmlStatus::BadTimeValue, "Error(L1,C4): bad time value\n"},
      {"L too long for int", "L4294967300", MmlStatus::BadTimeValue, "Error(L1,C11): bad time value\n"},
      {"note length 3", "c3", MmlStatus::BadTimeValue, "Error(L1,C2): bad time value\n"},
      {"note length 0 then note", "c0 d", MmlStatus::BadTimeValue, "Error(L1,C4): bad time value\n"},
      {"note 16 dotted", "c16.", MmlStatus::BadTimeValue, "Error(L1,C4): bad time value\n"},
      {"rest length 32", "r32", MmlStatus::BadTimeValue, "Error(L1,C3): bad time value\n"},
      {"note length too long for int", "c4294967300", MmlStatus::BadTimeValue, "Error(L1,C11): bad time value\n"},
      {"O without number", "O", MmlStatus::BadOctave, "Error(L1,C1): bad octave\n"},
      {"O with letter", "O x", MmlStatus::BadOctave, "Error(L1,C3): bad octave\n"},
      {"O10", "O10", MmlStatus::BadOctave, "Error(L1,C3): bad octave\n"},
      {"O too long for int", "O4294967301", MmlStatus::BadOctave, "Error(L1,C11): bad octave\n"},
      {"up from 9", "O9<", MmlStatus::TooHighOctave, "Error(L1,C3): too high octave\n"},
      {"five ups", "<<<<<", MmlStatus::TooHighOctave, "Error(L1,C5): too high octave\n"},
      {"down from 0", "O0>", MmlStatus::TooLowOctave, "Error(L1,C3): too low octave\n"},
      {"six downs", ">>>>>>", MmlStatus::TooLowOctave, "Error(L1,C6): too low octave\n"},
      {"tempo 59", "T59", MmlStatus::BadTempo, "Error(L1,C3): bad tempo (60-240)\n"},
      {"tempo 241", "T241", MmlStatus::BadTempo, "Error(L1,C4): bad tempo (60-240)\n"},
      {"tempo without number", "T", MmlStatus::BadTempo, "Error(L1,C1): bad tempo (60-240)\n"},
      {"tempo too long for int", "T4294967396", MmlStatus::BadTempo, "Error(L1,C11): bad tempo (60-240)\n"},
      {"program 48", "@48", MmlStatus::BadProgram, "Error(L1,C3): bad program number (0-47)\n"},
      {"program without number", "@", MmlStatus::BadProgram, "Error(L1,C1): bad program number (0-47)\n"},
      {"program with letter", "@ x", MmlStatus::BadProgram, "Error(L1,C3): bad program number (0-47)\n"},
      {"program too long for int", "@4294967301", MmlStatus::BadProgram,
       "Error(L1,C11): bad program number (0-47)\n"},
      {"two ties", "&&", MmlStatus::BadTie, "Error(L1,C2): bad &\n"},
      {"tie then caret", "& ^", MmlStatus::BadTie, "Error(L1,C3): bad &\n"},
      {"tie used then two", "& c ^ ^", MmlStatus::BadTie, "Error(L1,C7): bad &\n"},
      {"slash without star", "/x", MmlStatus::BadChar, "Error(L1,C2): bad char\n"},
      {"slash then blank", "/ *", MmlStatus::BadChar, "Error(L1,C2): bad char\n"},
      {"slash at end", "/", MmlStatus::BadChar, "Error(L1,C1): bad char\n"},
      {"unclosed comment", "/* abc", MmlStatus::EofInComment, "Error(L1,C6): reached EOF in comment\n"},
      {"comment ends in star", "/* a *", MmlStatus::EofInComment, "Error(L1,C6): reached EOF in comment\n"},
      {"opening star does not close", "/*/", MmlStatus::EofInComment, "Error(L1,C3): reached EOF in comment\n"},
      {"after three-line comment", "/* a\nb\nc */x", MmlStatus::BadChar, "Error(L3,C5): bad char\n"},
      {"fifth part note", "c;d;e;f;g", MmlStatus::PartOver, "Error(L1,C9): number of part is over 4\n"},
      {"fifth part rest", "c;d;e;f;r", MmlStatus::PartOver, "Error(L1,C9): number of part is over 4\n"},
      {"fifth part after double semicolon", "c;d;e;f;;r8", MmlStatus::PartOver,
       "Error(L1,C10): number of part is over 4\n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Score s;
    MmlReader r(c.mml);
    EXPECT_EQ(mml::ReadScore(r, s), c.status);
    std::string out;
    mml::MmlError(out, r, mml::MmlMessage(c.status));
    EXPECT_EQ(out, c.line);
  }
}

// What was read before the bad x stays: the two notes of part 0, e in part 1, tempo 150, and
// greatestEnd 8 from part 0.
TEST(ReadScore, KeepsWhatCameBeforeAnError) {
  Score s;
  EXPECT_EQ(Read("T150 c d ; e x f", s), MmlStatus::BadChar);
  ExpectNotes(s, {{0, 0, 5}, {0, 4, 7}, {1, 0, 9}});
  EXPECT_EQ(s.tempo, 150);
  EXPECT_EQ(s.partIndex, 1);
  EXPECT_EQ(s.greatestEnd, 8);
}

TEST(ReadScore, FivePartsKeepTheFirstFour) {
  Score s;
  EXPECT_EQ(Read("c ; d ; e ; f ; g", s), MmlStatus::PartOver);
  ExpectNotes(s, {{0, 0, 5}, {1, 0, 7}, {2, 0, 9}, {3, 0, 10}});
}

// ---- What a score loses --------------------------------------------------

TEST(ScoreWarnings, NameWhereTheRecordLosesSomething) {
  // Warnings point at the first byte of the command that causes the loss, while errors point at
  // the last byte taken. A rest after a note becomes that note held on; a rest before any note in
  // its part, or a tied rest, loses nothing. Folding a natural note adds that later notes move,
  // but a fold caused only by a sharp or flat does not. A score ending exactly on a bar line (c1
  // c1 reaches 32) is flagged at its last note.
  struct Case {
    const char* name;
    const char* score;
    std::vector<std::string> lines;
  } const cases[] = {
      {"nothing lost", "t120 c d e f", {}},
      {"tempo between steps", "t112 c", {"Warning(L1,C1): tempo 112 is kept as 110"}},
      {"a rest after a note holds it", "c r\nr4",
       {"Warning(L1,C3): rest: the record has no rests, the note before it holds on",
        "Warning(L2,C1): rest: the record has no rests, the note before it holds on"}},
      {"a rest before any note is silence", "r c;r d", {}},
      {"a tied rest is the note going on", "c &r", {}},
      {"a high note shifts the octave after it", "o6 b",
       {"Warning(L1,C4): note outside G3..G5, moved into it by an octave; the notes after it move too"}},
      {"a sharp past the top folds", "o6 f+ <<g+", {"Warning(L1,C9): note outside G3..G5, moved into it by an octave"}},
      {"a flat under the bottom folds; a low c shifts", ">g- c",
       {"Warning(L1,C2): note outside G3..G5, moved into it by an octave",
        "Warning(L1,C5): note outside G3..G5, moved into it by an octave; the notes after it move too"}},
      {"ends on a bar line", "c1\nc1",
       {"Warning(L2,C1): the score ends on a bar line: the record gets one more bar, the last note holding through it"}},
      {"ends inside a bar", "c1 c2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Score s;
    ASSERT_EQ(Read(c.score, s), MmlStatus::Ok);
    mml::FinishScoreWarnings(s);
    std::vector<std::string> lines;
    for (const mml::ScoreWarning& w : s.warnings) lines.push_back(mml::ScoreWarningLine(w));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(MmlError, AppendsOneLineWithReaderPosition) {
  MmlReader r("ab\ncde");
  for (int i = 0; i < 5; ++i) r.NextChar();
  std::string out = "before\n";
  mml::MmlError(out, r, "bad char");
  EXPECT_EQ(out, "before\nError(L2,C2): bad char\n");
}

TEST(MmlMessage, OkHasNoText) { EXPECT_STREQ(mml::MmlMessage(MmlStatus::Ok), ""); }

}  // namespace
