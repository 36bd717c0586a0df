// Record -> MML -> record, over thousands of generated scores and records:
// with no warning the music bytes come back whole; with warnings, exactly
// the bytes MML can express (tracks 1 to 4, in-range notes up to the last
// bar) come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "MusicFixtures.h"
#include "music/MmlWriter.h"

namespace {

using music::MusicWarning;
using music_fixtures::CompileText;

// A score a person might write: notes over several octaves, lengths, dots,
// ties, rests, default lengths, octave moves, tempo and up to four parts.
std::string RandomScore(std::mt19937& rng) {
  static const char* const kLetters[] = {"c", "d", "e", "f", "g", "a", "b", "r"};
  static const char* const kAccidentals[] = {"", "", "", "#", "+", "-"};
  static const char* const kLengths[] = {"", "", "1", "2", "4", "8", "16", "1.", "2.", "4.", "8."};
  std::string s = "t" + std::to_string(60 + static_cast<int>(rng() % 181)) + " ";
  const int parts = 1 + static_cast<int>(rng() % 4);
  const int maxNotes = static_cast<int>(rng() % 4 == 0 ? 400 : 60);
  for (int part = 0; part < parts; ++part) {
    if (part > 0) s += ";\n";
    const int notes = static_cast<int>(rng() % static_cast<unsigned>(maxNotes + 1));
    for (int i = 0; i < notes; ++i) {
      switch (rng() % 12) {
        case 0: s += "o" + std::to_string(3 + rng() % 5) + " "; break;
        case 1: s += "< "; break;
        case 2: s += "> "; break;
        case 3: s += std::string("l") + kLengths[2 + rng() % 9] + " "; break;
        case 4: s += "& "; break;
        default: break;
      }
      s += kLetters[rng() % 8];
      s += kAccidentals[rng() % 6];
      s += kLengths[rng() % 11];
      s += " ";
    }
  }
  return s;
}

std::size_t FirstBodyDifference(const ruv::Bytes& a, const ruv::Bytes& b) {
  for (std::size_t o = 256; o < 8192; ++o)
    if (a[o] != b[o]) return o;
  return 0;
}

TEST(MmlRoundTrip, CompiledScoresComeBackByteForByte) {
  std::mt19937 rng(2024);
  std::set<int> barCounts;
  int fourParts = 0, scoreErrors = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomScore(rng);
    const auto first = CompileText(text);
    if (first.status != mml::MmlStatus::Ok) ++scoreErrors;  // octave runs out; the record is still one
    std::string score;
    std::vector<MusicWarning> warnings;
    ASSERT_EQ(music::RecordToMml(first.record, score, warnings), music::SongStatus::Ok);
    SCOPED_TRACE(text + "\n----\n" + score);
    ASSERT_TRUE(warnings.empty()) << music::MusicWarningText(warnings.front());
    const auto second = CompileText(score);
    ASSERT_EQ(second.status, mml::MmlStatus::Ok);
    ASSERT_EQ(FirstBodyDifference(first.record, second.record), 0u);
    barCounts.insert(first.record[258]);
    if (first.record[ruv::UnitOffset(3, 0)] != 0xFF) ++fourParts;
  }
  // The generator reaches short and full-length songs and all four parts.
  EXPECT_TRUE(barCounts.count(1) && barCounts.count(24));
  EXPECT_GT(barCounts.size(), 12u);
  EXPECT_GT(fourParts, 100);
  EXPECT_LT(scoreErrors, 1500);
}

// Any record at all: random unit bytes (notes, foreign values, empties) in
// all eight tracks, any tempo code and bar count, damaged fixed bytes.
TEST(MmlRoundTrip, AnyRecordGivesBackWhatMmlCanExpress) {
  std::mt19937 rng(99);
  int clean = 0, warned = 0;
  for (int i = 0; i < 2000; ++i) {
    ruv::Bytes record = music_fixtures::MakeMusicRecord({}, static_cast<int>(rng() % 22), static_cast<int>(rng() % 27));
    const int density = 1 + static_cast<int>(rng() % 60);
    const bool foreign = rng() % 4 == 0, upper = rng() % 4 == 0;
    for (int t = 0; t < (upper ? 8 : 4); ++t)
      for (int u = 0; u < 768; ++u)
        if (static_cast<int>(rng() % 1000) < density)
          record[ruv::UnitOffset(t, u)] = static_cast<std::uint8_t>(foreign && rng() % 5 == 0 ? 25 + rng() % 230 : rng() % 25);
    if (rng() % 10 == 0) record[256 + rng() % 7936] ^= 1;

    std::string score;
    std::vector<MusicWarning> warnings;
    ASSERT_EQ(music::RecordToMml(record, score, warnings), music::SongStatus::Ok);
    SCOPED_TRACE(score);
    const auto back = CompileText(score);
    ASSERT_EQ(back.status, mml::MmlStatus::Ok);
    if (warnings.empty()) {
      ++clean;
      ASSERT_EQ(FirstBodyDifference(record, back.record), 0u);
      continue;
    }
    ++warned;
    music::Song song;
    ASSERT_EQ(music::ReadSong(record, song), music::SongStatus::Ok);
    const bool lastUnit = std::find(warnings.begin(), warnings.end(), MusicWarning::NoteOnLastUnit) != warnings.end();
    ASSERT_EQ(back.record[258], song.Bars() + (lastUnit ? 1 : 0));
    ASSERT_EQ(back.record[257], std::min(song.tempoCode, 18));
    for (int t = 0; t < 4; ++t)
      for (int u = 0; u < 768; ++u) {
        const std::uint8_t v = record[ruv::UnitOffset(t, u)];
        const std::uint8_t expected = v <= 24 && u < song.EndUnit() ? v : 0xFF;
        ASSERT_EQ(back.record[ruv::UnitOffset(t, u)], expected) << "track " << t << " unit " << u;
      }
  }
  EXPECT_GT(clean, 20);
  EXPECT_GT(warned, 100);
}

}  // namespace
