// Music in from MIDI files and MML scores: the rules on crafted files, the
// round trip from our own MIDI export, and MML compiled as tonarcs does.
#include "music/Import.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MusicFixtures.h"
#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/MidiWriter.h"

namespace {

using music::ImportStatus;
using music_fixtures::MakeMusicRecord;
using Bytes = std::vector<std::uint8_t>;

// ---- A small MIDI file builder ---------------------------------------------------

void Big(Bytes& out, std::uint32_t v, int n) {
  // Appends v big-endian in n bytes, most significant first; Big(out, 96, 2) appends 0x00 0x60.
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A MIDI chunk is four type characters, a four-byte big-endian length, then the data.
Bytes Chunk(const char* type, const Bytes& data) {
  Bytes out(type, type + 4);
  Big(out, static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The header data is format, track count and division, two bytes each; the track count comes from
// tracks.size().
Bytes Smf(int format, int division, const std::vector<Bytes>& tracks) {
  Bytes header;
  Big(header, static_cast<std::uint32_t>(format), 2);
  Big(header, static_cast<std::uint32_t>(tracks.size()), 2);
  Big(header, static_cast<std::uint32_t>(division), 2);
  Bytes file = Chunk("MThd", header);
  for (const Bytes& t : tracks) {
    const Bytes c = Chunk("MTrk", t);
    file.insert(file.end(), c.begin(), c.end());
  }
  return file;
}

// Track events: delta (one byte, < 128), then the event's bytes.
Bytes Events(std::initializer_list<std::initializer_list<int>> events) {
  Bytes out;
  for (const auto& e : events)
    for (const int b : e) out.push_back(static_cast<std::uint8_t>(b));
  // Every track ends with the end-of-track meta event at delta 0, so callers never add it
  // themselves.
  const Bytes end{0, 0xFF, 0x2F, 0};
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

Bytes Tempo(int delta, std::uint32_t micros) {
  // A set-tempo meta event holding microseconds per quarter in three big-endian bytes; 400000 is
  // 150 quarters a minute.
  return {static_cast<std::uint8_t>(delta), 0xFF, 0x51, 3, static_cast<std::uint8_t>(micros >> 16),
          static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::uint8_t Unit(const music::MusicImport& m, int track, int unit) {
  // Reads one unit byte; the loops below take 8 tracks of 768 units each.
  return m.units[static_cast<std::size_t>(track)][static_cast<std::size_t>(unit)];
}

// ---- Refusals -----------------------------------------------------------------------

TEST(ImportMidi, RefusesWhatItCantFollow) {
  const Bytes notes = Events({{0, 0x90, 60, 100}, {10, 0x80, 60, 0}});
  const Bytes whole = Smf(0, 96, {notes});
  // Dropping the last three bytes leaves the track chunk claiming more bytes than the file holds.
  const Bytes cut(whole.begin(), whole.end() - 3);
  struct Case {
    const char* name;
    Bytes file;
    ImportStatus status;
  } const cases[] = {
      {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ImportStatus::NotMidi},
      {"empty", {}, ImportStatus::NotMidi},
      {"format 2", Smf(2, 96, {notes}), ImportStatus::MidiFormat2},
      {"time-code division", Smf(1, 0xE728, {notes}), ImportStatus::TimeCodeDivision},
      {"a chunk past the end", cut, ImportStatus::NotMidi},
      {"data without a status", Smf(0, 96, {Events({{0, 60, 100}})}), ImportStatus::BadMidiEvent},
      {"a system message in a file", Smf(0, 96, {Events({{0, 0xF8}})}), ImportStatus::BadMidiEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(music::ImportMidi(c.file).status, c.status);
  }
}

// ---- The rules -------------------------------------------------------------------------

TEST(ImportMidi, FollowsTheRules) {
  // 96 ticks a quarter: a sixteenth is 24 ticks.
  struct Case {
    const char* name;
    Bytes file;
    int tempoCode;
    int barCount;
    std::vector<std::tuple<int, int, int>> units;  // track, unit, pitch
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"format 0, running status, velocity 0 ends a note, no tempo: 120",
       Smf(0, 96, {Events({{0, 0x90, 60, 100}, {24, 62, 90}, {0, 60, 0}, {24, 62, 0}})}),
       6, 1, {{0, 0, 5}, {0, 1, 7}}, {}},
      {"halves round up: 12 ticks is unit 1, 11 ticks unit 0",
       Smf(0, 96, {Events({{11, 0x90, 60, 100}, {1, 0x90, 62, 100}, {24, 0x80, 60, 0}, {0, 0x80, 62, 0}})}),
       6, 1, {{0, 0, 5}, {0, 1, 7}}, {}},
      {"the first tempo, later ones warned",
       Smf(1, 96, {Concat({Tempo(0, 400000), Tempo(90, 600000), Bytes{0, 0xFF, 0x2F, 0}}),
                   Events({{0, 0x90, 67, 100}, {96, 0x80, 67, 0}})}),
       9, 1, {{0, 0, 12}}, {"later tempo changes are left out: a record keeps one tempo"}},
      {"tempo codes held to 0..18", Smf(0, 96, {Concat({Tempo(0, 60000000 / 30), Events({{0, 0x90, 60, 1}, {1, 0x80, 60, 0}})})}),
       0, 1, {{0, 0, 5}}, {}},
      {"channels in order become tracks; the drums are left out",
       Smf(0, 96, {Events({{0, 0x95, 60, 100}, {0, 0x92, 62, 100}, {0, 0x99, 36, 100}, {24, 0x85, 60, 0}, {0, 0x82, 62, 0}, {0, 0x89, 36, 0}})}),
       6, 1, {{0, 0, 7}, {1, 0, 5}}, {"the drums (channel 10) are left out"}},
      {"notes outside G3..G5 move by octaves",
       Smf(0, 96, {Events({{0, 0x90, 30, 100}, {24, 0x80, 30, 0}, {0, 0x90, 100, 100}, {24, 0x80, 100, 0}})}),
       6, 1, {{0, 0, 11}, {0, 1, 21}}, {"2 notes outside G3..G5 moved into it by octaves"}},
      {"a chord keeps its highest note",
       Smf(0, 96, {Events({{0, 0x90, 60, 100}, {0, 0x90, 67, 100}, {0, 0x90, 64, 100}, {96, 0x80, 60, 0}, {0, 0x80, 67, 0}, {0, 0x80, 64, 0}})}),
       6, 1, {{0, 0, 12}}, {"2 notes of chords left out: a track keeps the highest note starting on a sixteenth"}},
      {"a rest between notes is said once",
       Smf(0, 96, {Events({{0, 0x90, 60, 100}, {24, 0x80, 60, 0}, {24, 0x90, 60, 100}, {24, 0x80, 60, 0}, {24, 0x90, 60, 100}, {24, 0x80, 60, 0}})}),
       6, 1, {{0, 0, 5}, {0, 2, 5}, {0, 4, 5}}, {"rests between notes become held notes: a record keeps no rests"}},
      {"the bar count holds the last note's end",
       Smf(0, 24, {Events({{0, 0x90, 60, 100}, {0x81, 0x00, 0x80, 60, 0}})}),  // 128 ticks at 24 a quarter: unit 21.3 -> 21
       6, 1, {{0, 0, 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const music::MusicImport m = music::ImportMidi(c.file);
    ASSERT_EQ(m.status, ImportStatus::Ok);
    EXPECT_EQ(m.tempoCode, c.tempoCode);
    EXPECT_EQ(m.barCount, c.barCount);
    EXPECT_EQ(m.warnings, c.warnings);
    int notes = 0;
    for (int t = 0; t < 8; ++t)
      for (int u = 0; u < 768; ++u) notes += Unit(m, t, u) != music::kEmptyUnit;
    // Counting every non-empty unit makes any unit beyond the expected list fail the test.
    EXPECT_EQ(notes, static_cast<int>(c.units.size()));
    for (const auto& [track, unit, pitch] : c.units) EXPECT_EQ(Unit(m, track, unit), pitch) << track << " " << unit;
  }
}

TEST(ImportMidi, NineChannelsAndOverlongSongs) {
  Bytes nine;
  // Channels 0 to 10 except index 9, the drums, give ten channels, each with note 60 at tick 0.
  for (int ch = 0; ch < 11; ++ch) {
    if (ch == 9) continue;
    const Bytes on{0, static_cast<std::uint8_t>(0x90 | ch), 60, 100};
    nine.insert(nine.end(), on.begin(), on.end());
  }
  const Bytes end{24, 0xFF, 0x2F, 0};
  nine.insert(nine.end(), end.begin(), end.end());
  const music::MusicImport m = music::ImportMidi(Smf(0, 96, {nine}));
  ASSERT_EQ(m.status, ImportStatus::Ok);
  // Channels 1 to 9 and 11 hold notes (10 is the drums): 1 to 8 become
  // the tracks, 9 and 11 are left out.
  EXPECT_EQ(m.warnings, (std::vector<std::string>{"a record has 8 tracks: channels 9, 11 left out"}));
  // Each of the eight kept channels holds note 60 as 5 at unit 0.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(Unit(m, t, 0), 5) << t;

  // A note at bar 25 is left out; the last kept note's end makes bar 24.
  const int div = 4;  // a sixteenth is one tick
  Bytes late;
  // 0x85 0x7F is a delta of 767, so the first note ends at tick 767, unit 767, and the second
  // starts at 768, one past the last unit of bar 24.
  const Bytes events{0, 0x90, 60, 100, 0x85, 0x7F, 0x80, 60, 0, 1, 0x90, 62, 100, 1, 0x80, 62, 0};  // off at 767, then 768
  late.insert(late.end(), events.begin(), events.end());
  late.insert(late.end(), end.begin(), end.end());
  const music::MusicImport overlong = music::ImportMidi(Smf(0, div, {late}));
  ASSERT_EQ(overlong.status, ImportStatus::Ok);
  EXPECT_EQ(overlong.barCount, 24);
  EXPECT_EQ(overlong.warnings, (std::vector<std::string>{"1 note starting after bar 24 left out"}));
}

// ---- Our own export comes back --------------------------------------------------------

// Any Record with at least one note, no foreign bytes and its tracks 1..k in
// use without a gap: our MIDI export imports back to the same tempo code,
// bar count and unit bytes.
TEST(ImportMidi, OurExportComesBack) {
  // A fixed seed makes the 300 rounds the same on every run.
  std::mt19937 rng(20261213);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const int tracks = 1 + static_cast<int>(rng() % 8);
    const int bars = 1 + static_cast<int>(rng() % 24);
    const int tempo = static_cast<int>(rng() % 19);
    std::vector<music_fixtures::Placed> units;
    for (int t = 0; t < tracks; ++t) {
      // Each track gets one note before its random extras, so tracks 0 to tracks-1 are all in use
      // without a gap, as the round trip requires. Pitches run 0 to 24 and units stay inside the
      // bars.
      units.push_back({t, static_cast<int>(rng() % (bars * 32)), static_cast<std::uint8_t>(rng() % 25)});
      for (int n = static_cast<int>(rng() % 40); n > 0; --n)
        units.push_back({t, static_cast<int>(rng() % (bars * 32)), static_cast<std::uint8_t>(rng() % 25)});
    }
    const ruv::Bytes record = MakeMusicRecord(units, tempo, bars);
    music::Song song;
    ASSERT_EQ(music::ReadSong(record, song), music::SongStatus::Ok);
    std::vector<music::MusicWarning> warnings;
    const music::MusicImport m = music::ImportMidi(music::SongToMidi(song, warnings));
    ASSERT_EQ(m.status, ImportStatus::Ok) << round;
    EXPECT_EQ(m.tempoCode, tempo) << round;
    EXPECT_EQ(m.barCount, bars) << round;
    for (int t = 0; t < 8; ++t)
      for (int u = 0; u < 768; ++u) ASSERT_EQ(Unit(m, t, u), record[ruv::UnitOffset(t, u)]) << round << " " << t << " " << u;
    ++checked;
  }
  // ASSERT failures leave the loop early, so the count shows that all 300 rounds ran to the end.
  EXPECT_EQ(checked, 300);
}

// ---- MML ------------------------------------------------------------------------------

TEST(ImportMml, CompilesAsTonarcsDoes) {
  const char* score = "t112 c d e r f;g1";
  const music::MusicImport m = music::ImportMml(score, "tune.mml");
  ASSERT_EQ(m.status, ImportStatus::Ok);
  mml::MmlReader reader(score);
  auto compiled = std::make_unique<mml::Score>();
  ASSERT_EQ(mml::ReadScore(reader, *compiled), mml::MmlStatus::Ok);
  const ruv::Bytes tonarcs = mml::BuildMusicRecord(*compiled, "tune.mml");
  // The imported body must match tonarcs' record from kHeaderSize on, for the same title.
  EXPECT_TRUE(std::equal(m.body.begin(), m.body.end(), tonarcs.begin() + ruv::kHeaderSize));
  // The warnings read as tonarcs --warn prints them, without the line ends.
  EXPECT_EQ(m.warnings, (std::vector<std::string>{"Warning(L1,C1): tempo 112 is kept as 110",
                                                  "Warning(L1,C12): rest: the record has no rests, the note before it holds on"}));

  // Stored over another Record: its music is the score's, its texts stay.
  ruv::Bytes target = MakeMusicRecord({{5, 3, 9}}, 2, 7);
  ruv::WriteText(target, ruv::kSlotTitle, "mine");
  // StoreImport replaces the target's music with the score's; the title written as mine stays.
  ASSERT_TRUE(music::StoreImport(target, m));
  EXPECT_TRUE(std::equal(target.begin() + ruv::kHeaderSize, target.end(), tonarcs.begin() + ruv::kHeaderSize));
  EXPECT_EQ(ruv::ReadText(target, ruv::kSlotTitle), "mine");

  const music::MusicImport bad = music::ImportMml("c d x", "bad.mml");
  EXPECT_EQ(bad.status, ImportStatus::ScoreError);
  // The message has no trailing newline, and the failed import is refused by StoreImport.
  EXPECT_EQ(bad.message, "Error(L1,C5): bad char");
  EXPECT_FALSE(music::StoreImport(target, bad));
}

}  // namespace
