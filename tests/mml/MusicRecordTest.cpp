/*
 * Checks BuildMusicRecord, which turns a Score and its source path into an 8192-byte record,
 * against offsets written out by hand. Notes go into 24 blocks of 276 bytes starting at offset
 * 263: each block holds 32 units of each of the four tracks, then 128 bytes of 0xFF, then 20 fixed
 * bytes. Byte 257 holds the tempo code, 258 the bar count, 28 onward the title, and 16 and 20 the
 * checksums. Built records must also pass CheckRecord, and DeriveOutputPath and FileNameOf are
 * tested on their own.
 */
#include "mml/MusicRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ruv/RecordCheck.h"

namespace {

using mml::Score;

ruv::Bytes Build(std::string_view mmlText, std::string_view path = "song.mml") {
  Score s;
  mml::MmlReader r(mmlText);
  EXPECT_EQ(mml::ReadScore(r, s), mml::MmlStatus::Ok);
  return mml::BuildMusicRecord(s, path);
}

std::string Text(const ruv::Bytes& image, std::size_t offset, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(image.data()) + offset, size);
}

// Offsets and contents the game reads; written out here so a wrong constant
// in the library shows up.
void ExpectFixedFields(const ruv::Bytes& image) {
  ASSERT_EQ(image.size(), 8192u);
  EXPECT_EQ(Text(image, 0, 4), std::string("\x11\x00\x11\x00", 4));
  EXPECT_EQ(Text(image, 4, 4), std::string(4, '\0'));
  EXPECT_EQ(Text(image, 8, 8), std::string("DSRUV_S\0", 8));
  EXPECT_EQ(Text(image, 53, 8), std::string("tonarcs\0", 8));
  EXPECT_EQ(Text(image, 72, 8), std::string("tonarcs\0", 8));
  EXPECT_EQ(Text(image, 91, 8), std::string("tonarcs\0", 8));
  EXPECT_EQ(image[164], 1);
  EXPECT_EQ(image[165], 0);
  EXPECT_EQ(Text(image, 207, 5), std::string("rovi\0", 5));
  EXPECT_EQ(image[232], 0);
  EXPECT_EQ(Text(image, 240, 16), std::string(16, '\0'));
  EXPECT_EQ(image[256], 0);
  EXPECT_EQ(Text(image, 259, 3), std::string(3, '\0'));
  EXPECT_EQ(image[262], 24);
  for (int b = 0; b < 24; ++b) {
    SCOPED_TRACE(testing::Message() << "block " << b);
    // Block b = 23 starts at 6611 and ends at 6887, where the zero tail checked below begins.
    const std::size_t block = 263 + 276 * b;
    EXPECT_EQ(Text(image, block + 256, 20),
              std::string("\3\3\3\3\3\2\2\2\2\2\0\0\0\0\0\0\1\0\0\0", 20));
    for (std::size_t i = 128; i < 256; ++i) ASSERT_EQ(image[block + i], 0xFF) << "track 4..7 byte " << i;
  }
  for (std::size_t i = 6887; i < 8192; ++i) ASSERT_EQ(image[i], 0) << "tail byte " << i;
}

// Without notes the bar byte is still 1, and every unit byte holds the empty value 0xFF.
TEST(BuildMusicRecord, EmptyScore) {
  const ruv::Bytes image = mml::BuildMusicRecord(Score{}, "empty.mml");
  ExpectFixedFields(image);
  EXPECT_EQ(image[257], 4);  // tempo 100
  EXPECT_EQ(image[258], 1);
  for (int b = 0; b < 24; ++b)
    for (int i = 0; i < 256; ++i) ASSERT_EQ(image[263 + 276 * b + i], 0xFF) << b << ":" << i;
}

TEST(BuildMusicRecord, UnitOffsets) {
  struct Case {
    const char* name;
    int track;
    int unit;
    std::size_t offset;
  };
  // The offsets fit 263 + 276 × (unit / 32) + 32 × track + unit % 32. Unit 31 of part 1 is 263 +
  // 32 + 31 = 326, and unit 767 of part 3 lands in block 23 at 96 + 31.
  const Case cases[] = {
      {"unit 0 of part 0", 0, 0, 263},
      {"unit 32 of part 0", 0, 32, 539},
      {"unit 0 of part 3", 3, 0, 359},
      {"unit 31 of part 1", 1, 31, 326},
      {"last unit of part 3", 3, 767, 263 + 276 * 23 + 96 + 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ruv::UnitOffset(c.track, c.unit), c.offset);
    Score s;
    s.notes[c.track][c.unit] = 9;
    const ruv::Bytes image = mml::BuildMusicRecord(s, "x.mml");
    EXPECT_EQ(image[c.offset], 9);
    // Counting every non-0xFF unit byte proves the note landed nowhere else.
    int pitched = 0;
    for (std::size_t b = 0; b < 24; ++b)
      for (std::size_t i = 0; i < 256; ++i) pitched += image[263 + 276 * b + i] != 0xFF;
    EXPECT_EQ(pitched, 1);
  }
}

TEST(BuildMusicRecord, FourNotesAndOneInSecondPart) {
  // Quarter notes sit 4 units apart, so c d e f land at units 0, 4, 8, 12 (offsets 263..275) with
  // pitches 5, 7, 9, 10. g opens part 1 at offset 263 + 32 = 295. Tempo 120 gives code 6, and an
  // end of 16 units gives 1 bar.
  const ruv::Bytes image = Build("T120 L4 c d e f ; g");
  ExpectFixedFields(image);
  EXPECT_EQ(image[257], 6);
  EXPECT_EQ(image[258], 1);
  const std::pair<std::size_t, int> notes[] = {{263, 5}, {267, 7}, {271, 9}, {275, 10}, {295, 12}};
  for (const auto& [offset, pitch] : notes) EXPECT_EQ(image[offset], pitch) << offset;
  for (int b = 0; b < 24; ++b)
    for (int i = 0; i < 256; ++i) {
      const std::size_t at = 263 + 276 * b + i;
      if (at == 263 || at == 267 || at == 271 || at == 275 || at == 295) continue;
      ASSERT_EQ(image[at], 0xFF) << at;
    }
  ruv::Bytes copy = image;
  EXPECT_EQ(ruv::CheckRecord(copy).verdict, ruv::RecordVerdict::Ok);
}

TEST(BuildMusicRecord, TempoCode) {
  // The cases fit (tempo − 60) / 10, truncated and clamped to 0..18: 69 gives 0, 239 gives 17, and
  // 0 and 1000 clamp to 0 and 18.
  const std::pair<int, int> cases[] = {{60, 0}, {65, 0}, {69, 0}, {70, 1},   {100, 4},
                                       {120, 6}, {239, 17}, {240, 18}, {0, 0}, {1000, 18}};
  for (const auto& [tempo, code] : cases) {
    SCOPED_TRACE(tempo);
    EXPECT_EQ(mml::TempoCode(tempo), code);
    Score s;
    s.tempo = tempo;
    EXPECT_EQ(mml::BuildMusicRecord(s, "t.mml")[257], code);
  }
}

TEST(BuildMusicRecord, BarCount) {
  // The cases fit end / 32 + 1, capped at 24: 735 gives 22 + 1 = 23, 736 gives 24, and INT_MAX
  // still gives 24.
  const std::pair<int, int> cases[] = {{0, 1},   {31, 1},   {32, 2},  {63, 2},
                                       {735, 23}, {736, 24}, {800, 24}, {2147483647, 24}};
  for (const auto& [end, bars] : cases) {
    SCOPED_TRACE(end);
    EXPECT_EQ(mml::BarCount(end), bars);
    Score s;
    s.greatestEnd = end;
    EXPECT_EQ(mml::BuildMusicRecord(s, "b.mml")[258], bars);
  }
}

TEST(BuildMusicRecord, BarCountFromScore) {
  struct Case {
    const char* name;
    std::string mml;
    int bars;
  };
  std::string quarters200;
  for (int i = 0; i < 200; ++i) quarters200 += "c ";
  // c1 c1 ends at exactly 32, which already counts a second bar. c1 c2. c8. is 16 + 12 + 3 = 31,
  // one bar. The 64 units of the longer part give 3, and 200 quarters reach 800 and cap at 24.
  const Case cases[] = {
      {"one bar exactly", "c1 c1", 2},
      {"just under", "c1 c2. c8.", 1},
      {"longest part counts", "c1 ; c1 c1 c1 c1", 3},
      {"200 quarter notes", quarters200, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.mml)[258], c.bars);
  }
}

TEST(BuildMusicRecord, TitleIsFileNameOfPath) {
  struct Case {
    const char* name;
    const char* path;
    std::string title;
  };
  // The title is the text after the last / or \, cut to at most 24 bytes; a UTF-8 character that
  // would cross that limit is dropped whole.
  const Case cases[] = {
      {"plain", "song.mml", "song.mml"},
      {"slash folders", "../scores/song.mml", "song.mml"},
      {"backslash folders", "C:\\music\\tune.mml", "tune.mml"},
      {"mixed, backslash last", "a/b\\c.mml", "c.mml"},
      {"mixed, slash last", "a\\b/c.mml", "c.mml"},
      {"no extension", "dir.v2/song", "song"},
      {"ends in separator", "dir/", ""},
      {"24 bytes fit", "dir/abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
      {"longer is cut to 24", "abcdefghijklmnopqrstuvwxyz.mml", "abcdefghijklmnopqrstuvwx"},
      // 22 ASCII bytes then a 3-byte character would end at byte 25.
      {"UTF-8 character kept whole", "abcdefghijklmnopqrstuv\xE3\x81\x82.mml", "abcdefghijklmnopqrstuv"},
      {"UTF-8 character that fits", "abcdefghijklmnopqrstu\xE3\x81\x82.mml", "abcdefghijklmnopqrstu\xE3\x81\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ruv::Bytes image = mml::BuildMusicRecord(Score{}, c.path);
    // The title and its terminator, and nothing past it into the brand slot.
    EXPECT_EQ(Text(image, 28, c.title.size() + 1), c.title + '\0');
    for (std::size_t i = 28 + c.title.size(); i < 53; ++i) EXPECT_EQ(image[i], 0) << i;
    EXPECT_EQ(Text(image, 53, 8), std::string("tonarcs\0", 8));
    ruv::Bytes copy = image;
    EXPECT_EQ(ruv::CheckRecord(copy).verdict, ruv::RecordVerdict::Ok);
  }
}

TEST(BuildMusicRecord, ChecksumsMatchStoredValues) {
  const char* scores[] = {"", "T240 O3 c d e f g a b > c", "c;d;e;f", "L16 c d e f g a b c d e f g a b"};
  for (const char* text : scores) {
    SCOPED_TRACE(text);
    ruv::Bytes image = Build(text);
    EXPECT_EQ(ruv::ReadU32(image, 16), ruv::HeaderSum(image));
    EXPECT_EQ(ruv::ReadU32(image, 20), ruv::BodySum(image, 1));
    // A sum of bytes 256..8191 made here, apart from BodySum, as a second check on the value
    // stored at 20.
    std::uint32_t body = 0;
    for (std::size_t i = 256; i < 8192; ++i) body += image[i];
    EXPECT_EQ(ruv::ReadU32(image, 20), body);
    EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
  }
}

TEST(DeriveOutputPath, ReplacesExtensionOfFileNameOnly) {
  struct Case {
    const char* input;
    const char* output;
  };
  // Only an extension in the file-name part is replaced, and dots in folder names are ignored. A
  // trailing "song." and a bare ".mml" still count as extensions, and a name with none gets .ruv
  // added.
  const Case cases[] = {
      {"song.mml", "song.ruv"},
      {"song", "song.ruv"},
      {"../scores/song", "../scores/song.ruv"},
      {"../scores/song.mml", "../scores/song.ruv"},
      {"dir.v2/song", "dir.v2/song.ruv"},
      {"dir.v2\\song", "dir.v2\\song.ruv"},
      {"C:\\My.Music\\song.txt", "C:\\My.Music\\song.ruv"},
      {"a.b.mml", "a.b.ruv"},
      {"song.", "song.ruv"},
      {"dir/.mml", "dir/.ruv"},
      {"x.ruv", "x.ruv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(mml::DeriveOutputPath(c.input), c.output);
  }
}

TEST(FileNameOf, TakesTextAfterLastSeparator) {
  EXPECT_EQ(mml::FileNameOf("a/b/c.mml"), "c.mml");
  EXPECT_EQ(mml::FileNameOf("a\\b\\c.mml"), "c.mml");
  EXPECT_EQ(mml::FileNameOf("c.mml"), "c.mml");
  EXPECT_EQ(mml::FileNameOf("/"), "");
  EXPECT_EQ(mml::FileNameOf(""), "");
}

}  // namespace
