#include "PaintCanvas.h"

#include <cstring>

#include <span>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "GeneralErrorHandler.h"
#include "picture/BitmapFile.h"

namespace kelvane {

picture::RgbCanvas LoadBitmapFile(const QString& path) {
  const auto refuse = [&path] { return EditorError(QStringLiteral("Can't read bitmap \"%1\"").arg(path)); };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw refuse();
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw refuse();
  // The reader would leave the pixels of a cut file or a gappy RLE stream
  // undefined; such files are refused before it runs.
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  if (picture::CheckBitmapFile(data) != picture::BitmapFileStatus::Ok) throw refuse();
  // Only the bitmap reader is asked, so a file of another picture format is
  // refused like any other non-bitmap.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "bmp");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (image.isNull()) throw refuse();
  return ImageToCanvas(image);
}

void SaveBitmapFile(const picture::RgbCanvas& canvas, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
  QImageWriter writer(&file, "bmp");
  if (!writer.write(CanvasToImage(canvas))) {
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    file.cancelWriting();
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, reason));
  }
  if (!file.commit()) throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace kelvane
