// The record's undo history without a window: edits as changed byte ranges,
// merging runs of typing, the saved state, and what a new edit drops.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "editing/EditHistory.h"

namespace {

using kelvane::EditHistory;
using Image = std::vector<std::uint8_t>;

// Changes image in place and records it as one edit.
void Apply(EditHistory& history, Image& image, const char* name, int mergeKey, std::size_t at, const Image& bytes) {
  // The copy is taken before the change so Record gets both images to compare.
  const Image before = image;
  // Edits must fit in the image; in the random test at < 250 and length ≤ 6, so the last byte
  // written is at most 255 of 256.
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  history.Record(name, mergeKey, before, image);
}

TEST(DiffImages, GivesTheChangedRangesWithCloseOnesJoined) {
  Image before(64, 0);
  Image after = before;
  // Bytes 3 and 5 come back as one range at 3 whose before and after include the equal byte 4
  // between them.
  after[3] = 1;
  after[5] = 2;    // 1 equal byte after 3: joined
  after[40] = 3;   // far away: a range of its own
  after[63] = 4;   // the last byte
  const auto changes = kelvane::DiffImages(before, after);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].offset, 3u);
  EXPECT_EQ(changes[0].after, (Image{1, 0, 2}));
  EXPECT_EQ(changes[0].before, (Image{0, 0, 0}));
  EXPECT_EQ(changes[1].offset, 40u);
  EXPECT_EQ(changes[2].offset, 63u);
  EXPECT_EQ(changes[2].after, Image{4});
  // Identical images give no ranges.
  EXPECT_TRUE(kelvane::DiffImages(before, before).empty());
}

TEST(EditHistory, UndoAndRedoPutBackEachEditsBytes) {
  EditHistory history;
  Image image(32, 7);
  const Image opened = image;
  EXPECT_FALSE(history.CanUndo());
  Apply(history, image, "Title", 0, 2, {1, 2, 3});
  const Image afterTitle = image;
  Apply(history, image, "Brand", 0, 20, {9});
  EXPECT_EQ(history.UndoName(), "Brand");
  EXPECT_FALSE(history.AtSaved());

  ASSERT_TRUE(history.Undo(image));
  EXPECT_EQ(image, afterTitle);
  EXPECT_EQ(history.UndoName(), "Title");
  EXPECT_EQ(history.RedoName(), "Brand");
  ASSERT_TRUE(history.Undo(image));
  EXPECT_EQ(image, opened);
  // A fresh history counts the image it started from as saved, so undoing every edit returns to
  // the saved state.
  EXPECT_TRUE(history.AtSaved());
  // Undo with nothing left returns false.
  EXPECT_FALSE(history.Undo(image));

  ASSERT_TRUE(history.Redo(image));
  ASSERT_TRUE(history.Redo(image));
  EXPECT_EQ(image[20], 9);
  EXPECT_FALSE(history.Redo(image));
}

TEST(EditHistory, AChangeThatChangesNothingIsNotAStep) {
  EditHistory history;
  Image image(8, 1);
  // Writing 1 over a 1 makes before equal after, so no step is recorded.
  Apply(history, image, "Brand", 0, 0, {1});
  EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, TypingMergesUntilTheRunIsClosed) {
  EditHistory history;
  Image image(16, 0);
  Apply(history, image, "Title", 1, 0, {'a'});
  Apply(history, image, "Title", 1, 1, {'b'});
  Apply(history, image, "Title", 1, 2, {'c'});
  // a, b and c share key 1 and follow one another, so they form one step.
  EXPECT_EQ(history.UndoCount(), 1u);
  // Another field starts a step of its own, and so does the title after it.
  Apply(history, image, "Author", 2, 8, {'x'});
  Apply(history, image, "Title", 1, 3, {'d'});
  // Author (key 2) is a new step, and Title after it does not join the earlier Title run: 3 steps.
  EXPECT_EQ(history.UndoCount(), 3u);
  history.CloseMerge();
  Apply(history, image, "Title", 1, 4, {'e'});
  EXPECT_EQ(history.UndoCount(), 4u);
  // Key 0 never merges.
  Apply(history, image, "Brand", 0, 12, {1});
  Apply(history, image, "Brand", 0, 12, {2});
  // 'e' after CloseMerge makes 4, and the two key-0 edits add one step each: 6.
  EXPECT_EQ(history.UndoCount(), 6u);

  Image expected(16, 0);
  // Six undos bring back all zeros, so each merged step puts back all the bytes its run changed.
  for (std::size_t i = 0; i < 6; ++i) history.Undo(image);
  EXPECT_EQ(image, expected);
}

TEST(EditHistory, TypingBackToWhereTheRunBeganLeavesNoStep) {
  EditHistory history;
  Image image(8, 0);
  Apply(history, image, "Title", 1, 0, {'a'});
  // The run writes 'a' then 0 at the same byte, so its merged net change is empty and the step is
  // dropped.
  Apply(history, image, "Title", 1, 0, {0});
  EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, ANewEditDropsWhatCouldBeRedone) {
  EditHistory history;
  Image image(8, 0);
  Apply(history, image, "A", 0, 0, {1});
  Apply(history, image, "B", 0, 1, {2});
  history.Undo(image);
  EXPECT_TRUE(history.CanRedo());
  Apply(history, image, "C", 0, 2, {3});
  EXPECT_FALSE(history.CanRedo());
  // Undoing B put byte 1 back to 0; C then writes byte 2 and leaves B unreachable.
  EXPECT_EQ(image, (Image{1, 0, 3, 0, 0, 0, 0, 0}));
}

TEST(EditHistory, SavedStateIsFoundAgainByUndoAndRedo) {
  EditHistory history;
  Image image(8, 0);
  Apply(history, image, "A", 1, 0, {1});
  history.MarkSaved();
  EXPECT_TRUE(history.AtSaved());
  // Typing on after a save is a new step, so undo can reach the saved state.
  Apply(history, image, "A", 1, 1, {2});
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_FALSE(history.AtSaved());
  history.Undo(image);
  EXPECT_TRUE(history.AtSaved());
  history.Undo(image);
  EXPECT_FALSE(history.AtSaved());
  history.Redo(image);
  EXPECT_TRUE(history.AtSaved());
  // A new edit after undoing past the save makes the saved state unreachable.
  history.Undo(image);
  // The last undo went back before A; recording B drops both redo steps, so the saved image after
  // A can no longer be reached.
  Apply(history, image, "B", 0, 5, {5});
  history.Undo(image);
  EXPECT_FALSE(history.AtSaved());
  // Clear drops every step and marks the current image as saved.
  history.Clear();
  EXPECT_TRUE(history.AtSaved());
  EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, AnEditThatWouldReachPastTheImageIsRefused) {
  EditHistory history;
  Image image(8, 0);
  Apply(history, image, "A", 0, 6, {1, 2});
  Image shorter(4, 0);
  // The step covers bytes 6..7, beyond a 4-byte image, so Undo refuses it and leaves the image
  // unchanged.
  EXPECT_FALSE(history.Undo(shorter));
  EXPECT_EQ(shorter, Image(4, 0));
  // The refused undo did not use up the step: it still undoes on the full image.
  EXPECT_TRUE(history.Undo(image));
}

TEST(EditHistory, RandomEditsUndoToTheStartAndRedoToTheEnd) {
  // A fixed seed replays the same edits on every run.
  std::mt19937 random(12);
  for (int round = 0; round < 50; ++round) {
    EditHistory history;
    Image image(256);
    for (auto& b : image) b = static_cast<std::uint8_t>(random());
    const Image start = image;
    const int edits = 1 + static_cast<int>(random() % 30);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % 250;
      Image bytes(1 + random() % 6);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      // About one edit in five closes the run, and keys 0..2 mix merging and non-merging edits.
      if (random() % 5 == 0) history.CloseMerge();
      Apply(history, image, "E", static_cast<int>(random() % 3), at, bytes);
    }
    const Image end = image;
    // Undo returns false once no step is left, which ends the loop at the start image.
    while (history.Undo(image)) {
    }
    ASSERT_EQ(image, start) << round;
    while (history.Redo(image)) {
    }
    ASSERT_EQ(image, end) << round;
  }
}

}  // namespace
