#include "music/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "MusicFixtures.h"

namespace {

using music::SynthOptions;
using music::Wave;
using music_fixtures::MakeMusicRecord;

music::Song SongOf(const ruv::Bytes& record) {
  music::Song song;
  EXPECT_EQ(music::ReadSong(record, song), music::SongStatus::Ok);
  return song;
}

SynthOptions AllWaves(Wave w) {
  SynthOptions o;
  o.waves.fill(w);
  return o;
}

// Frequency from the rising zero crossings between frames a and b.
double ZeroCrossingFrequency(const std::vector<std::int16_t>& s, std::size_t a, std::size_t b, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = a + 1; i < b; ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      // Interpolated position of the crossing.
      const double at = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

TEST(Synth, SingleNoteHasItsPitchInEveryWave) {
  struct Case {
    const char* name;
    Wave wave;
    int pitch;
  } cases[] = {{"SquareLow", Wave::Square50, 0},    {"SquareMiddleC", Wave::Square50, 5},
               {"PulseA", Wave::Square25, 14},      {"NarrowPulseTop", Wave::Square12, 24},
               {"TriangleLow", Wave::Triangle, 0},  {"TriangleTop", Wave::Triangle, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto samples = music::RenderSong(SongOf(MakeMusicRecord({{0, 0, static_cast<std::uint8_t>(c.pitch)}}, 4, 1)),
                                           AllWaves(c.wave));
    // 32 units at tempo 100: 32 x 48000 x 15 / 100 frames.
    ASSERT_EQ(samples.size(), 230400u);
    const double hz = ZeroCrossingFrequency(samples, 4800, 220000, 48000);
    EXPECT_NEAR(hz, music::PitchFrequency(c.pitch), music::PitchFrequency(c.pitch) * 0.002);
  }
}

TEST(Synth, EmptyRecordIsSilenceOfTheSongsLength) {
  const auto samples = music::RenderSong(SongOf(MakeMusicRecord({}, 6, 2)));
  ASSERT_EQ(samples.size(), 64u * 48000u * 15u / 120u);
  for (std::int16_t s : samples) ASSERT_EQ(s, 0);
}

TEST(Synth, ForeignValuesAndNotesPastTheEndAreSilent) {
  const auto samples = music::RenderSong(SongOf(MakeMusicRecord({{0, 0, 200}, {1, 40, 5}, {7, 3, 25}}, 4, 1)));
  for (std::int16_t s : samples) ASSERT_EQ(s, 0);
}

// Eight tracks, each a note on every unit, all at their loudest pitches and
// widest waves: never at full scale.
TEST(Synth, BusiestMixStaysBelowFullScale) {
  std::vector<music_fixtures::Placed> units;
  std::mt19937 rng(3);
  for (int t = 0; t < 8; ++t)
    for (int u = 0; u < 768; u += 1 + static_cast<int>(rng() % 3)) units.push_back({t, u, static_cast<std::uint8_t>(rng() % 25)});
  for (int channels : {1, 2}) {
    SynthOptions o = AllWaves(Wave::Square50);
    o.channels = channels;
    const auto samples = music::RenderSong(SongOf(MakeMusicRecord(units, 18, 24)), o);
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LE(peak, music::kMaxSampleMagnitude);
    EXPECT_GT(peak, 10000);  // and not needlessly quiet
  }
}

double Dbfs(double value) { return 20.0 * std::log10(value / 32767.0); }

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// Each wave alone, one long note: the square peaks at -6 dBFS, the others
// are as loud as it within 4 dB, and none passes -1 dBFS.
TEST(Synth, WavesAloneHaveSteadyLevels) {
  const auto note = [](Wave w) {
    return music::RenderSong(SongOf(MakeMusicRecord({{2, 0, 12}}, 4, 1)), AllWaves(w));
  };
  const auto square = note(Wave::Square50);
  const std::size_t from = 4800, to = square.size() - 4800;  // past the ramps
  int squarePeak = 0;
  for (std::int16_t v : square) squarePeak = std::max(squarePeak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(Dbfs(squarePeak), -6.02, 1.0);
  const double squareRms = Rms(square, from, to);
  for (const Wave w : {Wave::Square25, Wave::Square12, Wave::Triangle}) {
    SCOPED_TRACE(static_cast<int>(w));
    const auto samples = note(w);
    EXPECT_NEAR(Dbfs(Rms(samples, from, to)), Dbfs(squareRms), 4.0);
    int peak = 0;
    for (std::int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(Dbfs(peak), -1.0);
  }
}

// A track's level never depends on what the other tracks hold: where the
// plain sum stays below -1 dBFS the samples are those of the track alone,
// even when loud chords elsewhere in the song set the limiter to work.
TEST(Synth, OneTrackSoundsTheSameWithOrWithoutNotesElsewhere) {
  std::vector<music_fixtures::Placed> melody;
  for (int u = 0; u < 64; u += 4) melody.push_back({0, u, static_cast<std::uint8_t>(u / 4 % 25)});
  std::vector<music_fixtures::Placed> busy = melody;
  for (int t = 1; t < 8; ++t)
    for (int u = 128; u < 192; u += 2) busy.push_back({t, u, static_cast<std::uint8_t>(20 + t % 5)});
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SynthOptions o = AllWaves(Wave::Square50);
    o.channels = channels;
    const auto alone = music::RenderSong(SongOf(MakeMusicRecord(melody, 12, 8)), o);
    const auto together = music::RenderSong(SongOf(MakeMusicRecord(busy, 12, 8)), o);
    ASSERT_EQ(alone.size(), together.size());
    // Bars 1 and 2 hold the melody alone in both songs.
    const std::size_t melodyEnd = static_cast<std::size_t>(64 * 48000 * 15 / 180) * static_cast<std::size_t>(channels);
    EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + static_cast<long>(melodyEnd), together.begin()));
    // Bars 5 and 6, seven loud tracks at once: limited, never clipped.
    int peak = 0;
    for (std::int16_t v : together) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, music::kMaxSampleMagnitude);
    EXPECT_GE(peak, music::kMaxSampleMagnitude - 200) << "the chords reach the limiter";
    // Limited, the song still plays the same in blocks of any size.
    music::SongPlayer player(SongOf(MakeMusicRecord(busy, 12, 8)), o);
    std::vector<std::int16_t> blocks;
    for (std::size_t size = 1;; size = size * 7 % 5003 + 1) {
      std::vector<std::int16_t> block(size * static_cast<std::size_t>(channels));
      const std::size_t got = player.Render(block);
      if (got == 0) break;
      blocks.insert(blocks.end(), block.begin(), block.begin() + static_cast<long>(got) * channels);
    }
    EXPECT_EQ(blocks, together);
  }
}

// Energy of the signal at hz, by a single-bin DFT over n frames.
double Level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t n, double hz, int rate) {
  std::complex<double> acc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));  // Hann
    acc += w * s[from + i] * std::polar(1.0, -2 * M_PI * hz * static_cast<double>(i) / rate);
  }
  return std::abs(acc);
}

// At the top pitch, harmonics above half the sample rate fold back below
// it; band-limiting keeps those folded partials far under the fundamental.
TEST(Synth, TopPitchHasNoStrongAliases) {
  for (Wave w : {Wave::Square50, Wave::Square12, Wave::Triangle}) {
    SCOPED_TRACE(static_cast<int>(w));
    const auto samples = music::RenderSong(SongOf(MakeMusicRecord({{0, 0, 24}}, 4, 1)), AllWaves(w));
    const double f0 = music::PitchFrequency(24);
    const double fundamental = Level(samples, 10000, 32768, f0, 48000);
    // Harmonic k above 24 kHz appears at 48000 - k f0; check the first few.
    double worst = 0;
    for (int k = 31; k <= 45; ++k) {
      const double alias = 48000.0 - k * f0;
      if (alias <= 0) continue;
      worst = std::max(worst, Level(samples, 10000, 32768, alias, 48000));
    }
    EXPECT_LT(20 * std::log10(worst / fundamental), -50.0);
  }
}

TEST(Synth, NotesStartAndEndWithoutClicks) {
  // Two notes back to back: around the change the signal moves in small steps.
  const auto samples = music::RenderSong(SongOf(MakeMusicRecord({{0, 0, 24}, {0, 16, 0}}, 4, 1)),
                                         AllWaves(Wave::Square50));
  const std::size_t change = 16u * 48000u * 15u / 100u;
  EXPECT_EQ(samples[0], 0);
  EXPECT_LT(std::abs(samples[change]), 1500);
  EXPECT_LT(std::abs(samples[change - 1]), 1500);
  EXPECT_LT(std::abs(samples.back()), 1500);
}

// Blocks of any size, after any seek, give the samples of the whole render.
TEST(SongPlayer, BlocksMatchTheWholeRender) {
  std::mt19937 rng(11);
  std::vector<music_fixtures::Placed> units;
  for (int n = 0; n < 150; ++n)
    units.push_back({static_cast<int>(rng() % 8), static_cast<int>(rng() % 128), static_cast<std::uint8_t>(rng() % 25)});
  const music::Song song = SongOf(MakeMusicRecord(units, 18, 4));
  for (int channels : {1, 2}) {
    SynthOptions o;
    o.channels = channels;
    const auto whole = music::RenderSong(song, o);
    music::SongPlayer player(song, o);
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(player.TotalFrames()) * static_cast<std::size_t>(channels));
    for (int seek : {0, 1, 37, 127}) {
      SCOPED_TRACE(seek);
      player.SeekUnit(seek);
      const std::int64_t start = player.FrameOfUnit(seek);
      EXPECT_EQ(player.Frame(), start);
      EXPECT_NEAR(player.UnitAtFrame(start), seek, 1e-3);
      std::vector<std::int16_t> got;
      for (;;) {
        std::vector<std::int16_t> block((1 + rng() % 3000) * static_cast<std::size_t>(channels) + 1);  // odd sizes
        const std::size_t frames = player.Render(block);
        if (frames == 0) break;
        got.insert(got.end(), block.begin(), block.begin() + static_cast<long>(frames) * channels);
      }
      EXPECT_TRUE(player.AtEnd());
      ASSERT_EQ(got.size(), whole.size() - static_cast<std::size_t>(start) * static_cast<std::size_t>(channels));
      EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + start * channels));
    }
  }
}

TEST(SongPlayer, SeeksStayInsideTheSong) {
  music::SongPlayer player(SongOf(MakeMusicRecord({{0, 0, 5}}, 4, 1)));
  player.SeekUnit(-5);
  EXPECT_EQ(player.Frame(), 0);
  player.SeekUnit(1000);
  EXPECT_EQ(player.Frame(), player.TotalFrames());
  std::vector<std::int16_t> block(100);
  EXPECT_EQ(player.Render(block), 0u);
  player.SeekFrame(player.TotalFrames() - 10);
  EXPECT_EQ(player.Render(block), 10u);
  EXPECT_EQ(player.Render({}), 0u);
}

TEST(MakeWav, HeaderAndSamples) {
  const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 0};
  const ruv::Bytes wav = music::MakeWav(samples, 48000, 2);
  ASSERT_EQ(wav.size(), 44u + 12u);
  auto u32 = [&](std::size_t o) {
    return std::uint32_t{wav[o]} | (std::uint32_t{wav[o + 1]} << 8) | (std::uint32_t{wav[o + 2]} << 16) |
           (std::uint32_t{wav[o + 3]} << 24);
  };
  auto u16 = [&](std::size_t o) { return std::uint32_t{wav[o]} | (std::uint32_t{wav[o + 1]} << 8); };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 48u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1u);
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(28), 192000u);
  EXPECT_EQ(u16(32), 4u);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(40), 12u);
  EXPECT_EQ(u16(44 + 6), 32767u);
  EXPECT_EQ(u16(44 + 8), 0x8000u);
}

}  // namespace
