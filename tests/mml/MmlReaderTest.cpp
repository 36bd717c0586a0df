/*
 * Exercises MmlReader, which hands out input one byte at a time from a string or an open stdio
 * stream while counting lines and columns. Bytes come back as 0..255 and the end as -1. A single
 * slot holds one handed-back byte, which is not counted again when retaken. ReadNumber relies on
 * that slot to return the byte after the digits. The stream reader must match the memory reader
 * byte for byte and report a failed read apart from the end.
 */
#include "mml/MmlReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "TestRecords.h"

namespace {

using mml::MmlReader;
using testing_support::TempDir;

// Column counts the bytes taken on the current line. A line feed starts the next line at column 0,
// and taking the end, even twice, changes neither count.
TEST(MmlReader, CountsLinesAndColumnsOfTakenBytes) {
  MmlReader r("ab\ncd");
  EXPECT_EQ(r.Line(), 1);
  EXPECT_EQ(r.Column(), 0);
  EXPECT_EQ(r.NextChar(), 'a');
  EXPECT_EQ(r.NextChar(), 'b');
  EXPECT_EQ(r.Column(), 2);
  EXPECT_EQ(r.NextChar(), '\n');
  EXPECT_EQ(r.Line(), 2);
  EXPECT_EQ(r.Column(), 0);
  EXPECT_EQ(r.NextChar(), 'c');
  EXPECT_EQ(r.NextChar(), 'd');
  EXPECT_EQ(r.NextChar(), -1);
  EXPECT_EQ(r.NextChar(), -1);
  EXPECT_EQ(r.Line(), 2);
  EXPECT_EQ(r.Column(), 2);  // the end of the input counts nothing
}

// Retaking the handed-back line feed leaves the line at 2, not 3.
TEST(MmlReader, HandedBackCharacterIsNotCountedTwice) {
  MmlReader r("x\ny");
  EXPECT_EQ(r.NextChar(), 'x');
  EXPECT_EQ(r.NextChar(), '\n');
  r.UngetChar('\n');
  EXPECT_EQ(r.NextChar(), '\n');
  EXPECT_EQ(r.Line(), 2);
  EXPECT_EQ(r.Column(), 0);
  EXPECT_EQ(r.NextChar(), 'y');
  EXPECT_EQ(r.Line(), 2);
  EXPECT_EQ(r.Column(), 1);
}

TEST(MmlReader, HandingBackEndLeavesSlotEmpty) {
  MmlReader r("z");
  r.UngetChar(-1);
  EXPECT_EQ(r.NextChar(), 'z');
  r.UngetChar('q');
  r.UngetChar('w');  // one slot: the later character replaces the earlier
  EXPECT_EQ(r.NextChar(), 'w');
  EXPECT_EQ(r.NextChar(), -1);
}

// 0xE3 comes back as 227, not as a negative char, so no byte can be mistaken for the -1 end.
TEST(MmlReader, ReturnsHighBytesAsUnsigned) {
  MmlReader r("\xE3\x80");
  EXPECT_EQ(r.NextChar(), 0xE3);
  EXPECT_EQ(r.NextChar(), 0x80);
}

TEST(MmlReader, SkipBlanksTreatsEveryCodeUpToSpaceAsBlank) {
  std::string text;
  for (int c = 0; c <= ' '; ++c) text += static_cast<char>(c);
  text += "!";
  MmlReader r(text);
  EXPECT_EQ(r.SkipBlanks(), '!');
  EXPECT_EQ(r.Line(), 2);  // the line feed among them counted
  EXPECT_EQ(r.SkipBlanks(), -1);
}

TEST(MmlReader, ReadNumber) {
  struct Case {
    const char* name;
    const char* text;
    int value;
    int next;  // what NextChar gives afterwards
  };
  // Blanks are skipped, digits are read, and the next byte is handed back; with no digit the
  // result is -1. Values past INT_MAX stay at INT_MAX, so 4294967301 (2^32 + 5) gives INT_MAX, not
  // the 5 a 32-bit wrap would give.
  const Case cases[] = {
      {"plain", "123x", 123, 'x'},
      {"blanks before", " \t\n42;", 42, ';'},
      {"leading zeros", "007", 7, -1},
      {"no digit", "x1", -1, 'x'},
      {"empty", "", -1, -1},
      {"blank inside ends it", "12 3", 12, ' '},
      {"sign is no digit", "-5", -1, '-'},
      {"largest int", "2147483647.", INT_MAX, '.'},
      {"one past int saturates", "2147483648.", INT_MAX, '.'},
      {"would wrap to 5", "4294967301c", INT_MAX, 'c'},
      {"very long", "99999999999999999999999999999999r", INT_MAX, 'r'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MmlReader r(c.text);
    EXPECT_EQ(r.ReadNumber(), c.value);
    EXPECT_EQ(r.NextChar(), c.next);
  }
}

TEST(MmlReader, ReadNumberLeavesColumnAtCharacterAfterDigits) {
  MmlReader r("  12x");
  EXPECT_EQ(r.ReadNumber(), 12);
  EXPECT_EQ(r.Column(), 5);  // "x" was taken and handed back
  EXPECT_EQ(r.NextChar(), 'x');
  EXPECT_EQ(r.Column(), 5);
}

TEST(MmlReader, FileReaderMatchesMemoryReaderAcrossBufferRefills) {
  TempDir dir;
  std::string text;
  // A line feed every seventh byte brings the line count into the comparison. The closing 0xFF
  // checks that a high byte from the stream is not read as the end.
  for (int i = 0; i < 200000; ++i) text += static_cast<char>(i % 7 == 0 ? '\n' : 'a' + i % 26);
  text += "\xFF";
  const auto path = dir / "big.mml";
  testing_support::WriteFileBytes(path, ruv::Bytes(text.begin(), text.end()));

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  MmlReader fromFile(f);
  MmlReader fromMemory(text);
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const int a = fromFile.NextChar();
    ASSERT_EQ(a, fromMemory.NextChar()) << "at byte " << i;
  }
  EXPECT_EQ(fromFile.Line(), fromMemory.Line());
  EXPECT_EQ(fromFile.Column(), fromMemory.Column());
  EXPECT_FALSE(fromFile.ReadFailed());
  std::fclose(f);
}

TEST(MmlReader, ReportsFailedReadApartFromEnd) {
  TempDir dir;
  // A folder opens as a stream on this system, but reading it fails.
  std::FILE* f = std::fopen(dir.path().c_str(), "r");
  if (!f) GTEST_SKIP() << "folders do not open as streams here";
  MmlReader r(f);
  EXPECT_EQ(r.NextChar(), -1);
  EXPECT_TRUE(r.ReadFailed());
  std::fclose(f);
}

}  // namespace
