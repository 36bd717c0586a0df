// Checking record files for scripts: reading, the verdict text, the report
// line and the JSON, on good, damaged and unreadable files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestRecords.h"
#include "ruv/CheckReport.h"
#include "ruv/Json.h"

namespace {

using ruv::Bytes;
using testing_support::MakeValidRecord;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// The record is built fresh, given a title, and sealed last so that the title is included when the
// file is checked.
Bytes Titled(int type, const std::string& title) {
  Bytes r = ruv::NewRecord(type);
  ruv::WriteText(r, ruv::kSlotTitle, title);
  ruv::SealRecord(r, type);
  return r;
}

struct FileCase {
  const char* name;
  std::function<Bytes()> make;
  bool ok;
  int type;
  const char* title;
  const char* message;
  const char* line;  // the report line after "<path>: "
};

// Each case gives the file bytes, the expected FileCheck fields and the report line. In the report
// line, quotes and backslashes in the title are escaped as in JsonString.
const FileCase kFileCases[] = {
    {"Game", [] { return Titled(ruv::kTypeGame, "Stars"); }, true, ruv::kTypeGame, "Stars", "",
     "ok Game \"Stars\""},
    {"Record", [] { return Titled(ruv::kTypeRecord, "Song"); }, true, ruv::kTypeRecord, "Song", "",
     "ok Record \"Song\""},
    {"Manga", [] { return Titled(ruv::kTypeManga, "ねこ"); }, true, ruv::kTypeManga, "ねこ", "",
     "ok Manga \"ねこ\""},
    {"CompressedGame", [] { return testing_support::CompressedRecord(Titled(ruv::kTypeGame, "Z"), true); },
     true, ruv::kTypeGame, "Z", "", "ok Game \"Z\""},
    {"TitleWithQuote", [] { return Titled(ruv::kTypeRecord, "a\"b\\c"); }, true, ruv::kTypeRecord,
     "a\"b\\c", "", "ok Record \"a\\\"b\\\\c\""},
    {"BrokenCrc",
     [] {
       Bytes r = MakeValidRecord(ruv::kTypeGame);
       // Flipping one bit without resealing leaves the type and title readable but makes the check
       // fail as CRC.
       r[1000] ^= 1;
       return r;
     },
     false, ruv::kTypeGame, "fixture", "The file is broken (CRC)", "The file is broken (CRC)"},
    {"Locked",
     [] {
       Bytes r = MakeValidRecord(ruv::kTypeManga);
       r[ruv::kOffsetLock] = 1;
       // Resealing after setting the lock keeps the CRC valid, so the lock is the fault reported.
       ruv::SealRecord(r, ruv::kTypeManga);
       return r;
     },
     false, ruv::kTypeManga, "fixture", "The file is locked", "The file is locked"},
    {"UnsupportedType",
     [] {
       Bytes r = MakeValidRecord(ruv::kTypeRecord);
       // Type byte 3 is reported as unsupported even without a reseal, and the type comes back as
       // -1 with no title.
       r[ruv::kOffsetType] = 3;
       return r;
     },
     false, -1, "", "Not supported type", "Not supported type"},
    {"Short",
     [] {
       Bytes r = MakeValidRecord(ruv::kTypeRecord);
       // Truncating to 8000 bytes still leaves the type and title readable, but the file is
       // reported as too small.
       r.resize(8000);
       return r;
     },
     false, ruv::kTypeRecord, "fixture", "The file is broken (small)", "The file is broken (small)"},
    {"BadStream",
     [] {
       Bytes r = testing_support::CompressedRecord(MakeValidRecord(ruv::kTypeRecord));
       // The byte right after the header is changed to a value that names no LZ stream type, so
       // decompression fails while the header still gives type and title.
       r[ruv::kHeaderSize] = 0x20;  // not an LZ stream type
       return r;
     },
     false, ruv::kTypeRecord, "fixture", "Can't decompresse the file", "Can't decompresse the file"},
    {"Text", [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }, false, -1, "", "Not RUV file",
     "Not RUV file"},
    {"Empty", [] { return Bytes{}; }, false, -1, "", "Not RUV file", "Not RUV file"},
};

TEST(CheckRecordFile, ReportsEachFileAsTheEditorJudgesIt) {
  TempDir dir;
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / (std::string(c.name) + ".ruv")).string();
    WriteFileBytes(path, c.make());
    // Each file is written and checked from disk, and the check keeps the path exactly as given.
    const ruv::FileCheck check = ruv::CheckRecordFile(path);
    EXPECT_EQ(check.path, path);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.type, c.type);
    EXPECT_EQ(check.title, c.title);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(ruv::CheckLine(check), path + ": " + c.line);
  }
}

TEST(CheckRecordFile, NamesWhyAFileCantBeRead) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  } const cases[] = {
      {"Missing", (dir / "missing.ruv").string(), "Can't read the file: No such file or directory"},
      {"Folder", dir.path().string(), "Can't read the file: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ruv::FileCheck check = ruv::CheckRecordFile(c.path);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.type, -1);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(ruv::CheckLine(check), c.path + ": " + c.message);
  }
}

TEST(CheckJson, GivesOneObjectPerFileWithNullsWhereNothingIsKnown) {
  ruv::FileCheck good;
  good.path = "a.ruv";
  good.ok = true;
  good.type = ruv::kTypeGame;
  good.title = "T";
  // The aggregate fields are in order path, ok, type, title, message.
  ruv::FileCheck crc{"dir/b \"x\".ruv", false, ruv::kTypeManga, "M", "The file is broken (CRC)"};
  ruv::FileCheck missing{"c.ruv", false, -1, "", "Can't read the file: No such file or directory"};
  const std::vector<ruv::FileCheck> checks{good, crc, missing};
  // Objects appear one per line, indented two spaces. An empty message becomes null, and type -1
  // makes both type and title null. Quotes in the path are escaped.
  EXPECT_EQ(ruv::CheckJson(checks),
            "[\n"
            "  {\"path\": \"a.ruv\", \"ok\": true, \"type\": \"Game\", \"title\": \"T\", \"message\": null},\n"
            "  {\"path\": \"dir/b \\\"x\\\".ruv\", \"ok\": false, \"type\": \"Manga\", \"title\": \"M\", "
            "\"message\": \"The file is broken (CRC)\"},\n"
            "  {\"path\": \"c.ruv\", \"ok\": false, \"type\": null, \"title\": null, "
            "\"message\": \"Can't read the file: No such file or directory\"}\n"
            "]\n");
  // An empty list gives just the brackets on one line.
  EXPECT_EQ(ruv::CheckJson({}), "[]\n");
}

TEST(VerdictText, IsTheEditorsMessageForEveryVerdict) {
  struct Case {
    ruv::RecordVerdict verdict;
    const char* text;
  } const cases[] = {
      {ruv::RecordVerdict::Ok, ""},
      {ruv::RecordVerdict::NotRuvFile, "Not RUV file"},
      {ruv::RecordVerdict::NotSupportedType, "Not supported type"},
      {ruv::RecordVerdict::BrokenSmall, "The file is broken (small)"},
      {ruv::RecordVerdict::CantDecompress, "Can't decompresse the file"},
      {ruv::RecordVerdict::BrokenCrc, "The file is broken (CRC)"},
      {ruv::RecordVerdict::Locked, "The file is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Ok maps to an empty string, which is why a good file has no message.
    EXPECT_STREQ(ruv::VerdictText(c.verdict), c.text);
  }
}

TEST(JsonString, EscapesWhatJsonNeedsAndReplacesBrokenUtf8) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } const cases[] = {
      {"Plain", "abc", "\"abc\""},
      {"Empty", "", "\"\""},
      {"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"LineBreaks", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
      {"ControlAndDelete", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"ZeroByte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"Japanese", "ほし", "\"ほし\""},
      {"FourByte", "\xF0\x9F\x8E\xB5", "\"\xF0\x9F\x8E\xB5\""},
      {"LoneContinuation", "a\x80z", "\"a\\ufffdz\""},
      {"CutSequence", "a\xE3\x81", "\"a\\ufffd\\ufffd\""},
      {"Overlong", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
      {"Surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"AboveUnicode", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"Latin1", "caf\xE9!", "\"caf\\ufffd!\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ruv::JsonString(c.in), c.out);
  }
}

}  // namespace
