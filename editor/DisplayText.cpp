#include "DisplayText.h"

#include <algorithm>
#include <limits>

namespace kelvane {

namespace {

// Length in UTF-16 units of the character that starts at index i.
int CharUnits(QStringView text, int i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t CodePointAt(QStringView text, int i) {
  if (CharUnits(text, i) == 2) return QChar::surrogateToUcs4(text[i], text[i + 1]);
  return text[i].unicode();
}

// Moves index back onto the first unit of its character.
int CharStart(QStringView text, int i) {
  if (i > 0 && i < text.size() && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) return i - 1;
  return i;
}

int Utf8CharBytes(char32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

}  // namespace

int DisplayCharBytes(char32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint >= 0xFF61 && codePoint <= 0xFF9F) return 1;
  return 2;
}

int DisplayByteCount(QStringView text) {
  int bytes = 0;
  for (int i = 0; i < text.size(); i += CharUnits(text, i)) bytes += DisplayCharBytes(CodePointAt(text, i));
  return bytes;
}

int Utf8ByteCount(QStringView text) {
  int bytes = 0;
  for (int i = 0; i < text.size(); i += CharUnits(text, i)) bytes += Utf8CharBytes(CodePointAt(text, i));
  return bytes;
}

QString CutToDisplayBytes(const QString& text, int maxBytes) {
  return CutToLimit(text, {maxBytes, std::numeric_limits<int>::max()});
}

QString CutToLimit(const QString& text, TextLimit limit) {
  int display = 0;
  int utf8 = 0;
  int i = 0;
  while (i < text.size()) {
    const char32_t c = CodePointAt(text, i);
    const int displayBytes = DisplayCharBytes(c);
    const int utf8Bytes = Utf8CharBytes(c);
    if (display + displayBytes > limit.displayBytes || utf8 + utf8Bytes > limit.utf8Bytes) break;
    display += displayBytes;
    utf8 += utf8Bytes;
    i += CharUnits(text, i);
  }
  return text.left(i);
}

TypedCut LimitTypedText(const QString& before, const QString& after, int maxBytes) {
  return LimitTypedText(before, after, TextLimit{maxBytes, std::numeric_limits<int>::max()});
}

TypedCut LimitTypedText(const QString& before, const QString& after, TextLimit limit) {
  TypedCut cut;
  // Common prefix and suffix locate the inserted run; both stop on character
  // starts so a surrogate pair is never cut in two.
  int prefix = 0;
  const int shorter = static_cast<int>(std::min(before.size(), after.size()));
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  prefix = CharStart(after, prefix);
  int suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  int insertedEnd = static_cast<int>(after.size()) - suffix;
  insertedEnd = std::max(prefix, CharStart(after, insertedEnd));
  cut.position = prefix;

  const QStringView inserted = QStringView(after).mid(prefix, insertedEnd - prefix);
  const QStringView head = QStringView(after).left(prefix);
  const QStringView tail = QStringView(after).mid(insertedEnd);
  // A text that was already over the display limit (filled from a file) may
  // be edited down or changed in place, but never grows. The slot's limit has
  // no such leeway: what it can't keep is never taken.
  const int ceiling = std::max(limit.displayBytes, DisplayByteCount(before));
  const TextLimit budget{std::max(0, ceiling - DisplayByteCount(head) - DisplayByteCount(tail)),
                         std::max(0, limit.utf8Bytes - Utf8ByteCount(head) - Utf8ByteCount(tail))};
  const QString kept = CutToLimit(inserted.toString(), budget);
  cut.keep = static_cast<int>(kept.size());
  cut.drop = static_cast<int>(inserted.size()) - cut.keep;
  return cut;
}

std::string DisplayToUtf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString Utf8ToDisplay(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace kelvane
