// Whole files in and out for the editor: a record or picture is read in one
// piece and written through a temporary file that replaces the target only
// once complete, so a failed write never leaves half a file.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "ruv/RecordFormat.h"

namespace kelvane {

// The whole file at path, read as kelvane --check and the thumbnailer read it
// (ruv::ReadRecordFile: at most ruv::kMaxRecordFileSize bytes, so a stray
// disk image dropped on the window can't exhaust memory). Throws EditorError
// ("Can't read "path": reason") when it can't be read or is larger.
ruv::Bytes ReadWholeFile(const QString& path);

// Writes bytes as the whole content of path, creating or replacing it.
// Throws EditorError ("Can't write "path": reason"), leaving an existing
// file at path whole.
void WriteWholeFile(const QString& path, QByteArrayView bytes);

}  // namespace kelvane
