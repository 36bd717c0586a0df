/*
 * Tests RecordToMml, which turns a music record into MML text plus warnings for what the text
 * cannot carry. Most cases export a record, compile the text back with CompileText and require
 * bytes 256 to 8191 to match, so the score rebuilds the same record. Others check how the score
 * reads (tempo and default length lines, bar comments, ties across bar lines, octave moves), that
 * each kind of loss is both returned as a warning and named in the score's opening comment, and
 * that a too-short buffer is refused with the output left untouched.
 */
#include "music/MmlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "MusicFixtures.h"

namespace {

using music::MusicWarning;
using music_fixtures::CompileText;
using music_fixtures::MakeMusicRecord;
using music_fixtures::Placed;

bool Has(const std::vector<MusicWarning>& w, MusicWarning x) { return std::find(w.begin(), w.end(), x) != w.end(); }

// Bytes 256..8191 of two records, as (first differing offset or 0).
std::size_t FirstBodyDifference(const ruv::Bytes& a, const ruv::Bytes& b) {
  // Comparison starts at 256, so a return of 0 can only mean no difference; bytes before 256 are
  // not compared.
  for (std::size_t o = 256; o < 8192; ++o)
    if (a[o] != b[o]) return o;
  return 0;
}

std::string Export(const ruv::Bytes& record, std::vector<MusicWarning>& warnings) {
  std::string score;
  // EXPECT keeps the test running on a bad status, so the caller still gets a score to print.
  EXPECT_EQ(music::RecordToMml(record, score, warnings), music::SongStatus::Ok);
  return score;
}

TEST(RecordToMml, ScaleReadsLikeAPersonWroteIt) {
  const auto compiled = CompileText("t120 l8 c d e f g a b < c4 r4 > c2");
  std::vector<MusicWarning> warnings;
  const std::string score = Export(compiled.record, warnings);
  // Seven eighths take 14 units; the c4 plus the held r4 make c2 (8 units, to 22), the low c2
  // reaches 30, and c16 adds one more to 31 of the bar's 32 units.
  EXPECT_TRUE(warnings.empty());
  EXPECT_NE(score.find("t120\n"), std::string::npos) << score;
  EXPECT_NE(score.find("l8\n"), std::string::npos) << score;
  // The rest after the high c is held by that c; the last note stops a
  // sixteenth short of the bar line (see the header comment).
  EXPECT_NE(score.find("/* bar 1 */ c d e f g a b < c2 > c2 & c16\n"), std::string::npos) << score;
  EXPECT_NE(score.find("one bar more"), std::string::npos);
  // Compiling the exported score must rebuild the same body bytes as the original text.
  EXPECT_EQ(FirstBodyDifference(CompileText(score).record, compiled.record), 0u) << score;
}

TEST(RecordToMml, LongNotesTieAcrossBarLinesUnderBarComments) {
  // One note from unit 8 held through three bars, with a second part.
  const ruv::Bytes record = MakeMusicRecord({{0, 8, 14}, {1, 0, 0}, {1, 64, 24}}, 6, 3);
  std::vector<MusicWarning> warnings;
  const std::string score = Export(record, warnings);
  EXPECT_TRUE(warnings.empty());
  // A half-note rest (8 units) comes before unit 8, so the first bar ends with a1. (24 units); the
  // note then ties through whole notes in bar 2, and each bar opens with its own comment.
  EXPECT_NE(score.find("/* bar 1 */ r2 a1. &\n/* bar 2 */ a1 & a1 &\n/* bar 3 */ a"), std::string::npos)
      << score;
  EXPECT_NE(score.find("/* track 2 */"), std::string::npos);
  EXPECT_NE(score.find("> g"), std::string::npos) << score;  // pitch 0 is the g of octave 4
  EXPECT_NE(score.find("o6 g"), std::string::npos) << score;  // pitch 24 two octaves up
  const auto compiled = CompileText(score);
  EXPECT_EQ(compiled.status, mml::MmlStatus::Ok);
  EXPECT_EQ(FirstBodyDifference(compiled.record, record), 0u) << score;
}

TEST(RecordToMml, EveryPitchInEveryOrderCompilesBack) {
  // Each pitch once, then each pitch after each other pitch: every octave
  // move the writer can make.
  std::vector<Placed> units;
  int unit = 0;
  // The 625 pairs take two units each, 1250 units in all: track 0 and the start of track 1. Units
  // stay even, so unit % 768 + 1 never crosses into the next track.
  for (int a = 0; a <= 24; ++a)
    for (int b = 0; b <= 24; ++b) {
      const int track = unit / 768;
      if (track > 3) break;
      units.push_back({track, unit % 768, static_cast<std::uint8_t>(a)});
      units.push_back({track, unit % 768 + 1, static_cast<std::uint8_t>(b)});
      unit += 2;
    }
  // 24 bars cover all 768 units of a track, so no note lies after the last bar.
  const ruv::Bytes record = MakeMusicRecord(units, 9, 24);
  std::vector<MusicWarning> warnings;
  const std::string score = Export(record, warnings);
  EXPECT_TRUE(warnings.empty());
  const auto compiled = CompileText(score);
  EXPECT_EQ(compiled.status, mml::MmlStatus::Ok);
  EXPECT_EQ(FirstBodyDifference(compiled.record, record), 0u);
}

// One record per kind of loss, with the warning it must raise and text the score must show before
// its first command.
struct WarningCase {
  const char* name;
  std::vector<Placed> units;
  int tempoCode;
  int barCount;
  MusicWarning expected;
  const char* scoreText;  // part of the comment at the top
};

// Each record breaks one rule: a note on track index 6, the value 77, unit 40 beyond a single
// 32-unit bar, tempo code 19, a bar count of 0, and a note on unit 63, the last unit of two bars.
const WarningCase kWarningCases[] = {
    {"UpperTrack", {{0, 0, 5}, {6, 0, 9}}, 4, 1, MusicWarning::UpperTracksDropped, "Tracks 5 to 8"},
    {"ForeignValue", {{0, 0, 5}, {0, 8, 77}}, 4, 1, MusicWarning::ForeignUnitValues, "values above 24"},
    {"PastLastBar", {{0, 0, 5}, {1, 40, 5}}, 4, 1, MusicWarning::NotesPastLastBar, "after the last bar"},
    {"FastTempo", {{0, 0, 5}}, 19, 1, MusicWarning::TempoOutOfRange, "tempo 240"},
    {"NoBars", {{0, 0, 5}}, 4, 0, MusicWarning::BarCountOutOfRange, "outside 1 to 24"},
    {"LastUnit", {{2, 63, 5}}, 4, 2, MusicWarning::NoteOnLastUnit, "one bar more"},
};

TEST(RecordToMml, WhatMmlCantWriteIsNamedInTheScoreAndTheWarnings) {
  for (const WarningCase& c : kWarningCases) {
    SCOPED_TRACE(c.name);
    std::vector<MusicWarning> warnings;
    const std::string score = Export(MakeMusicRecord(c.units, c.tempoCode, c.barCount), warnings);
    EXPECT_TRUE(Has(warnings, c.expected));
    EXPECT_NE(score.find(c.scoreText), std::string::npos) << score;
    // The tempo line is the score's first command, so text found before "\nt" lies in the opening
    // comment.
    const std::size_t firstCommand = score.find("\nt");
    EXPECT_LT(score.find(c.scoreText), firstCommand);
    // The score must still compile even when it carries warnings.
    EXPECT_EQ(CompileText(score).status, mml::MmlStatus::Ok) << score;
  }
}

TEST(RecordToMml, ForeignValueBecomesARestThatEndsTheNoteBefore) {
  // The 77 at unit 8 has no pitch, so the note from unit 0 must stop there; it comes back as an
  // empty unit (0xFF), not as 77 and not as a held note.
  const ruv::Bytes record = MakeMusicRecord({{0, 0, 5}, {0, 8, 77}, {0, 16, 7}}, 4, 1);
  std::vector<MusicWarning> warnings;
  const auto compiled = CompileText(Export(record, warnings));
  EXPECT_EQ(compiled.record[ruv::UnitOffset(0, 0)], 5);
  EXPECT_EQ(compiled.record[ruv::UnitOffset(0, 8)], 0xFF);
  EXPECT_EQ(compiled.record[ruv::UnitOffset(0, 16)], 7);
  // The bar count at byte 258 stays 1.
  EXPECT_EQ(compiled.record[258], 1);
}

TEST(RecordToMml, OtherMusicBytesAreChecked) {
  struct Case {
    const char* name;
    std::size_t offset;
  } cases[] = {{"FirstBodyByte", 256}, {"BlockMark", 262}, {"SettingGroup", 263 + 276 * 5 + 260},
               {"Tail", 8191}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes record = MakeMusicRecord({{0, 0, 5}});
    record[c.offset] ^= 0x40;
    std::vector<MusicWarning> warnings;
    const std::string score = Export(record, warnings);
    EXPECT_TRUE(Has(warnings, MusicWarning::OtherMusicBytesDiffer));
    EXPECT_NE(score.find("Warning: Music bytes beside"), std::string::npos);
  }
  // An untouched record raises no warning, so the warnings above come from the flipped byte alone.
  std::vector<MusicWarning> warnings;
  Export(MakeMusicRecord({{0, 0, 5}}), warnings);
  EXPECT_TRUE(warnings.empty());
}

TEST(RecordToMml, EmptyRecordsKeepTheirBarCount) {
  // Each bar count from 1 to 24 must survive export even with no notes to mark where the song
  // ends.
  for (int bars = 1; bars <= 24; ++bars) {
    SCOPED_TRACE(bars);
    const ruv::Bytes record = MakeMusicRecord({}, 4, bars);
    std::vector<MusicWarning> warnings;
    const auto compiled = CompileText(Export(record, warnings));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(FirstBodyDifference(compiled.record, record), 0u);
  }
}

TEST(RecordToMml, SilentTrackBeforeABusyOneKeepsItsPlace) {
  // Only track 2 has a note; the score must keep the places of the two silent tracks before it, so
  // that the note comes back on track 2.
  const ruv::Bytes record = MakeMusicRecord({{2, 4, 10}}, 4, 1);
  std::vector<MusicWarning> warnings;
  const std::string score = Export(record, warnings);
  const auto compiled = CompileText(score);
  EXPECT_EQ(compiled.record[ruv::UnitOffset(2, 4)], 10) << score;
  EXPECT_EQ(FirstBodyDifference(compiled.record, record), 0u) << score;
}

TEST(RecordToMml, RefusesWhatIsNoRecord) {
  std::string score = "unchanged";
  std::vector<MusicWarning> warnings;
  // 100 bytes is too short for a record: the status says so and score keeps its earlier text.
  EXPECT_EQ(music::RecordToMml(ruv::Bytes(100, 0), score, warnings), music::SongStatus::TooShort);
  EXPECT_EQ(score, "unchanged");
}

}  // namespace
