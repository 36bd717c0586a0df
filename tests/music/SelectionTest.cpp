// Editing by selection: each operation on a small Record built in the test,
// and a seeded property that every change undoes by its reported ranges.
#include "music/Selection.h"

#include <gtest/gtest.h>

#include <random>

#include "MusicFixtures.h"

namespace {

using music::EditStatus;
using music::UnitRange;
using music_fixtures::MakeMusicRecord;

std::uint8_t At(const ruv::Bytes& r, int track, int unit) { return r[ruv::UnitOffset(track, unit)]; }

TEST(Transpose, MovesTheSelectedNotesOrNoneOfThem) {
  ruv::Bytes r = MakeMusicRecord({{0, 8, 10}, {0, 40, 20}, {1, 8, 10}, {2, 9, 3}, {2, 12, 200}}, 4, 2);
  std::vector<music::ByteRange> changes;
  // The range is units 8 up to but not including 40, on the tracks whose bits are set in 0b101:
  // tracks 0 and 2.
  ASSERT_EQ(music::Transpose(r, {8, 40, 0b101}, 2, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 8), 12);
  EXPECT_EQ(At(r, 0, 40), 20) << "outside the range";
  EXPECT_EQ(At(r, 1, 8), 10) << "a track not selected";
  EXPECT_EQ(At(r, 2, 9), 5);
  EXPECT_EQ(At(r, 2, 12), 200) << "a value without a pitch row stays";

  const ruv::Bytes before = r;
  changes.clear();
  // A failing transpose changes neither the record nor changes: the whole selection moves, or none
  // of it does.
  EXPECT_EQ(music::Transpose(r, {0, 64, 0xFF}, 12, changes), EditStatus::OutOfRange) << "20 + 12 leaves 0..24";
  EXPECT_EQ(r, before);
  EXPECT_TRUE(changes.empty());
  // Track 2 unit 9 now holds 5, so a step of -6 fails.
  EXPECT_EQ(music::Transpose(r, {0, 64, 0xFF}, -6, changes), EditStatus::OutOfRange) << "5 - 6 is below 0";
  // A range whose first unit equals its end selects nothing and is refused.
  EXPECT_EQ(music::Transpose(r, {10, 10, 0xFF}, 1, changes), EditStatus::BadRange);
  EXPECT_EQ(r, before);
}

TEST(ClipOperations, CutCopyAndPaste) {
  ruv::Bytes r = MakeMusicRecord({{0, 0, 5}, {0, 4, 7}, {1, 2, 9}}, 4, 1);
  // The clip holds units 0 to 7 of tracks 0 and 1; units[0][4] is track 0 unit 4.
  const music::MusicClip clip = music::CopyUnits(r, {0, 8, 0b11});
  ASSERT_EQ(clip.length, 8);
  EXPECT_EQ(clip.units[0][4], 7);
  std::vector<music::ByteRange> changes;
  ASSERT_EQ(music::ClearUnits(r, {0, 8, 0b11}, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 0), music::kEmptyUnit);
  EXPECT_EQ(At(r, 1, 2), music::kEmptyUnit);
  // Pasted at bar 3: the bytes come across, empties included, and the bar
  // count grows to hold them.
  ASSERT_EQ(music::PasteUnits(r, clip, 64, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 64), 5);
  EXPECT_EQ(At(r, 0, 68), 7);
  EXPECT_EQ(At(r, 1, 66), 9);
  EXPECT_EQ(r[ruv::kOffsetBarCount], 3);
  // Near the end: what would pass unit 767 is left out.
  ASSERT_EQ(music::PasteUnits(r, clip, 764, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 764), 5);
  // Unit 764 lies in bar 24 (764 / 32 = 23.9), so the bar count goes to 24; only units 764 to 767
  // are written.
  EXPECT_EQ(r[ruv::kOffsetBarCount], 24);
  // An empty clip has nothing to paste and is refused.
  EXPECT_EQ(music::PasteUnits(r, music::MusicClip{}, 0, changes), EditStatus::BadRange);
}

TEST(Bars, InsertAndDeleteMoveTheLaterUnits) {
  ruv::Bytes r = MakeMusicRecord({{0, 0, 5}, {0, 40, 7}, {1, 40, 9}, {0, 760, 3}}, 4, 24);
  std::vector<music::ByteRange> changes;
  // Bar index 1 covers units 32 to 63; inserting it on track 0 alone moves that track's units from
  // 32 onward up by 32.
  ASSERT_EQ(music::InsertBar(r, 1, 0b01, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 0), 5);
  EXPECT_EQ(At(r, 0, 40), music::kEmptyUnit);
  EXPECT_EQ(At(r, 0, 72), 7) << "a bar on";
  EXPECT_EQ(At(r, 1, 40), 9) << "a track not chosen stays";
  EXPECT_EQ(r[ruv::kOffsetBarCount], 24) << "held to 24";
  // Unit 760 would move to 792, past unit 767, so the 3 is dropped.
  for (int u = 736; u < 768; ++u) EXPECT_NE(At(r, 0, u), 3) << "pushed past bar 24: lost";

  // Deleting bar 1 pulls the units back by 32, empties the freed last bar and lowers the bar count
  // by one.
  ASSERT_EQ(music::DeleteBar(r, 1, 0b01, changes), EditStatus::Ok);
  EXPECT_EQ(At(r, 0, 40), 7);
  for (int u = 736; u < 768; ++u) EXPECT_EQ(At(r, 0, u), music::kEmptyUnit) << "the last bar is emptied";
  EXPECT_EQ(r[ruv::kOffsetBarCount], 23);
  // Bar index 24 is past the last bar and is refused.
  EXPECT_EQ(music::DeleteBar(r, 24, 0xFF, changes), EditStatus::BadRange);
}

// Random selection edits: applying their changes backwards gives back the
// image before each, so every edit undoes exactly.
TEST(SelectionProperty, EveryEditUndoesByItsRanges) {
  std::mt19937 rng(7);
  std::vector<music_fixtures::Placed> notes;
  for (int n = 0; n < 300; ++n)
    notes.push_back({static_cast<int>(rng() % 8), static_cast<int>(rng() % 768), static_cast<std::uint8_t>(rng() % 25)});
  ruv::Bytes r = MakeMusicRecord(notes, 4, 24);
  int changed = 0;
  for (int step = 0; step < 400; ++step) {
    const ruv::Bytes before = r;
    std::vector<music::ByteRange> changes;
    const int first = static_cast<int>(rng() % 768);
    // The end can pass unit 768 and the track mask can be 0, so some edits fail or change nothing;
    // a failed edit must leave the record as it was.
    const UnitRange range{first, first + 1 + static_cast<int>(rng() % 100), static_cast<std::uint8_t>(rng() % 256)};
    EditStatus s = EditStatus::Ok;
    switch (rng() % 5) {
      case 0: s = music::Transpose(r, range, static_cast<int>(rng() % 25) - 12, changes); break;
      case 1: s = music::ClearUnits(r, range, changes); break;
      // The clip is copied from the current record and pasted at a random start, so source and
      // target may overlap.
      case 2: s = music::PasteUnits(r, music::CopyUnits(r, range), static_cast<int>(rng() % 768), changes); break;
      case 3: s = music::InsertBar(r, static_cast<int>(rng() % 24), range.tracks, changes); break;
      case 4: s = music::DeleteBar(r, static_cast<int>(rng() % 24), range.tracks, changes); break;
    }
    if (s != EditStatus::Ok) {
      ASSERT_EQ(r, before) << step;
      continue;
    }
    changed += !changes.empty();
    ruv::Bytes undone = r;
    // Passing true applies the recorded ranges backwards; the result must equal the image from
    // before the edit.
    music::ApplyRanges(undone, changes, true);
    ASSERT_EQ(undone, before) << step;
  }
  // More than 100 edits must actually change something, so the undo check is not met only by empty
  // edits.
  EXPECT_GT(changed, 100);
}

}  // namespace
