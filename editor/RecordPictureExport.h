// The picture of a whole record written to a PNG or BMP file without a
// window, for the command line: a Game's background, or a Manga's four
// panels as one 2 x 2 sheet. Needs QtGui's image writers only, no display.
#pragma once

#include <cstdint>
#include <span>

#include <QString>

namespace kelvane {

enum class RecordPictureStatus {
  Ok,
  BadRecord,     // the record fails the open checks (message: the open verdict's text)
  NoPicture,     // a Record (music) has no picture
  WriteFailed,   // unknown extension or the file could not be written
};

struct RecordPictureResult {
  RecordPictureStatus status = RecordPictureStatus::BadRecord;
  QString message;  // empty on Ok; otherwise the text to show the user
};

// Side by side and top to bottom, the sheet of a Manga's panels: panel 0 top
// left, 1 top right, 2 bottom left, 3 bottom right, with no gap.
inline constexpr int kMangaSheetColumns = 2;

// Checks recordBytes as opening does (a compressed body is expanded on a
// copy) and writes its picture to outPath by the extension: ".png" an
// indexed PNG with exactly the palette (16 entries for a Game, 2 for a
// Manga), ".bmp" a 24-bit bitmap. Writes atomically: on any failure an
// existing file at outPath stays whole. Never throws.
RecordPictureResult ExportRecordPicture(std::span<const std::uint8_t> recordBytes, const QString& outPath);

}  // namespace kelvane
