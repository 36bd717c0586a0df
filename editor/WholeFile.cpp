/*
 * Adapts the record library's whole-file reads and atomic writes to the editor's Qt paths and
 * errors. Paths become native byte names, errno values become readable text, and failures in
 * ReadWholeFile and WriteWholeFile become EditorError exceptions carrying the path.
 */
#include "WholeFile.h"

#include <cstring>
#include <span>

#include <QFile>
#include <QFileInfo>

#include "GeneralErrorHandler.h"
#include "ruv/RecordCheck.h"

namespace kelvane {

namespace {

// QFile::encodeName gives the path in the local file-name encoding, which is the form the ruv
// layer opens files with.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The system's message for an errno value, decoded from the local 8-bit encoding.
QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

ruv::FileReadResult ReadCappedFile(const QString& path, QByteArray& bytes) {
  ruv::Bytes read;
  const ruv::FileReadResult result = ruv::ReadWholeFile(NativePath(path), read);
  // The ruv buffer is copied into a QByteArray so callers get Qt bytes; the reader's status and
  // errno go back unchanged.
  bytes = QByteArray(reinterpret_cast<const char*>(read.data()), static_cast<qsizetype>(read.size()));
  return result;
}

ruv::Bytes ReadWholeFile(const QString& path) {
  ruv::Bytes bytes;
  const ruv::FileReadResult read = ruv::ReadWholeFile(NativePath(path), bytes);
  // Oversize gets its own wording; every other failure reports the system's text for read.error.
  if (read.status == ruv::FileReadStatus::TooLarge)
    throw EditorError(QStringLiteral("Can't read \"%1\": too large for a record file").arg(path));
  if (read.status != ruv::FileReadStatus::Ok)
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, ErrorText(read.error)));
  return bytes;
}

void WriteWholeFile(const QString& path, QByteArrayView bytes) {
  const auto refuse = [&path](const QString& reason) {
    return EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, reason));
  };
  // The two refusals the editor's earlier writer (QSaveFile) worded itself,
  // kept word for word; every other reason is the system's.
  const QFileInfo existing(path);
  if (existing.isDir()) throw refuse(QStringLiteral("Filename refers to a directory"));
  // Both refusals are raised before ruv::WriteFileAtomic is called, so nothing is written for
  // them.
  if (existing.exists() && !existing.isWritable())
    throw refuse(QStringLiteral("Existing file %1 is not writable").arg(path));
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           static_cast<std::size_t>(bytes.size()));
  int error = 0;
  if (ruv::WriteFileAtomic(NativePath(path), data, error) != ruv::FileWriteStatus::Ok) throw refuse(ErrorText(error));
}

bool IsRecordFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Only the signature's length is read; a shorter file yields fewer bytes, and those go to the
  // signature check as they are.
  const QByteArray head = file.read(static_cast<qint64>(ruv::kRecordSignatureSize));
  return ruv::HasRecordSignature(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(head.constData()), static_cast<std::size_t>(head.size())));
}

}  // namespace kelvane
