/*
 * Checks how text is measured and trimmed against a Japanese code page byte budget. ASCII and
 * half-width katakana (U+FF61 to U+FF9F) count one byte each, every other character counts two,
 * and a surrogate pair counts as one character. CutToDisplayBytes and CutToLimit keep the longest
 * prefix of whole characters that fits. LimitTypedText compares the text before and after an edit
 * and reports where the inserted run starts, and how many of its UTF-16 units stay or go. The
 * TextLimit form adds a UTF-8 byte cap.
 */
#include "DisplayText.h"

#include <gtest/gtest.h>

namespace {

using kelvane::CutToDisplayBytes;
using kelvane::DisplayByteCount;
using kelvane::LimitTypedText;

// Builds each case's QString from a UTF-8 literal, so an emoji arrives as a surrogate pair of two
// UTF-16 units.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(DisplayByteCount, CountsBytesOfTheJapaneseCodePage) {
  struct Case {
    const char* name;
    const char* text;
    int bytes;
  };
  // The half-width cases pin both ends of the one-byte range: U+FF61 and U+FF9F count 1, while
  // their neighbours U+FF60 and U+FFA0 count 2. The mixed case totals 1+2+1+2 = 6.
  const Case cases[] = {
      {"empty", "", 0},
      {"ascii", "Tinkerloom", 10},
      {"hiragana", "あいう", 6},
      {"kanji", "漢字", 4},
      {"half-width katakana", "ｱｲｳ", 3},
      {"first half-width", "\uFF61", 1},
      {"last half-width", "\uFF9F", 1},
      {"just past half-width", "\uFFA0", 2},
      {"just before half-width", "\uFF60", 2},
      {"full-width letter", "Ａ", 2},
      {"latin-1 accent", "é", 2},
      {"mixed", "aあｱ漢", 6},
      {"surrogate pair counts once", "\U0001F600", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayByteCount(U(c.text)), c.bytes);
  }
}

TEST(CutToDisplayBytes, KeepsTheLongestPrefixWithinTheLimit) {
  struct Case {
    const char* name;
    const char* text;
    int maxBytes;
    const char* expected;
  };
  // A character that would cross the limit is dropped whole. "a" plus seven hiragana is 1+14 = 15
  // bytes, and one more would make 17.
  const Case cases[] = {
      {"fits exactly", "あいうえおかきく", 16, "あいうえおかきく"},
      {"one two-byte char over", "あいうえおかきくけ", 16, "あいうえおかきく"},
      {"two-byte char does not half fit", "aあいうえおかきく", 16, "aあいうえおかき"},
      {"ascii cut", "abcdefghijklmn", 12, "abcdefghijkl"},
      {"half-width are one byte", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ", 16, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"},
      {"surrogate pair stays whole", "a\U0001F600", 2, "a"},
      {"zero limit", "abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutToDisplayBytes(U(c.text), c.maxBytes), U(c.expected));
  }
}

TEST(LimitTypedText, DropsOnlyTheInsertedPartThatDoesNotFit) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    int maxBytes;
    int position, keep, drop;
  };
  // position is where the inserted run starts, and keep and drop count its UTF-16 units. For
  // example, "ab" to "abXYZ" at 4 uses 2 bytes, so XY fit and Z drops. The emoji needs 2 bytes
  // with only 1 left, so both of its units drop.
  const Case cases[] = {
      {"within limit", "abc", "abcd", 4, 3, 1, 0},
      {"typed at the end past the limit", "abcd", "abcde", 4, 4, 0, 1},
      {"typed in the middle of a full text", "abcd", "abXcd", 4, 2, 0, 1},
      {"paste partly fits", "ab", "abXYZ", 4, 2, 2, 1},
      {"two-byte char needs two bytes", "abc", "abcあ", 4, 3, 0, 1},
      {"two-byte char fits", "ab", "abあ", 4, 2, 1, 0},
      {"deletion always allowed", "abcd", "abd", 4, 2, 0, 0},
      {"over-long text may shrink", "abcdef", "abcdf", 4, 4, 0, 0},
      {"over-long text may not grow", "abcdef", "abcdefg", 4, 6, 0, 1},
      {"over-long text may be replaced in place", "abcdef", "abcdeX", 4, 5, 1, 0},
      {"selection replaced", "abcd", "aXYd", 4, 1, 2, 0},
      {"surrogate pair is never split", "ab", "ab\U0001F600", 3, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kelvane::TypedCut cut = LimitTypedText(U(c.before), U(c.after), c.maxBytes);
    EXPECT_EQ(cut.position, c.position);
    EXPECT_EQ(cut.keep, c.keep);
    EXPECT_EQ(cut.drop, c.drop);
  }
}

TEST(LimitTypedText, HoldsTheSlotsUtf8CountToo) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    kelvane::TextLimit limit;
    int position, keep, drop;
  };
  // Both counts of {display, UTF-8} must hold. "a" plus ｱｲ already takes 1+3+3 = 7 UTF-8 bytes, so
  // ｳｴ drop.
  const Case cases[] = {
      {"half-width kana within both", "ｱ", "ｱｲ", {4, 6}, 1, 1, 0},
      {"half-width kana past the slot", "ｱｲ", "ｱｲｳ", {4, 6}, 2, 0, 1},
      {"paste cut by the slot", "a", "aｱｲｳｴ", {16, 7}, 1, 2, 2},
      {"kanji cut by the display count first", "", "あいう", {4, 24}, 0, 2, 1},
      {"over the slot: nothing more is taken", "ｱｲｳ", "ｱｲXｳ", {16, 6}, 2, 0, 1},
      {"over the slot: deleting is allowed", "ｱｲｳ", "ｱｳ", {16, 6}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kelvane::TypedCut cut = LimitTypedText(U(c.before), U(c.after), c.limit);
    EXPECT_EQ(cut.position, c.position);
    EXPECT_EQ(cut.keep, c.keep);
    EXPECT_EQ(cut.drop, c.drop);
  }
  // ab plus ｱｲ fill 1+1+3+3 = 8 UTF-8 bytes, and あ would need 3 more.
  EXPECT_EQ(kelvane::CutToLimit(U("abｱｲあ"), {16, 8}), U("abｱｲ"));
  EXPECT_EQ(kelvane::Utf8ByteCount(U("aｱあ😀")), 1 + 3 + 3 + 4);
}

TEST(TextConversion, RoundTripsJapaneseThroughUtf8) {
  const QString text = U("ほしあつめｱ漢");
  const std::string utf8 = kelvane::DisplayToUtf8(text);
  EXPECT_EQ(utf8, "ほしあつめｱ漢");
  // Seven characters at three UTF-8 bytes each make 21.
  EXPECT_EQ(utf8.size(), 21u);
  EXPECT_EQ(kelvane::Utf8ToDisplay(utf8), text);
}

TEST(TextConversion, EmptyTextPassesThrough) {
  EXPECT_EQ(kelvane::DisplayToUtf8(QString()), "");
  EXPECT_TRUE(kelvane::Utf8ToDisplay("").isEmpty());
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split so that \xff does not swallow the hex digit b. The explicit length 3
  // keeps the raw byte.
  const QString shown = kelvane::Utf8ToDisplay(std::string_view("a\xff" "b", 3));
  EXPECT_EQ(shown, QString::fromUtf16(u"a\uFFFDb"));
}

}  // namespace
