/*
 * Checks SongToMidi by building a Song from a record, writing it as a Standard MIDI File and
 * reading that back with the fixture parser. The cases cover the header, tempo and time signature,
 * track names and programs, note keys and tick times, values with no pitch, notes past the song's
 * end, and a seeded random sweep. The expected figures fix one unit at 120 ticks with 480 ticks a
 * quarter, 32 units to a bar, key 55 plus the unit value, and the song's track index as the MIDI
 * channel.
 */
#include "music/MidiWriter.h"

#include <gtest/gtest.h>

#include <random>

#include "MusicFixtures.h"
#include "music/Synth.h"

namespace {

using music_fixtures::MakeMusicRecord;
using music_fixtures::ReadMidi;

// Uses EXPECT rather than ASSERT so the helper can still return; a failed read is recorded and the
// test goes on with whatever ReadSong left in song.
music::Song SongOf(const ruv::Bytes& record) {
  music::Song song;
  EXPECT_EQ(music::ReadSong(record, song), music::SongStatus::Ok);
  return song;
}

TEST(SongToMidi, HeaderTempoAndNotes) {
  // Tempo code 6 = 120 beats a minute = 500000 microseconds a quarter.
  const music::Song song = SongOf(MakeMusicRecord({{0, 0, 5}, {0, 4, 7}, {2, 8, 24}}, 6, 2));
  std::vector<music::MusicWarning> warnings;
  const music_fixtures::MidiFile f = ReadMidi(music::SongToMidi(song, warnings));
  ASSERT_TRUE(f.ok);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(f.format, 1);
  EXPECT_EQ(f.trackCount, 3);  // tempo track and the two busy tracks
  EXPECT_EQ(f.division, 480);
  EXPECT_EQ(f.usPerQuarter, 500000u);
  // Numerator 8 over denominator power 2 is 8/4: eight quarters a bar, the same as 32 units of 120
  // ticks (3840 ticks).
  EXPECT_EQ(f.numerator, 8);
  EXPECT_EQ(f.denominatorPower, 2);
  EXPECT_EQ(f.names[1], "Track 1");
  EXPECT_EQ(f.names[2], "Track 3");
  // A General MIDI player plays each track with an instrument near its
  // wave, never the default piano.
  EXPECT_EQ(f.programs[0], -1) << "the tempo track plays nothing";
  EXPECT_EQ(f.programs[1], music::MidiProgram(music::kTrackWaves[0]));
  EXPECT_EQ(f.programs[2], music::MidiProgram(music::kTrackWaves[2]));
  EXPECT_EQ(f.programs[1], 80);  // Lead 1 (square)
  EXPECT_EQ(f.programs[2], 79);  // Ocarina, for the triangle
  // Every track ends at the song's end: 2 bars of 32 units at 120 ticks each, 64 * 120 = 7680.
  for (std::uint32_t end : f.trackEnds) EXPECT_EQ(end, 64u * 120u);
  ASSERT_EQ(f.notes.size(), 3u);
  struct Expected {
    int track, channel, key;
    std::uint32_t on, off;
  } expected[] = {{1, 0, 60, 0, 480}, {1, 0, 62, 480, 7680}, {2, 2, 79, 960, 7680}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.notes[i].track, expected[i].track);
    EXPECT_EQ(f.notes[i].channel, expected[i].channel);
    EXPECT_EQ(f.notes[i].key, expected[i].key);
    EXPECT_EQ(f.notes[i].on, expected[i].on);
    EXPECT_EQ(f.notes[i].off, expected[i].off);
  }
}

TEST(SongToMidi, EmptySongHasOnlyTheTempoTrack) {
  std::vector<music::MusicWarning> warnings;
  const auto f = ReadMidi(music::SongToMidi(SongOf(MakeMusicRecord({}, 4, 3)), warnings));
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.trackCount, 1);
  // Tempo code 4 gives 600000 microseconds a quarter, which is 100 beats a minute; 3 bars end at
  // 96 units * 120 = 11520 ticks.
  EXPECT_EQ(f.usPerQuarter, 600000u);
  EXPECT_EQ(f.trackEnds.at(0), 96u * 120u);
}

TEST(SongToMidi, SkipsForeignValuesAndNotesPastTheEnd) {
  // With one bar the song ends at unit 32, so the note at unit 40 is dropped; 99 is no pitch, so
  // it makes no note but still closes the note from unit 0. Two warnings come back.
  const music::Song song = SongOf(MakeMusicRecord({{7, 0, 5}, {7, 2, 99}, {7, 40, 5}}, 4, 1));
  std::vector<music::MusicWarning> warnings;
  const auto f = ReadMidi(music::SongToMidi(song, warnings));
  ASSERT_TRUE(f.ok);
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_EQ(f.notes[0].channel, 7);
  EXPECT_EQ(f.notes[0].off, 2u * 120u);  // the foreign value still ends it
  EXPECT_EQ(warnings.size(), 2u);
}

// Every sounding note of random songs comes back with its key, channel and
// times; nothing else does.
TEST(SongToMidi, RandomSongsReadBack) {
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    std::vector<music_fixtures::Placed> units;
    // Up to 199 units per song; about one in eight is a value from 25 to 254 with no pitch, the
    // rest are pitches 0 to 24. Tempo codes run 0 to 255 and bar counts 0 to 29.
    for (int n = static_cast<int>(rng() % 200); n > 0; --n)
      units.push_back({static_cast<int>(rng() % 8), static_cast<int>(rng() % 768),
                       static_cast<std::uint8_t>(rng() % 8 == 0 ? 25 + rng() % 230 : rng() % 25)});
    const music::Song song = SongOf(MakeMusicRecord(units, static_cast<int>(rng() % 256), static_cast<int>(rng() % 30)));
    std::vector<music::MusicWarning> warnings;
    const auto f = ReadMidi(music::SongToMidi(song, warnings));
    ASSERT_TRUE(f.ok);
    std::vector<music_fixtures::MidiNote> expected;
    // File track 0 is the tempo track, so the first song track with a sounding note becomes file
    // track 1, and tracks with none get no file track.
    int fileTrack = 0;
    for (int t = 0; t < 8; ++t) {
      bool any = false;
      for (const music::Note& n : song.tracks[static_cast<std::size_t>(t)]) any = any || n.Sounds();
      if (!any) continue;
      ++fileTrack;
      for (const music::Note& n : song.tracks[static_cast<std::size_t>(t)])
        if (n.Sounds())
          expected.push_back({fileTrack, t, 55 + n.value, static_cast<std::uint32_t>(n.start * 120),
                              static_cast<std::uint32_t>((n.start + n.length) * 120)});
    }
    ASSERT_EQ(f.trackCount, fileTrack + 1);
    ASSERT_EQ(f.notes.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(f.notes[k].track, expected[k].track);
      ASSERT_EQ(f.notes[k].channel, expected[k].channel);
      ASSERT_EQ(f.notes[k].key, expected[k].key);
      ASSERT_EQ(f.notes[k].on, expected[k].on);
      ASSERT_EQ(f.notes[k].off, expected[k].off);
    }
    // The tempo meta holds a whole number of microseconds, so it may differ from 60e6 / Tempo() by
    // up to half a microsecond of rounding.
    ASSERT_NEAR(f.usPerQuarter, 60e6 / song.Tempo(), 0.5);
  }
}

}  // namespace
