// Text of the edit controls: byte counts of the Japanese display code page,
// the typing limit built on them, and the conversion to and from the UTF-8
// held in the record's text slots. No window is needed for any of these.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace kelvane {

// Bytes that one character (a Unicode code point) takes in the Japanese
// display code page: 1 for ASCII and half-width katakana (U+FF61..U+FF9F),
// 2 for every other character.
int DisplayCharBytes(char32_t codePoint);

// Bytes that text takes in the display code page; a surrogate pair counts as
// one character. Never negative.
int DisplayByteCount(QStringView text);

// Bytes that text takes as UTF-8, the form the record's text slots hold.
int Utf8ByteCount(QStringView text);

// What a text field may hold: at most displayBytes bytes of the display code
// page (what the game's own field allows) and at most utf8Bytes bytes of UTF-8
// (what its slot keeps before the terminator). A half-width katakana counts 1
// and 3; a kanji 2 and 3; a character beyond the BMP 2 and 4.
struct TextLimit {
  int displayBytes;
  int utf8Bytes;
};

// Longest prefix of text that takes at most maxBytes bytes in the display
// code page; never splits a surrogate pair.
QString CutToDisplayBytes(const QString& text, int maxBytes);

// Longest prefix of text within both counts of limit; never splits a
// surrogate pair.
QString CutToLimit(const QString& text, TextLimit limit);

// What of a typed change fits: `after` is `before` with characters removed
// and/or inserted at `position`. The characters [position + keep,
// position + keep + drop) of `after` are the part of the insertion that does
// not fit; drop is 0 when nothing must go. A text that was already over the
// limit may keep its length or shrink but never grow.
struct TypedCut {
  int position = 0;
  int keep = 0;
  int drop = 0;
};
// The UTF-8 count is never exceeded by an insertion, whatever before held:
// text its slot can't keep is never accepted.
TypedCut LimitTypedText(const QString& before, const QString& after, TextLimit limit);
// The same with no UTF-8 count.
TypedCut LimitTypedText(const QString& before, const QString& after, int maxBytes);

// Text of an edit control as UTF-8 bytes for a record's text slot; an empty
// text gives an empty string.
std::string DisplayToUtf8(const QString& text);

// UTF-8 bytes of a text slot as text for an edit control; bytes that are not
// valid UTF-8 become replacement characters, never dropped silently.
QString Utf8ToDisplay(std::string_view utf8);

}  // namespace kelvane
