/*
 * Checks how ReadSong turns a record image into a Song: one note list per track, each note with
 * its start unit, length and stored value, plus the stored tempo code and bar count and the Tempo,
 * Bars and EndUnit derived from them. A note lasts until the next stored value on its track or the
 * end of the last bar, whichever comes first, and only pitches 0 to 24 before the end sound.
 * Refused images leave the Song as it was. The pitch helpers and the warning texts are checked
 * last.
 */
#include "music/Song.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MusicFixtures.h"

namespace {

using music::Note;
using music_fixtures::MakeMusicRecord;
using music_fixtures::Placed;

// One table row: the units placed, the bar count, the track to read and the notes expected on it.
struct NoteCase {
  const char* name;
  std::vector<Placed> units;
  int barCount;
  int track;
  std::vector<Note> expected;  // of that track
};

// In NoteRunsThroughEmptyBars, 3 bars end at unit 96, so a note at 3 lasts 93. With 2 bars the end
// is 64, so the note at 20 lasts 44 and the one at 70, past the end, lasts 0. Bar counts are held
// to 1 to 24, so 99 ends at 768 and a note at 700 lasts 68.
const NoteCase kNoteCases[] = {
    {"LoneNoteFillsTheBar", {{0, 0, 5}}, 1, 0, {{0, 32, 5}}},
    {"NextStartEndsANote", {{0, 0, 5}, {0, 8, 7}}, 1, 0, {{0, 8, 5}, {8, 24, 7}}},
    {"NoteRunsThroughEmptyBars", {{1, 3, 24}}, 3, 1, {{3, 93, 24}}},
    {"LastBarEndsANoteBeforeTheNextStart", {{0, 20, 0}, {0, 70, 9}}, 2, 0, {{20, 44, 0}, {70, 0, 9}}},
    {"ForeignValueEndsTheNoteBefore", {{2, 0, 12}, {2, 4, 200}}, 1, 2, {{0, 4, 12}, {4, 28, 200}}},
    {"UpperTrackIsRead", {{7, 767, 16}}, 24, 7, {{767, 1, 16}}},
    {"BarCountZeroPlaysAsOne", {{0, 0, 5}}, 0, 0, {{0, 32, 5}}},
    {"BarCountAbove24PlaysAs24", {{0, 700, 5}}, 99, 0, {{700, 68, 5}}},
    {"NoteOnLastUnit", {{3, 31, 1}}, 1, 3, {{31, 1, 1}}},
};

TEST(ReadSong, NoteLengthsFollowTheNextStartOrTheLastBar) {
  for (const NoteCase& c : kNoteCases) {
    SCOPED_TRACE(c.name);
    music::Song song;
    ASSERT_EQ(music::ReadSong(MakeMusicRecord(c.units, 4, c.barCount), song), music::SongStatus::Ok);
    const auto& notes = song.tracks[static_cast<std::size_t>(c.track)];
    ASSERT_EQ(notes.size(), c.expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].start, c.expected[i].start) << i;
      EXPECT_EQ(notes[i].length, c.expected[i].length) << i;
      EXPECT_EQ(notes[i].value, c.expected[i].value) << i;
    }
    // Tracks that no placed unit touches must come back empty.
    for (int t = 0; t < music::kTrackCount; ++t)
      if (t != c.track) {
        bool other = false;
        for (const Placed& p : c.units) other = other || p.track == t;
        if (!other) {
          EXPECT_TRUE(song.tracks[static_cast<std::size_t>(t)].empty()) << t;
        }
      }
  }
}

TEST(ReadSong, TempoAndBarCountAsStored) {
  music::Song song;
  ASSERT_EQ(music::ReadSong(MakeMusicRecord({}, 18, 7), song), music::SongStatus::Ok);
  EXPECT_EQ(song.tempoCode, 18);
  // Both tempo expectations fit 60 + 10 per code step: 18 gives 240 and 255 gives 2610.
  EXPECT_EQ(song.Tempo(), 240);
  EXPECT_EQ(song.barCount, 7);
  EXPECT_EQ(song.Bars(), 7);
  // Seven bars of 32 units.
  EXPECT_EQ(song.EndUnit(), 224);
  // Code 255 and bar count 0 lie outside what the setters accept, yet ReadSong keeps them; Bars()
  // reads 0 as 1.
  ASSERT_EQ(music::ReadSong(MakeMusicRecord({}, 255, 0), song), music::SongStatus::Ok);
  EXPECT_EQ(song.Tempo(), 2610);
  EXPECT_EQ(song.Bars(), 1);
}

TEST(ReadSong, SoundsOnlyForInRangeNotesBeforeTheEnd) {
  music::Song song;
  // The note at unit 40 is past the one-bar end at unit 32, so it is in range but silent.
  ASSERT_EQ(music::ReadSong(MakeMusicRecord({{0, 0, 24}, {0, 1, 25}, {0, 2, 254}, {0, 40, 3}}, 4, 1), song),
            music::SongStatus::Ok);
  const auto& n = song.tracks[0];
  ASSERT_EQ(n.size(), 4u);
  EXPECT_TRUE(n[0].Sounds());
  EXPECT_FALSE(n[1].InRange());
  EXPECT_FALSE(n[1].Sounds());
  EXPECT_FALSE(n[2].Sounds());
  EXPECT_TRUE(n[3].InRange());
  EXPECT_FALSE(n[3].Sounds());
}

TEST(ReadSong, RefusesWhatIsNoRecordAndLeavesSongAlone) {
  music::Song song;
  song.tempoCode = 11;
  ruv::Bytes image = MakeMusicRecord({{0, 0, 5}});
  // One byte short of a full record.
  ruv::Bytes cut(image.begin(), image.end() - 1);
  EXPECT_EQ(music::ReadSong(cut, song), music::SongStatus::TooShort);
  EXPECT_EQ(music::ReadSong({}, song), music::SongStatus::TooShort);
  image[ruv::kOffsetType] = ruv::kTypeManga;
  EXPECT_EQ(music::ReadSong(image, song), music::SongStatus::NotRecordType);
  // The refused reads did not touch the Song.
  EXPECT_EQ(song.tempoCode, 11);
  // A longer image (bytes past the record) reads as its first 8192.
  ruv::Bytes longer = MakeMusicRecord({{0, 0, 5}});
  longer.resize(9000, 0x42);
  EXPECT_EQ(music::ReadSong(longer, song), music::SongStatus::Ok);
  EXPECT_EQ(song.tracks[0].size(), 1u);
}

TEST(Pitch, MidiNotesNamesAndFrequencies) {
  struct Case {
    int pitch;
    int midi;
    const char* name;
    double hz;
  } cases[] = {{0, 55, "G3", 196.00}, {5, 60, "C4", 261.63}, {14, 69, "A4", 440.0}, {23, 78, "F#5", 739.99},
               {24, 79, "G5", 783.99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    // The expected MIDI numbers are pitch + 55, and the frequencies follow equal temperament with
    // A4, pitch 14, at 440 Hz.
    EXPECT_EQ(music::MidiNote(c.pitch), c.midi);
    EXPECT_EQ(music::PitchName(c.pitch), c.name);
    EXPECT_NEAR(music::PitchFrequency(c.pitch), c.hz, 0.01);
  }
  EXPECT_EQ(music::PitchName(25), "?");
  EXPECT_EQ(music::PitchName(-1), "?");
}

TEST(MusicWarning, EveryCauseHasItsOwnText) {
  std::vector<std::string> seen;
  for (int w = 0; w <= static_cast<int>(music::MusicWarning::OtherMusicBytesDiffer); ++w) {
    const std::string text = music::MusicWarningText(static_cast<music::MusicWarning>(w));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("*/"), std::string::npos);  // it goes inside MML comments
    // No two warnings may share a text.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), text), seen.end());
    seen.push_back(text);
  }
}

}  // namespace
