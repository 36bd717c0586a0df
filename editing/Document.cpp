/*
 * Holds the open record's bytes, its path and type, and the dirty state that sits on top of an
 * edit history. Load replaces the bytes and clears the history, but the document stays closed
 * until MarkOpen, and Change, Undo and Redo refuse unless the image is at least the full size for
 * its type. Modified combines touched_, discarded_ and whether the history sits at its saved
 * point.
 */
#include "editing/Document.h"

#include <utility>

namespace kelvane {

bool Document::IsFullSize() const {
  return open_ && ruv::IsKnownType(RecordType) && Image.size() >= ruv::TypeSize(RecordType);
}

// A closed or discarded document is never modified, even with the history away from its saved
// point.
bool Document::Modified() const { return open_ && !discarded_ && (touched_ || !history_.AtSaved()); }

void Document::Close() {
  open_ = false;
  FilePath.clear();
  touched_ = false;
  discarded_ = false;
}

ruv::RecordCheckResult Document::Load(ruv::Bytes bytes) {
  // Close leaves Image and the history as they are, so Load clears the history itself before
  // taking the new bytes.
  Close();
  history_.Clear();
  Image = std::move(bytes);
  return ruv::CheckRecord(Image);
}

void Document::MarkOpen(const std::string& path, int type) {
  open_ = true;
  FilePath = path;
  RecordType = type;
  touched_ = false;
  discarded_ = false;
  history_.Clear();
}

void Document::Seal() { ruv::StampAndSealRecord(Image, RecordType); }

void Document::MarkSaved(const std::string& path) {
  FilePath = path;
  touched_ = false;
  discarded_ = false;
  history_.MarkSaved();
}

bool Document::Change(const std::string& name, int mergeKey, bool touch,
                      const std::function<bool(std::span<std::uint8_t>)>& change, std::vector<ByteSpan>& changed) {
  changed.clear();
  if (!IsFullSize()) return false;
  const std::vector<std::uint8_t> before = Image;
  const bool ok = change(Image);
  // Whatever the change wrote goes into the history, even when it reports
  // failure half-way: no byte of the record changes without an undo step.
  history_.Record(name, mergeKey, before, Image);
  changed = ChangedSpans(before, Image);
  // Any byte change, or a successful touching change, cancels an earlier discard.
  if (!changed.empty() || (ok && touch)) discarded_ = false;
  if (ok && touch) touched_ = true;
  return ok;
}

bool Document::Undo() {
  if (!IsFullSize() || !history_.Undo(Image)) return false;
  // Undo and Redo drop touched_, so Modified then rests only on whether the history is back at its
  // saved point.
  touched_ = false;
  discarded_ = false;
  return true;
}

bool Document::Redo() {
  if (!IsFullSize() || !history_.Redo(Image)) return false;
  touched_ = false;
  discarded_ = false;
  return true;
}

}  // namespace kelvane
