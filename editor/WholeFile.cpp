#include "WholeFile.h"

#include <cstring>

#include <QFile>
#include <QSaveFile>

#include "GeneralErrorHandler.h"
#include "ruv/CheckReport.h"

namespace kelvane {

ruv::Bytes ReadWholeFile(const QString& path) {
  ruv::Bytes bytes;
  const ruv::FileReadResult read = ruv::ReadRecordFile(QFile::encodeName(path).toStdString(), bytes);
  if (read.status == ruv::FileReadStatus::TooLarge)
    throw EditorError(QStringLiteral("Can't read \"%1\": too large for a record file").arg(path));
  if (read.status != ruv::FileReadStatus::Ok)
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(read.error))));
  return bytes;
}

void WriteWholeFile(const QString& path, QByteArrayView bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
  if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, reason));
  }
  if (!file.commit()) throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace kelvane
