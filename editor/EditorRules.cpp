/*
 * Builds the text the editor shows from plain arguments: the window caption, verdict messages,
 * brand suffixes and item names, default file extensions and the About text. None of it reads or
 * changes any state.
 */
#include "EditorRules.h"

#include <QFileInfo>

#include "ruv/CheckReport.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

// Example: "/d/a.rec" with modified true gives "kelvane - a.rec <type name> [*]". An empty path
// with modified false gives just "kelvane".
QString CaptionText(const QString& filePath, int recordType, bool modified) {
  QString caption = QStringLiteral("kelvane");
  if (!filePath.isEmpty()) {
    caption += QStringLiteral(" - ") + QFileInfo(filePath).fileName() + QStringLiteral(" <") +
               QString::fromLatin1(ruv::TypeName(recordType)) + QStringLiteral(">");
  }
  if (modified) caption += QStringLiteral(" [*]");
  return caption;
}

QString VerdictMessage(ruv::RecordVerdict verdict) {
  // Ok yields an empty string, so callers can treat empty as nothing to report.
  if (verdict == ruv::RecordVerdict::Ok) return {};
  return QString::fromLatin1(ruv::VerdictText(verdict));
}

QString BrandSuffix(int recordType, int brandItem) {
  // Items 1, 3 and 4 take no suffix whatever the type.
  if (brandItem == 1 || brandItem == 3 || brandItem == 4) return {};
  switch (recordType) {
    case ruv::kTypeGame: return QStringLiteral("ソフト");
    case ruv::kTypeRecord: return QStringLiteral("レコード");
    case ruv::kTypeManga: return QStringLiteral("しゅっぱん");
    default: return {};
  }
}

QString BrandItemText(int item) {
  static const char* const kItems[kBrandItemCount] = {
      "ルミナード", "ミルテスタジオ", "ゴロンボー", "ぽかぽかソフト", "ルーメンソフト"};
  // An out-of-range item gives an empty string rather than reading past the table.
  if (item < 0 || item >= kBrandItemCount) return {};
  return QString::fromUtf8(kItems[item]);
}

QString WithDefaultExtension(const QString& fileName, const QString& extension) {
  // Only the last path part is checked for a dot. With "png", "shot" becomes "shot.png", while
  // "shot.bmp", "dir/" and "" stay as they are.
  if (fileName.isEmpty() || fileName.endsWith(QLatin1Char('/')) || QFileInfo(fileName).fileName().contains(QLatin1Char('.'))) return fileName;
  return fileName + QLatin1Char('.') + extension;
}

QString LowerExtension(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The dot is kept: "A/B.PNG" gives ".png", and "README" gives an empty string.
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString AboutText() {
  return QStringLiteral("kelvane version " KELVANE_VERSION "\nRecord editor for Tinkerloom items");
}

}  // namespace kelvane
