#include "PaintCanvas.h"

#include <cstring>

#include <span>
#include <vector>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "GeneralErrorHandler.h"
#include "WholeFile.h"
#include "picture/BitmapFile.h"

namespace kelvane {

picture::RgbCanvas LoadBitmapFile(const QString& path) {
  const auto refuse = [&path] { return EditorError(QStringLiteral("Can't read bitmap \"%1\"").arg(path)); };
  // Capped like every whole-file read, so a huge file dropped on the window
  // is refused before it is read.
  QByteArray bytes;
  if (ReadCappedFile(path, bytes).status != ruv::FileReadStatus::Ok) throw refuse();
  // The reader would leave the pixels of a cut file or a gappy RLE stream
  // undefined, and reads an indexed file's pixels from behind the colour table
  // it announces; such files are refused or rewritten before it runs.
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  std::vector<std::uint8_t> normalized;
  if (picture::NormalizeBitmapFile(data, normalized) != picture::BitmapFileStatus::Ok) throw refuse();
  bytes = QByteArray(reinterpret_cast<const char*>(normalized.data()), static_cast<qsizetype>(normalized.size()));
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
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "bmp");
  if (!writer.write(CanvasToImage(canvas)))
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, writer.errorString()));
  WriteWholeFile(path, encoded);
}

}  // namespace kelvane
