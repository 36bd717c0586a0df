// The record being edited, with no toolkit: its image, file, type, whether it
// is open, and the history of every change made to it. Whether it holds
// unsaved changes is worked out from the history, never set by hand; the
// few places where the user's answers decide it instead are kept here too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "editing/EditHistory.h"
#include "ruv/RecordCheck.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

class Document {
 public:
  // Read by the views; changed only through the members below.
  ruv::Bytes Image;      // the whole record, expanded when it was stored compressed
  std::string FilePath;  // file it was opened from or saved to (UTF-8); empty: no document
  int RecordType = 0;    // type code of the last successful open

  bool IsOpen() const { return open_; }
  // Open, of a known type, and at least as long as the type's size.
  bool IsFullSize() const;

  // True while an open image holds changes not yet saved: the history is not at
  // the state last opened or saved, or a command was accepted that happened
  // to leave every byte as it was (the user acted on the record all the
  // same). False from the answer "No" to the save question until the next
  // change, undo or redo.
  bool Modified() const;

  // No document is open from now on: path and modified state are cleared,
  // the image stays as it is.
  void Close();
  // Takes bytes (a whole file) as the image and checks it, expanding a
  // compressed body. The document stays closed; on Ok the caller shows it and
  // then calls MarkOpen.
  ruv::RecordCheckResult Load(ruv::Bytes bytes);
  // The loaded record of type is open as path, unmodified, with a new history.
  void MarkOpen(const std::string& path, int type);

  // Stamps and seals the image for writing; the caller writes Image whole
  // and then calls MarkSaved. A failed write leaves path and modified state
  // as they were.
  void Seal();
  // The image as it now is was written to path: it is the saved state.
  void MarkSaved(const std::string& path);

  // The save question was answered "No": the changes are to be dropped, so
  // the document no longer counts as modified. KeepChanges takes that back
  // when nothing replaced the document after all (the open dialog was
  // cancelled): the changes are still in the image.
  void DiscardChanges() { discarded_ = true; }
  void KeepChanges() { discarded_ = false; }

  // Runs change on the image as one edit named name (the Undo item reads
  // "Undo " + name). change returns false when it failed; whatever bytes it
  // changed all the same are recorded, and an edit that changed no byte is
  // not. Edits with the same non-zero mergeKey merge until CloseMerge. With
  // touch, an edit that succeeds but changes nothing still counts as a
  // change of the record (Modified). Does nothing unless the document is
  // full-size. Returns true when change returned true; changed receives the
  // runs of bytes that differ from before.
  bool Change(const std::string& name, int mergeKey, bool touch,
              const std::function<bool(std::span<std::uint8_t>)>& change, std::vector<ByteSpan>& changed);
  void CloseMerge() { history_.CloseMerge(); }

  // Undo and Redo of whole edits; true when the image changed.
  bool Undo();
  bool Redo();
  const EditHistory& History() const { return history_; }
  // The bytes the last Undo or Redo changed.
  std::vector<ByteSpan> LastChanged() const { return history_.LastApplied(); }

 private:
  bool open_ = false;
  bool touched_ = false;
  bool discarded_ = false;
  EditHistory history_;
};

}  // namespace kelvane
