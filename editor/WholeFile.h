// Whole files in and out for the editor: a record or picture is read in one
// piece and written through a temporary file that replaces the target only
// once complete, so a failed write never leaves half a file.
#pragma once

#include <QByteArrayView>
#include <QString>

#include "ruv/CheckReport.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

// No record comes near this; a larger file is refused before it is read, so
// a stray disk image dropped on the window can't exhaust memory. The same
// cap as kelvane --check and the thumbnailer.
inline constexpr qint64 kMaxRecordFileSize = static_cast<qint64>(ruv::kMaxRecordFileSize);

// The whole file at path. Throws EditorError ("Can't read "path": reason")
// when it can't be read or is larger than kMaxRecordFileSize.
ruv::Bytes ReadWholeFile(const QString& path);

// Writes bytes as the whole content of path, creating or replacing it.
// Throws EditorError ("Can't write "path": reason"), leaving an existing
// file at path whole.
void WriteWholeFile(const QString& path, QByteArrayView bytes);

}  // namespace kelvane
