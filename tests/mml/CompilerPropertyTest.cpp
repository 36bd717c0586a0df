// Whatever the score, the record built from it is a complete, valid Record
// that the editor accepts, with every unit a pitch 0..24 or empty.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "ruv/RecordCheck.h"

namespace {

// Mostly MML tokens, with some arbitrary bytes mixed in.
std::string RandomScore(std::mt19937& rng) {
  static const char* const kTokens[] = {"c", "d+", "e-", "f#", "g", "a", "b", "r", "4", "8", "16", ".", "1",
                                        "o", "o3", "o9", "<", ">", "l", "l8", "t", "t120", "@", "@47", "&",
                                        "^", ";", "/*", "*/", " ", "\n", "999999999999", "R", "C2."};
  std::string s;
  const int count = static_cast<int>(rng() % 200);
  for (int i = 0; i < count; ++i) {
    if (rng() % 20 == 0)
      s += static_cast<char>(rng());
    else
      s += kTokens[rng() % (sizeof kTokens / sizeof kTokens[0])];
  }
  return s;
}

TEST(CompilerProperty, EveryScoreGivesAValidRecord) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomScore(rng);
    SCOPED_TRACE(text);
    mml::MmlReader reader(text);
    auto score = std::make_unique<mml::Score>();
    mml::ReadScore(reader, *score);
    ruv::Bytes record = mml::BuildMusicRecord(*score, "dir\\song.mml");
    ASSERT_EQ(record.size(), 8192u);
    for (int b = 0; b < 24; ++b)
      for (int unit = 0; unit < 256; ++unit) {
        const std::uint8_t v = record[263 + 276 * b + unit];
        ASSERT_TRUE(v <= 24 || v == 0xFF) << "block " << b << " unit " << unit;
      }
    ASSERT_EQ(ruv::CheckRecord(record).verdict, ruv::RecordVerdict::Ok);
  }
}

}  // namespace
