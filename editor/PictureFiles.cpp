/*
 * Moves pictures between files, Qt images and the record's indexed pictures. Reading caps the
 * file, sends bitmaps to LoadBitmapFile, checks other images' pixel count before QImageReader
 * decodes them, then ImageToSource splits the image into RGB, a transparency mask and, where the
 * colours allow, palette indices; a GIF's indices are read from its bytes separately. Writing
 * picks the format by lower-case extension and hands finished bytes to WriteWholeFile, so the file
 * is written only once encoding has succeeded.
 */
#include "PictureFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QStringList>

#include "EditorRules.h"
#include "GeneralErrorHandler.h"
#include "PaintCanvas.h"
#include "WholeFile.h"
#include "picture/GifIndices.h"
#include "picture/PaletteFile.h"

namespace kelvane {

namespace {

// No picture the record holds comes near this; larger images are refused
// before they are decoded (larger files by the one whole-file cap).
constexpr qint64 kMaxPicturePixels = 16 << 20;
// 128 of 255: alpha 127 is transparent, 128 opaque.
constexpr int kOpaqueAlpha = 128;  // alpha below this counts as transparent

// Lower-casing can make two of Qt's format names give the same pattern, hence removeDuplicates.
QString ReadableFormats() {
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
  patterns.removeDuplicates();
  return patterns.join(QLatin1Char(' '));
}

// Encodes into memory first, so a failed encode throws before the file at path is touched.
void WriteImage(const QImage& image, const char* format, const QString& path) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, writer.errorString()));
  WriteWholeFile(path, encoded);
}

}  // namespace

// The first filter joins every readable pattern, so the open dialog starts out showing all
// pictures.
QString PictureOpenFilter() {
  return QStringLiteral("Pictures (%1);;Bitmap Files (*.bmp);;PNG Files (*.png);;GIF Files (*.gif);;All Files (*)")
      .arg(ReadableFormats());
}

// The dot is required ("png" alone is false), and the rest is compared to Qt's format names as
// given, with no case folding.
bool IsPictureExtension(const QString& extension) {
  if (!extension.startsWith(QLatin1Char('.'))) return false;
  return QImageReader::supportedImageFormats().contains(extension.mid(1).toLatin1());
}

QString PictureSaveFilter() { return QStringLiteral("PNG Files (*.png);;Bitmap Files (*.bmp)"); }

QString PaletteFilter() { return QStringLiteral("GIMP Palette (*.gpl);;JASC Palette (*.pal)"); }

QImage IndexedToImage(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                      bool transparentZero) {
  // Exactly 2 entries gives a 1-bit image; 16 entries gives Indexed8 with a 16-entry table.
  const bool mono = palette.size() == 2;
  QImage image(picture.width, picture.height, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
  QList<QRgb> table;
  for (std::size_t k = 0; k < palette.size(); ++k)
    table.push_back(qRgba(palette[k].r, palette[k].g, palette[k].b, transparentZero && k == 0 ? 0 : 255));
  image.setColorTable(table);
  for (int y = 0; y < picture.height; ++y) {
    if (mono) {
      // Format_Mono packs eight pixels to a byte, so pixels go through setPixel rather than the
      // scan line.
      for (int x = 0; x < picture.width; ++x) image.setPixel(x, y, picture.Get(x, y) < palette.size() ? picture.Get(x, y) : 0);
    } else {
      uchar* line = image.scanLine(y);
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t index = picture.Get(x, y);
        // An index past the palette, such as 20 with 16 colours, is written as 0 so the image
        // never names a missing table entry.
        line[x] = index < palette.size() ? index : 0;
      }
    }
  }
  return image;
}

PictureSource ImageToSource(const QImage& image) {
  PictureSource source;
  if (image.isNull()) return source;
  source.rgb = ImageToCanvas(image);
  // Converting to ARGB32 makes each pixel one QRgb, whatever the source format.
  if (image.hasAlphaChannel()) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    source.transparent.assign(static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height()), false);
    bool any = false;
    for (int y = 0; y < argb.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        const bool clear = qAlpha(line[x]) < kOpaqueAlpha;
        source.transparent[static_cast<std::size_t>(y) * static_cast<std::size_t>(argb.width()) + static_cast<std::size_t>(x)] = clear;
        any = any || clear;
      }
    }
    // A fully opaque image with an alpha channel ends with no mask, the same as an image without
    // alpha.
    if (!any) source.transparent.clear();
  }
  // Indices are taken only from an image with a colour table of depth 8 or less, and kept only
  // when KeepsPaletteIndices accepts them; otherwise source.indices stays unset.
  if (image.colorCount() > 0 && image.depth() <= 8) {
    picture::IndexedPicture indices(image.width(), image.height(), 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) indices.Set(x, y, static_cast<std::uint8_t>(image.pixelIndex(x, y)));
    std::vector<picture::Rgb> table;
    for (const QRgb c : image.colorTable())
      table.push_back({static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                       static_cast<std::uint8_t>(qBlue(c))});
    if (picture::KeepsPaletteIndices(indices, table)) source.indices = std::move(indices);
  }
  return source;
}

PictureSource LoadPictureFile(const QString& path) {
  const auto refuse = [&path] { return EditorError(QStringLiteral("Can't read picture \"%1\"").arg(path)); };
  // Capped before it is read, like every whole-file read.
  QByteArray bytes;
  if (ReadCappedFile(path, bytes).status != ruv::FileReadStatus::Ok) throw refuse();
  // Bitmaps keep their own reader: it refuses files whose pixels would be
  // undefined, which Qt's reader takes without a word.
  if (bytes.startsWith("BM") || LowerExtension(path) == QStringLiteral(".bmp")) {
    PictureSource source;
    source.rgb = LoadBitmapFile(path);
    return source;
  }
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  // The size comes from the header before decoding: 5000 × 4000 = 20,000,000 exceeds 16 << 20 =
  // 16,777,216 and is refused. An invalid size (the reader can't tell) lets the decode go ahead.
  if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxPicturePixels) throw refuse();
  const QImage image = reader.read();
  if (image.isNull()) throw refuse();
  PictureSource source = ImageToSource(image);
  // Qt gives a GIF's pixels as RGB; its indices are read here so that a GIF
  // in the palette's own colours keeps them.
  picture::GifPicture gif;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  // Runs on every non-bitmap file; its result is used only when ImageToSource found no indices, it
  // reports Ok, its size matches the decoded first image and KeepsPaletteIndices accepts it.
  if (!source.indices && picture::ReadGifIndices(data, gif) == picture::GifStatus::Ok &&
      gif.indices.width == image.width() && gif.indices.height == image.height() &&
      picture::KeepsPaletteIndices(gif.indices, gif.colourTable))
    source.indices = std::move(gif.indices);
  return source;
}

// transparentZero affects only the PNG; the BMP branch renders palette colours without it.
void SavePictureFile(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                     bool transparentZero, const QString& path) {
  const QString suffix = LowerExtension(path);
  if (suffix == QStringLiteral(".png")) {
    WriteImage(IndexedToImage(picture, palette, transparentZero), "png", path);
  } else if (suffix == QStringLiteral(".bmp")) {
    SaveBitmapFile(picture::RenderIndices(picture, palette), path);
  } else {
    throw EditorError(QStringLiteral("Can't write \"%1\": pictures are written as .png or .bmp").arg(path));
  }
}

// name goes only into the GIMP text; the JASC text is built from the colours alone.
void SavePaletteFile(std::span<const picture::Rgb> palette, const QString& name, const QString& path) {
  const QString suffix = LowerExtension(path);
  std::string text;
  if (suffix == QStringLiteral(".gpl"))
    text = picture::GimpPaletteText(name.toStdString(), palette);
  else if (suffix == QStringLiteral(".pal"))
    text = picture::JascPaletteText(palette);
  else
    throw EditorError(QStringLiteral("Can't write \"%1\": palettes are written as .gpl or .pal").arg(path));
  WriteWholeFile(path, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace kelvane
