// The record being edited: its image, file, type, whether it is open and
// whether it holds unsaved changes, and the history of every change made to
// it. Views read it; every change goes through Change, Undo or Redo.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "EditHistory.h"
#include "ruv/RecordCheck.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

class Document {
 public:
  // Read by the views; changed only through the members below.
  ruv::Bytes Image;     // the whole record, expanded when it was stored compressed
  QString FilePath;     // file it was opened from or saved to; empty: no document
  int RecordType = 0;   // type code of the last successful open
  bool Modified = false;

  bool IsOpen() const { return open_; }
  // Open, of a known type, and at least as long as the type's size.
  bool IsFullSize() const;

  // Each stores its value; true when it differed (the caption must follow).
  bool SetModified(bool modified);
  bool SetFilePath(const QString& path);
  bool SetRecordType(int type);

  // No document is open from now on; the image stays as it is.
  void Close() { open_ = false; }
  // Reads the file at path into Image and checks it, expanding a compressed
  // body. The document stays closed; on Ok the caller shows it and then
  // calls MarkOpen. Throws EditorError when the file can't be read.
  ruv::RecordCheckResult Load(const QString& path);
  // The loaded record is open, with a new history that starts saved.
  void MarkOpen();

  // Stamps and seals the image and writes it whole to path (see
  // WriteWholeFile). Throws EditorError, leaving the old file whole. The
  // history marks this state as the saved one.
  void Save(const QString& path);

  // Runs change on the image as one edit named name (the Undo item reads
  // "Undo " + name). change returns false when it failed; whatever bytes it
  // changed all the same are recorded, and an edit that changed no byte is
  // not. Edits with the same non-zero mergeKey merge until CloseMerge. Does
  // nothing unless the document is full-size. True when change returned true.
  bool Change(const std::string& name, int mergeKey, const std::function<bool(std::span<std::uint8_t>)>& change);
  void CloseMerge() { history_.CloseMerge(); }

  // Undo and Redo of whole edits; true when the image changed.
  bool Undo();
  bool Redo();
  const EditHistory& History() const { return history_; }
  // The bytes the last Undo or Redo changed.
  std::vector<ByteSpan> LastChanged() const { return history_.LastApplied(); }

 private:
  bool open_ = false;
  EditHistory history_;
};

}  // namespace kelvane
