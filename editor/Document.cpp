/*
 * Holds one record image with its open flag and edit history. Load reads and checks a file while
 * the document is closed, and MarkOpen then opens it with an empty history. Change snapshots the
 * image, runs the edit and passes both states to the history, and Undo and Redo replay it. Every
 * edit is refused unless the document is full-size.
 */
#include "Document.h"

#include <vector>

#include "WholeFile.h"

namespace kelvane {

bool Document::IsFullSize() const {
  // Short-circuit order matters: TypeSize is asked only for a type already known.
  return open_ && ruv::IsKnownType(RecordType) && Image.size() >= ruv::TypeSize(RecordType);
}

bool Document::SetModified(bool modified) {
  if (Modified == modified) return false;
  Modified = modified;
  return true;
}

bool Document::SetFilePath(const QString& path) {
  if (FilePath == path) return false;
  FilePath = path;
  return true;
}

bool Document::SetRecordType(int type) {
  if (RecordType == type) return false;
  RecordType = type;
  return true;
}

ruv::RecordCheckResult Document::Load(const QString& path) {
  // Closing and clearing come before the read, so a read that throws leaves a closed document with
  // no history.
  open_ = false;
  history_.Clear();
  Image = ReadWholeFile(path);
  return ruv::CheckRecord(Image);
}

void Document::MarkOpen() {
  open_ = true;
  history_.Clear();
}

void Document::Save(const QString& path) {
  ruv::StampAndSealRecord(Image, RecordType);
  WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(Image.data()), static_cast<qsizetype>(Image.size())));
  // Reached only when the write did not throw, so a failed save never marks this state as saved.
  history_.MarkSaved();
}

bool Document::Change(const std::string& name, int mergeKey,
                      const std::function<bool(std::span<std::uint8_t>)>& change) {
  if (!IsFullSize()) return false;
  const std::vector<std::uint8_t> before = Image;
  const bool changed = change(Image);
  // Whatever the change wrote goes into the history, even when it reports
  // failure half-way: no byte of the record changes without an undo step.
  history_.Record(name, mergeKey, before, Image);
  return changed;
}

bool Document::Undo() { return IsFullSize() && history_.Undo(Image); }

bool Document::Redo() { return IsFullSize() && history_.Redo(Image); }

}  // namespace kelvane
