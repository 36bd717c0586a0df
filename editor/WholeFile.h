// Whole files in and out for the editor, over the record library's file
// layer (ruv/File.h): every file is read in one piece with one size cap, and
// written through a temporary file that replaces the target only once
// complete, so a failed write never leaves half a file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "ruv/File.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

// Reads the whole file at path into bytes through ruv::ReadWholeFile: a file
// larger than ruv::kMaxWholeFileSize is refused before it is read, so a stray
// disk image dropped on the window can't exhaust memory. Returns the reader's
// status and errno; bytes is empty unless the status is Ok. For callers that
// word their own refusal (pictures, bitmaps).
ruv::FileReadResult ReadCappedFile(const QString& path, QByteArray& bytes);

// The whole record file at path, read as kelvane --check and the thumbnailer
// read it (ruv::ReadWholeFile). Throws EditorError ("Can't read "path":
// reason", the reason "too large for a record file" above the cap) when it
// can't be read or is larger.
ruv::Bytes ReadWholeFile(const QString& path);

// True when the file at path begins as a record does (its signature and
// format magic, ruv::HasRecordSignature), whatever its name; false when it
// doesn't or can't be read.
bool IsRecordFile(const QString& path);

// Writes bytes as the whole content of path through ruv::WriteFileAtomic,
// creating or replacing it (through a symbolic link, keeping an existing
// file's permissions). Throws EditorError ("Can't write "path": reason"),
// leaving an existing file at path whole.
void WriteWholeFile(const QString& path, QByteArrayView bytes);

}  // namespace kelvane
