/*
 * Turns raw record bytes into one picture file without any editor window. The record is checked on
 * a copy. Its type then picks the picture: a Game's background read through a Background target,
 * or a Manga's panels laid out on one sheet. The result is written with the target's palette. Bad
 * records, types with no picture and write errors all come back as statuses with text instead of
 * errors.
 */
#include "RecordPictureExport.h"

#include "EditorRules.h"
#include "GeneralErrorHandler.h"
#include "editing/PaintTarget.h"
#include "PictureFiles.h"
#include "editing/TargetPicture.h"
#include "ruv/RecordCheck.h"

namespace kelvane {

namespace {

// The four panels placed as kMangaSheetColumns columns of two rows.
picture::IndexedPicture MangaSheet(std::span<const std::uint8_t> image) {
  // With four panels in two columns this gives 2 rows, so the sheet is twice a panel's width and
  // twice its height.
  constexpr int kRows = static_cast<int>(ruv::kMangaPanelCount) / kMangaSheetColumns;
  // Every sheet pixel starts as kPanelWhite, and panel pixels then overwrite it.
  picture::IndexedPicture sheet(picture::kPanelWidth * kMangaSheetColumns, picture::kPanelHeight * kRows,
                                picture::kPanelWhite);
  for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k) {
    picture::IndexedPicture panel;
    picture::ReadPanelIndices(image, k, panel);
    // For example, k = 3 gives left = one panel width and top = one panel height, which is the
    // bottom-right place.
    const int left = (k % kMangaSheetColumns) * picture::kPanelWidth;
    const int top = (k / kMangaSheetColumns) * picture::kPanelHeight;
    // The copy goes by the size that ReadPanelIndices gave the panel, not by the panel constants.
    for (int y = 0; y < panel.height; ++y)
      for (int x = 0; x < panel.width; ++x) sheet.Set(left + x, top + y, panel.Get(x, y));
  }
  return sheet;
}

}  // namespace

RecordPictureResult ExportRecordPicture(std::span<const std::uint8_t> recordBytes, const QString& outPath) {
  // The check runs on this copy, so expanding a compressed body never touches the caller's bytes.
  ruv::Bytes image(recordBytes.begin(), recordBytes.end());
  const ruv::RecordCheckResult check = ruv::CheckRecord(image);
  if (check.verdict != ruv::RecordVerdict::Ok) return {RecordPictureStatus::BadRecord, VerdictMessage(check.verdict)};
  PaintTarget target;
  picture::IndexedPicture shown;
  // A Game's picture is read as the editor reads it. For a Manga, the Panel target is used only to
  // choose the palette.
  if (check.type == ruv::kTypeGame) {
    target.kind = PaintTarget::Kind::Background;
    ReadTargetPicture(image, target, shown);
  } else if (check.type == ruv::kTypeManga) {
    target.kind = PaintTarget::Kind::Panel;
    shown = MangaSheet(image);
  } else {
    // Any type other than Game or Manga ends here without writing a file.
    return {RecordPictureStatus::NoPicture, QStringLiteral("A Record has no picture")};
  }
  // A write failure reported as an EditorError becomes WriteFailed, with the error's text as the
  // message.
  try {
    SavePictureFile(shown, TargetPalette(target), false, outPath);
  } catch (const EditorError& error) {
    return {RecordPictureStatus::WriteFailed, QString::fromUtf8(error.what())};
  }
  return {RecordPictureStatus::Ok, {}};
}

}  // namespace kelvane
