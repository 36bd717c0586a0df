// Undo and redo for a fixed-layout record image, with no toolkit: an edit is
// the byte ranges it changed, with their bytes before and after, so undoing
// puts the old bytes back and redoing the new ones. The image never changes
// size while a history runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

struct ByteChange {
  std::size_t offset = 0;
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;  // as long as before
};

// A run of bytes of the image.
struct ByteSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct Edit {
  std::string name;  // what the user did: "Title", "Load Background"
  int mergeKey = 0;  // edits with the same non-zero key may merge into one step
  std::uint64_t id = 0;
  std::vector<ByteChange> changes;
};

// The runs of bytes where before and after differ, joined as DiffImages
// joins them. The two spans must have the same size.
std::vector<ByteSpan> ChangedSpans(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

// The ranges where before and after differ, with their bytes; runs closer
// than a few bytes are joined so a text change is one range. The two spans
// must have the same size.
std::vector<ByteChange> DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

class EditHistory {
 public:
  // Records what changed from before to after (the same image just before
  // and just after one change). Nothing is recorded when no byte changed.
  // An edit whose merge key is that of the last edit, while merging is
  // open, joins it: undoing it then goes back to before the first of them.
  // A new edit drops everything that could be redone. Returns true when the
  // history changed.
  bool Record(std::string name, int mergeKey, std::span<const std::uint8_t> before,
              std::span<const std::uint8_t> after);

  // Ends the current run of merging edits (a field lost focus, a save).
  void CloseMerge() { mergeOpen_ = false; }

  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  // Names of the edit Undo and Redo would act on; empty when there is none.
  std::string UndoName() const { return done_.empty() ? std::string() : done_.back().name; }
  std::string RedoName() const { return undone_.empty() ? std::string() : undone_.back().name; }

  // Puts back the bytes of the last edit (Undo) or of the last undone edit
  // (Redo) into image. False, image untouched, when there is none or when
  // an edit would reach past the image.
  bool Undo(std::span<std::uint8_t> image);
  bool Redo(std::span<std::uint8_t> image);

  // The image now is the one on disk (opened or just saved).
  void MarkSaved();
  // True when undo and redo have led back to the state last marked saved.
  bool AtSaved() const { return CurrentId() == savedId_; }

  // Forgets every edit; the present state counts as saved.
  void Clear();

  // The bytes the last Undo or Redo wrote.
  std::vector<ByteSpan> LastApplied() const { return lastApplied_; }

  std::size_t UndoCount() const { return done_.size(); }
  std::size_t RedoCount() const { return undone_.size(); }

 private:
  std::uint64_t CurrentId() const { return done_.empty() ? 0 : done_.back().id; }
  void Merge(Edit& into, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) const;

  std::vector<Edit> done_;
  std::vector<Edit> undone_;  // most recently undone last
  std::uint64_t nextId_ = 1;
  std::uint64_t savedId_ = 0;  // 0: the state before any edit
  bool mergeOpen_ = false;
  std::vector<ByteSpan> lastApplied_;
};

}  // namespace kelvane
