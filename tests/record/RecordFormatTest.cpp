/*
 * Checks the record format's primitives: the per-type size and name table, plain byte sums, which
 * header bytes the header sum skips, and how sealing and stamping write their fields. From the
 * offsets used, the header is bytes 0 to 255, with the stored length at 4 to 7, the header sum at
 * 16 to 19 and the body sum at 20 to 23. The body runs from byte 256 to the type's size. Text
 * tests fix the title slot at bytes 28 to 52 and show that writes are cut to whole UTF-8
 * characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestRecords.h"
#include "ruv/RecordFormat.h"

using testing_support::MakeValidRecord;

namespace {

TEST(TypeTable, SizesAndNames) {
  struct Case {
    int type;
    std::uint32_t size;
    const char* name;
  } cases[] = {{0, 65536, "Game"}, {1, 8192, "Record"}, {2, 14336, "Manga"}, {3, 0, ""}, {-1, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ruv::TypeSize(c.type), c.size);
    EXPECT_STREQ(ruv::TypeName(c.type), c.name);
  }
}

TEST(ByteSum, AddsUnsignedBytes) {
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  // 97+98+99 = 294; two 0xFF bytes add to 510, not -2, so bytes are read unsigned.
  EXPECT_EQ(ruv::ByteSum(abc, 3), 294u);
  const std::uint8_t high[] = {0xFF, 0xFF};
  EXPECT_EQ(ruv::ByteSum(high, 2), 510u);  // not sign-extended
  EXPECT_EQ(ruv::ByteSum(abc, 0), 0u);
}

TEST(HeaderSum, SkipsStoredLengthAndChecksumFields) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeRecord);
  const std::uint32_t base = ruv::HeaderSum(image);

  struct Case {
    const char* name;
    std::size_t offset;
    bool counted;
  } cases[] = {
      {"stored length", 4, false},  {"stored length top", 7, false}, {"header sum", 16, false},
      {"body sum", 23, false},      {"magic", 0, true},              {"signature end", 15, true},
      {"byte 24", 24, true},        {"tool stamp", 207, true},       {"cleared area", 255, true},
      {"title", 28, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes changed = image;
    changed[c.offset] += 1;
    // The header sum must move by one for a counted byte and not at all for bytes 4 to 7 and 16 to
    // 23.
    EXPECT_EQ(ruv::HeaderSum(changed), c.counted ? base + 1 : base);
  }
}

TEST(BodySum, CoversTypeSizeOnly) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeRecord, 8200);
  EXPECT_EQ(ruv::BodySum(image, ruv::kTypeRecord), 0u);
  image[8192] = 9;  // past the type's size: not counted
  EXPECT_EQ(ruv::BodySum(image, ruv::kTypeRecord), 0u);
  image[256] = 3;
  image[8191] = 4;
  image[255] = 100;  // header: not counted
  // Only bytes 256 to 8191 count: 3+4 = 7, while bytes 255 and 8192 are ignored.
  EXPECT_EQ(ruv::BodySum(image, ruv::kTypeRecord), 7u);
}

TEST(SealRecord, StoresBothSumsLittleEndian) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  image[300] = 0x12;
  image[14335] = 0xFF;
  ruv::SealRecord(image, ruv::kTypeManga);
  // 0x12+0xFF = 0x111, stored little-endian from byte 20, so byte 20 is 0x11 and byte 21 is 0x01.
  EXPECT_EQ(ruv::ReadU32(image, ruv::kOffsetBodySum), 0x111u);
  EXPECT_EQ(image[20], 0x11);
  EXPECT_EQ(image[21], 0x01);
  EXPECT_EQ(ruv::ReadU32(image, ruv::kOffsetHeaderSum), ruv::HeaderSum(image));
}

TEST(StampAndSealRecord, WritesStampClearsAreaKeepsByte211) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (std::size_t i = 240; i < 256; ++i) image[i] = 0xAA;
  image[211] = 0x5A;
  EXPECT_FALSE(ruv::HasToolStamp(image));
  ruv::StampAndSealRecord(image, ruv::kTypeGame);
  EXPECT_TRUE(ruv::HasToolStamp(image));
  // The stamp fills bytes 207 to 210; byte 211 keeps its value, bytes 240 to 255 are cleared, and
  // the header sum is then resealed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[207]), 4), "rovi");
  EXPECT_EQ(image[211], 0x5A);
  for (std::size_t i = 240; i < 256; ++i) EXPECT_EQ(image[i], 0) << i;
  EXPECT_EQ(ruv::ReadU32(image, ruv::kOffsetHeaderSum), ruv::HeaderSum(image));
}

TEST(ReadS16, SignedHalves) {
  const ruv::Bytes b{0x11, 0x00, 0x00, 0x80};
  // Little-endian 11 00 is 17; 00 80 is 0x8000, read signed as -32768.
  EXPECT_EQ(ruv::ReadS16(b, 0), 17);
  EXPECT_EQ(ruv::ReadS16(b, 2), -32768);
}

TEST(TextSlot, ReadStopsAtZeroOrSlotEnd) {
  ruv::Bytes image(256, 'x');
  image[28 + 3] = 0;
  EXPECT_EQ(ruv::ReadText(image, ruv::kSlotTitle), "xxx");
  std::memset(&image[28], 'y', 25);  // no terminator: the slot's 25 bytes
  EXPECT_EQ(ruv::ReadText(image, ruv::kSlotTitle), std::string(25, 'y'));
}

TEST(TextSlot, WriteNeverReachesNextField) {
  struct Case {
    const char* name;
    std::string text;
    std::string stored;
  } cases[] = {
      {"short", "abc", "abc"},
      {"exactly 24 bytes", std::string(24, 'a'), std::string(24, 'a')},
      {"one too long", std::string(25, 'a'), std::string(24, 'a')},
      // 8 three-byte characters fill 24 bytes; a ninth is dropped whole.
      {"utf8 fits", "あいうえおかきく", "あいうえおかきく"},
      {"utf8 cut at boundary", "あいうえおかきくけ", "あいうえおかきく"},
      {"utf8 cut mid character", "a" + std::string("あいうえおかきく"), "aあいうえおかき"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image(256, 0x77);
    // At most 24 text bytes are stored, followed by a terminator, which can sit at byte 52 at
    // most. "a" plus eight three-byte characters is 25 bytes; cutting at 24 would split the eighth
    // character, so it keeps 1+7×3 = 22 bytes.
    ruv::WriteText(image, ruv::kSlotTitle, c.text);
    EXPECT_EQ(ruv::ReadText(image, ruv::kSlotTitle), c.stored);
    EXPECT_EQ(image[28 + c.stored.size()], 0);
    EXPECT_EQ(image[53], 0x77);  // brand text slot untouched
    EXPECT_EQ(image[27], 0x77);
    // Bytes after the terminator keep their old values.
    for (std::size_t i = 28 + c.stored.size() + 1; i < 53; ++i) EXPECT_EQ(image[i], 0x77);
  }
}

TEST(CutUtf8, StepsBackOverContinuationBytes) {
  // A cut at 3 ends inside the second two-byte character, so it steps back to 2; a four-byte
  // character cut at 3 leaves nothing, and at 4 it fits whole.
  EXPECT_EQ(ruv::CutUtf8("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
  EXPECT_EQ(ruv::CutUtf8("\xF0\x9F\x98\x80z", 3), "");
  EXPECT_EQ(ruv::CutUtf8("\xF0\x9F\x98\x80z", 4), "\xF0\x9F\x98\x80");
}

}  // namespace
