#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include "GeneralErrorHandler.h"

namespace kelvane {

ruv::Bytes ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  if (file.size() > kMaxRecordFileSize)
    throw EditorError(QStringLiteral("Can't read \"%1\": too large for a record file").arg(path));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  return ruv::Bytes(data.begin(), data.end());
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
