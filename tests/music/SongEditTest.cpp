/*
 * Exercises the music record editors on images built by MakeMusicRecord, whose arguments are the
 * placed units, the tempo code and the bar count. PlaceNote, RemoveNote, SetTempoCode and
 * SetBarCount write into the image in place. For each change they append a ByteRange (offset,
 * bytes before, bytes after) to a list the caller owns. ApplyRanges writes such a list back, with
 * the before bytes when its flag is true and with the after bytes when it is false. The tests pin
 * the bytes written, check that refused calls leave image and list alone, and check that a random
 * history undone newest first gives back the start.
 */
#include "music/SongEdit.h"

#include <gtest/gtest.h>

#include <random>

#include "MusicFixtures.h"
#include "ruv/RecordCheck.h"

namespace {

using music::ByteRange;
using music::EditStatus;
using music_fixtures::MakeMusicRecord;

TEST(PlaceNote, WritesOneUnitByteAndReportsIt) {
  ruv::Bytes image = MakeMusicRecord({});
  std::vector<ByteRange> changes;
  ASSERT_EQ(music::PlaceNote(image, 3, 33, 17, changes), EditStatus::Ok);
  // The test reckons a unit's byte as 263, plus 276 per bar, plus 32 per track, plus the unit
  // within its bar. Unit 33 is bar 1, position 1, so track 3 gives 263 + 276 + 96 + 1 = 636.
  const std::size_t offset = 263 + 276 * 1 + 32 * 3 + 1;
  EXPECT_EQ(image[offset], 17);
  // Bar 2 was past the single bar, so the bar count follows the note.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].offset, offset);
  // An empty unit holds 0xFF, and the note's change comes first in the list, the bar count's
  // second.
  EXPECT_EQ(changes[0].before, ruv::Bytes{0xFF});
  EXPECT_EQ(changes[0].after, ruv::Bytes{17});
  // Byte 258 holds the bar count; it grows from 1 to 2 because unit 33 lies in the second bar.
  EXPECT_EQ(changes[1].offset, 258u);
  EXPECT_EQ(changes[1].before, ruv::Bytes{1});
  EXPECT_EQ(changes[1].after, ruv::Bytes{2});
  music::Song song;
  ASSERT_EQ(music::ReadSong(image, song), music::SongStatus::Ok);
  ASSERT_EQ(song.tracks[3].size(), 1u);
  // The note runs from unit 33 to the end of bar 2 at unit 64, a length of 31.
  EXPECT_EQ(song.tracks[3][0].length, 31);
}

TEST(PlaceNote, SameValueChangesNothing) {
  ruv::Bytes image = MakeMusicRecord({{0, 4, 9}});
  std::vector<ByteRange> changes;
  // Unit 4 of track 0 already holds 9 and lies in the first bar, so neither the unit nor the bar
  // count changes and no range is reported.
  ASSERT_EQ(music::PlaceNote(image, 0, 4, 9, changes), EditStatus::Ok);
  EXPECT_TRUE(changes.empty());
}

// Bounds from the cases: tracks 0 to 7, units 0 to 767, pitches 0 to 24; 255, the empty marker, is
// refused as a pitch.
TEST(EditStatus, BadArgumentsWriteNothing) {
  struct Case {
    const char* name;
    int track, unit, pitch;
    EditStatus expected;
  } cases[] = {
      {"TrackBelow", -1, 0, 5, EditStatus::BadTrack},  {"TrackAbove", 8, 0, 5, EditStatus::BadTrack},
      {"UnitBelow", 0, -1, 5, EditStatus::BadUnit},    {"UnitAbove", 0, 768, 5, EditStatus::BadUnit},
      {"PitchBelow", 0, 0, -1, EditStatus::BadPitch},  {"PitchAbove", 0, 0, 25, EditStatus::BadPitch},
      {"Empty marker", 0, 0, 255, EditStatus::BadPitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeMusicRecord({});
    const ruv::Bytes before = image;
    std::vector<ByteRange> changes;
    EXPECT_EQ(music::PlaceNote(image, c.track, c.unit, c.pitch, changes), c.expected);
    // RemoveNote takes no pitch, so the pitch cases only go to PlaceNote.
    if (c.expected != EditStatus::BadPitch) {
      EXPECT_EQ(music::RemoveNote(image, c.track, c.unit, changes), c.expected);
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(image, before);
  }
  ruv::Bytes image = MakeMusicRecord({});
  std::vector<ByteRange> changes;
  // Tempo codes run 0 to 18 and bar counts 1 to 24.
  EXPECT_EQ(music::SetTempoCode(image, 19, changes), EditStatus::BadTempoCode);
  EXPECT_EQ(music::SetTempoCode(image, -1, changes), EditStatus::BadTempoCode);
  EXPECT_EQ(music::SetBarCount(image, 0, changes), EditStatus::BadBarCount);
  EXPECT_EQ(music::SetBarCount(image, 25, changes), EditStatus::BadBarCount);
  // One byte under a full 8192-byte record.
  ruv::Bytes shortImage(8191, 0);
  EXPECT_EQ(music::PlaceNote(shortImage, 0, 0, 5, changes), EditStatus::TooShort);
  image[ruv::kOffsetType] = 0;
  EXPECT_EQ(music::RemoveNote(image, 0, 0, changes), EditStatus::NotRecordType);
  // The same list served every refused call above and must still be empty.
  EXPECT_TRUE(changes.empty());
}

TEST(RemoveNote, ClearsForeignValuesToo) {
  ruv::Bytes image = MakeMusicRecord({{5, 10, 130}}, 4, 1);
  std::vector<ByteRange> changes;
  // Value 130 is no pitch, yet RemoveNote clears it and reports 130 as the old byte.
  ASSERT_EQ(music::RemoveNote(image, 5, 10, changes), EditStatus::Ok);
  EXPECT_EQ(image[ruv::UnitOffset(5, 10)], 0xFF);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].before, ruv::Bytes{130});
}

TEST(SongEdit, TempoAndBarCount) {
  ruv::Bytes image = MakeMusicRecord({});
  std::vector<ByteRange> changes;
  ASSERT_EQ(music::SetTempoCode(image, 18, changes), EditStatus::Ok);
  ASSERT_EQ(music::SetBarCount(image, 24, changes), EditStatus::Ok);
  EXPECT_EQ(image[257], 18);
  EXPECT_EQ(image[258], 24);
  EXPECT_EQ(changes.size(), 2u);
}

// Random edits, undone in reverse, give back the starting bytes; redone,
// the edited bytes; and a resealed edited record passes the open checks.
TEST(SongEdit, RandomEditsUndoRedoAndStayValid) {
  std::mt19937 rng(13);
  int placedPastEnd = 0;
  for (int round = 0; round < 300; ++round) {
    // Random tempo code 0 to 18 and bar count 1 to 24, the ranges the setters accept.
    ruv::Bytes image = MakeMusicRecord({}, static_cast<int>(rng() % 19), 1 + static_cast<int>(rng() % 24));
    const ruv::Bytes start = image;
    std::vector<std::vector<ByteRange>> edits;
    for (int i = 0; i < 40; ++i) {
      std::vector<ByteRange> changes;
      const int track = static_cast<int>(rng() % 8), unit = static_cast<int>(rng() % 768);
      // Bar count before this edit, to see whether the note grows the song.
      const int bars = image[258];
      if (rng() % 3) {
        ASSERT_EQ(music::PlaceNote(image, track, unit, static_cast<int>(rng() % 25), changes), EditStatus::Ok);
        // unit / 32 + 1 is the bar counted from one: unit 700 is bar 22, so a song of fewer bars
        // must now have 22.
        if (unit / 32 + 1 > bars) {
          ++placedPastEnd;
          ASSERT_EQ(image[258], unit / 32 + 1);
        }
      } else {
        ASSERT_EQ(music::RemoveNote(image, track, unit, changes), EditStatus::Ok);
      }
      // Every reported range must be a real change, with before and after of the same length.
      for (const ByteRange& r : changes) {
        ASSERT_EQ(r.before.size(), r.after.size());
        ASSERT_NE(r.before, r.after);
      }
      edits.push_back(std::move(changes));
    }
    const ruv::Bytes edited = image;
    // Undo walks the edits newest first; true writes each range's before bytes.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) music::ApplyRanges(image, *it, true);
    ASSERT_EQ(image, start);
    for (const auto& e : edits) music::ApplyRanges(image, e, false);
    ASSERT_EQ(image, edited);
    // The edits leave the seal as it was, so the record is stamped and sealed again before the
    // open checks.
    ruv::StampAndSealRecord(image, ruv::kTypeRecord);
    ASSERT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
  }
  // The bar growth branch must have run at least once over the 300 rounds.
  EXPECT_GT(placedPastEnd, 0);
}

TEST(ApplyRanges, SkipsRangesOutsideTheImage) {
  ruv::Bytes image(10, 0);
  // The first range fits at bytes 8 and 9; the second would need byte 10; the third's offset is
  // the largest size_t, where offset plus length wraps.
  const std::vector<ByteRange> ranges = {{8, {0, 0}, {1, 1}}, {9, {0, 0}, {2, 2}}, {~std::size_t{0}, {0}, {3}}};
  music::ApplyRanges(image, ranges, false);
  EXPECT_EQ(image[8], 1);
  // Byte 9 keeps the first range's 1: a range that does not fit is skipped whole, not written in
  // part.
  EXPECT_EQ(image[9], 1);
}

}  // namespace
