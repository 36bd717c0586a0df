/*
 * Keeps edits as byte diffs between before and after images, on a done stack and an undone stack,
 * and writes them back for undo and redo. ChangedSpansOf finds runs of differing bytes, DiffImages
 * copies their old and new bytes, and Record either pushes the diff as a new Edit or merges it
 * into the last Edit while a run with the same nonzero merge key is open. Each Edit takes an id
 * from nextId_, and savedId_ holds CurrentId() as of the last save. Merging stops at the saved
 * Edit, so undoing back to the saved state still lands exactly on it.
 */
#include "editing/EditHistory.h"

#include <algorithm>
#include <utility>

namespace kelvane {

namespace {

// Equal runs shorter than this between two changes are carried in one range:
// fewer, larger ranges cost less than many tiny ones.
constexpr std::size_t kJoinGap = 8;

// Changed spans of two equal-size images, close ones joined.
std::vector<ByteSpan> ChangedSpansOf(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  std::vector<ByteSpan> spans;
  // Only the common length is compared; bytes past the shorter image are never reported.
  const std::size_t size = std::min(before.size(), after.size());
  std::size_t i = 0;
  while (i < size) {
    // mismatch skips straight to the next differing byte at or after i.
    const auto [b, a] = std::mismatch(before.begin() + static_cast<std::ptrdiff_t>(i), before.begin() + static_cast<std::ptrdiff_t>(size),
                                      after.begin() + static_cast<std::ptrdiff_t>(i));
    const auto start = static_cast<std::size_t>(b - before.begin());
    if (start >= size) break;
    std::size_t end = start + 1;
    std::size_t equalRun = 0;
    // Bytes differing at 10 and 15, with 4 equal bytes between, give one span {10, 6}. Bytes
    // differing at 10 and 20 stop the scan after 8 equal bytes, giving {10, 1}, and the search
    // resumes at 11.
    for (std::size_t j = end; j < size && equalRun < kJoinGap; ++j) {
      if (before[j] != after[j]) {
        end = j + 1;
        equalRun = 0;
      } else {
        ++equalRun;
      }
    }
    spans.push_back({start, end - start});
    i = end;
  }
  return spans;
}

bool Fits(const Edit& edit, std::size_t size) {
  return std::all_of(edit.changes.begin(), edit.changes.end(), [size](const ByteChange& c) {
    // Checking offset <= size first keeps size - offset from wrapping; after bytes have the same
    // length as before bytes, since DiffImages cuts both from one span.
    return c.offset <= size && c.before.size() <= size - c.offset;
  });
}

}  // namespace

std::vector<ByteSpan> ChangedSpans(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  return ChangedSpansOf(before, after);
}

std::vector<ByteChange> DiffImages(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  std::vector<ByteChange> changes;
  for (const ByteSpan& s : ChangedSpansOf(before, after)) {
    const auto begin = static_cast<std::ptrdiff_t>(s.offset);
    const auto end = static_cast<std::ptrdiff_t>(s.offset + s.size);
    changes.push_back({s.offset, {before.begin() + begin, before.begin() + end}, {after.begin() + begin, after.begin() + end}});
  }
  return changes;
}

bool EditHistory::Record(std::string name, int mergeKey, std::span<const std::uint8_t> before,
                         std::span<const std::uint8_t> after) {
  // A step merges only while a run is open, the key is nonzero and matches the last Edit, that
  // Edit is not the saved one, and nothing waits to be redone.
  const bool merging = mergeOpen_ && mergeKey != 0 && !done_.empty() && done_.back().mergeKey == mergeKey &&
                       done_.back().id != savedId_ && undone_.empty();
  if (merging) {
    Merge(done_.back(), before, after);
    // Typing back to where the run began leaves nothing to undo.
    if (done_.back().changes.empty()) done_.pop_back();
    // A merge reports true even when it leaves no Edit behind.
    return true;
  }
  std::vector<ByteChange> changes = DiffImages(before, after);
  // A step that changes nothing records nothing and keeps the redo stack.
  if (changes.empty()) return false;
  // A new step drops every undone Edit.
  undone_.clear();
  done_.push_back({std::move(name), mergeKey, nextId_++, std::move(changes)});
  // A key-0 step closes any open run, so the next keyed step starts a new Edit.
  mergeOpen_ = mergeKey != 0;
  return true;
}

void EditHistory::Merge(Edit& into, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) const {
  // The image before the whole run: before, with the run's earlier bytes put
  // back where it had changed them.
  std::vector<std::uint8_t> origin(before.begin(), before.end());
  // Assumes every earlier change in the run lies within before; diffing the rebuilt origin against
  // after drops bytes that have returned to their old values.
  for (const ByteChange& c : into.changes)
    std::copy(c.before.begin(), c.before.end(), origin.begin() + static_cast<std::ptrdiff_t>(c.offset));
  into.changes = DiffImages(origin, after);
}

bool EditHistory::Undo(std::span<std::uint8_t> image) {
  // Refuses, leaving both stacks untouched, when the Edit would write past the image.
  if (done_.empty() || !Fits(done_.back(), image.size())) return false;
  lastApplied_.clear();
  for (const ByteChange& c : done_.back().changes) {
    std::copy(c.before.begin(), c.before.end(), image.begin() + static_cast<std::ptrdiff_t>(c.offset));
    lastApplied_.push_back({c.offset, c.before.size()});
  }
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  // After an undo or redo, the next keyed change starts a new step instead of joining the old run.
  mergeOpen_ = false;
  return true;
}

bool EditHistory::Redo(std::span<std::uint8_t> image) {
  if (undone_.empty() || !Fits(undone_.back(), image.size())) return false;
  lastApplied_.clear();
  for (const ByteChange& c : undone_.back().changes) {
    std::copy(c.after.begin(), c.after.end(), image.begin() + static_cast<std::ptrdiff_t>(c.offset));
    lastApplied_.push_back({c.offset, c.after.size()});
  }
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  mergeOpen_ = false;
  return true;
}

void EditHistory::MarkSaved() {
  // Merges stop here, so the saved Edit keeps its bytes.
  savedId_ = CurrentId();
  mergeOpen_ = false;
}

void EditHistory::Clear() {
  done_.clear();
  undone_.clear();
  savedId_ = 0;
  mergeOpen_ = false;
}

}  // namespace kelvane
