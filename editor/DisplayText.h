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

// Longest prefix of text that takes at most maxBytes bytes in the display
// code page; never splits a surrogate pair.
QString CutToDisplayBytes(const QString& text, int maxBytes);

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
TypedCut LimitTypedText(const QString& before, const QString& after, int maxBytes);

// Text of an edit control as UTF-8 bytes for a record's text slot; an empty
// text gives an empty string.
std::string DisplayToUtf8(const QString& text);

// UTF-8 bytes of a text slot as text for an edit control; bytes that are not
// valid UTF-8 become replacement characters, never dropped silently.
QString Utf8ToDisplay(std::string_view utf8);

}  // namespace kelvane
