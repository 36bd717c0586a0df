#include "music/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace music {

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr double kAttackSeconds = 0.002;
constexpr double kReleaseSeconds = 0.008;
constexpr float kHeadroom = 0.9f;  // of full scale, shared by the busy voices
constexpr std::array<float, kTrackCount> kPan = {0.0f, -0.35f, 0.35f, 0.0f, -0.6f, 0.6f, -0.2f, 0.2f};

// ---- Wave tables ------------------------------------------------------------
// Pitches come from a fixed set of 25, so each wave is kept as one period per
// pitch, summed from its harmonics up to kTopHarmonicHz: nothing above half
// the sample rate is ever made, so nothing folds back.

constexpr int kTableBits = 11;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;  // frames per period
constexpr double kTopHarmonicHz = 20000.0;

struct TableKey {
  Wave wave;
  int pitch;
  int harmonics;
  auto operator<=>(const TableKey&) const = default;
};

// Fourier sine/cosine amplitudes of harmonic h (1-based) of a wave that
// starts its period at a rising midpoint, so a note starts at zero.
void Harmonic(Wave wave, int h, double& sine, double& cosine) {
  sine = cosine = 0.0;
  if (wave == Wave::Triangle) {
    // Odd harmonics only, falling with 1 / h^2 and alternating in sign.
    if (h % 2 == 1) sine = (8.0 / (M_PI * M_PI)) / (h * h) * ((h / 2) % 2 == 0 ? 1.0 : -1.0);
    return;
  }
  const double duty = wave == Wave::Square50 ? 0.5 : wave == Wave::Square25 ? 0.25 : 0.125;
  // Pulse high on (0, duty), low elsewhere, without its mean: the
  // coefficients of a rectangle of width duty.
  const double a = 2.0 * M_PI * h * duty;
  sine = 2.0 / (M_PI * h) * (1.0 - std::cos(a));
  cosine = 2.0 / (M_PI * h) * std::sin(a);
}

std::vector<float> BuildTable(const TableKey& key) {
  std::vector<double> sum(kTableSize, 0.0);
  std::vector<double> sine(kTableSize), cosine(kTableSize);
  for (std::size_t i = 0; i < kTableSize; ++i) {
    sine[i] = std::sin(2.0 * M_PI * static_cast<double>(i) / kTableSize);
    cosine[i] = std::cos(2.0 * M_PI * static_cast<double>(i) / kTableSize);
  }
  for (int h = 1; h <= key.harmonics; ++h) {
    double s, c;
    Harmonic(key.wave, h, s, c);
    if (s == 0.0 && c == 0.0) continue;
    for (std::size_t i = 0; i < kTableSize; ++i) {
      const std::size_t k = (i * static_cast<std::size_t>(h)) & (kTableSize - 1);
      sum[i] += s * sine[k] + c * cosine[k];
    }
  }
  // Peak 1: the band-limited edges overshoot, and the mix's headroom counts
  // on no voice passing 1.
  double peak = 0.0;
  for (double v : sum) peak = std::max(peak, std::abs(v));
  std::vector<float> table(kTableSize + 1);  // one guard frame for interpolation
  for (std::size_t i = 0; i < kTableSize; ++i) table[i] = static_cast<float>(peak > 0 ? sum[i] / peak : 0.0);
  table[kTableSize] = table[0];
  return table;
}

// Tables are shared by every player and built once, on first use.
std::shared_ptr<const std::vector<float>> Table(Wave wave, int pitch, int rate) {
  static std::mutex mutex;
  static std::map<TableKey, std::shared_ptr<const std::vector<float>>> cache;
  const double f0 = PitchFrequency(pitch);
  const double top = std::min(kTopHarmonicHz, 0.45 * rate);
  const TableKey key{wave, pitch, std::max(1, static_cast<int>(top / f0))};
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[key];
  if (!slot) slot = std::make_shared<const std::vector<float>>(BuildTable(key));
  return slot;
}

}  // namespace

SongPlayer::SongPlayer(const Song& song, const SynthOptions& options)
    : tempo_(song.Tempo()),
      endUnit_(song.EndUnit()),
      rate_(std::clamp(options.sampleRate, kMinRate, kMaxRate)),
      channels_(options.channels == 2 ? 2 : 1) {
  // A unit is a sixteenth: 60 / (4 x tempo) seconds.
  unitScale_ = static_cast<std::int64_t>(rate_) * 15;
  total_ = FrameOfUnit(endUnit_);
  const int attack = static_cast<int>(kAttackSeconds * rate_);
  const int release = static_cast<int>(kReleaseSeconds * rate_);

  for (int t = 0; t < kTrackCount; ++t) {
    Track track;
    track.wave = options.waves[static_cast<std::size_t>(t)];
    for (const Note& n : song.tracks[static_cast<std::size_t>(t)]) {
      if (!n.Sounds()) continue;
      Voice v;
      v.begin = FrameOfUnit(n.start);
      v.end = FrameOfUnit(n.start + n.length);
      v.phaseStep = static_cast<std::uint32_t>(PitchFrequency(n.value) / rate_ * 4294967296.0);
      v.table = Table(track.wave, n.value, rate_)->data();
      const auto half = static_cast<int>((v.end - v.begin) / 2);
      v.attack = std::max(1, std::min(attack, half));
      v.release = std::max(1, std::min(release, half));
      track.voices.push_back(v);
    }
    if (!track.voices.empty()) {
      const float pan = channels_ == 2 ? kPan[static_cast<std::size_t>(t)] : 0.0f;
      track.left = std::min(1.0f, 1.0f - pan);
      track.right = std::min(1.0f, 1.0f + pan);
      tracks_.push_back(std::move(track));
    }
  }
  // Scaling by the busy tracks of the whole song keeps the level steady
  // while playing and the sum below full scale.
  const float gain = kHeadroom / static_cast<float>(std::max<std::size_t>(1, tracks_.size()));
  for (Track& track : tracks_) {
    track.left *= gain;
    track.right *= gain;
  }
}

std::int64_t SongPlayer::FrameOfUnit(int unit) const {
  unit = std::clamp(unit, 0, endUnit_);
  return static_cast<std::int64_t>(unit) * unitScale_ / tempo_;
}

double SongPlayer::UnitAtFrame(std::int64_t frame) const {
  return static_cast<double>(frame) * tempo_ / static_cast<double>(unitScale_);
}

void SongPlayer::SeekUnit(int unit) { frame_ = FrameOfUnit(unit); }

void SongPlayer::SeekFrame(std::int64_t frame) { frame_ = std::clamp<std::int64_t>(frame, 0, total_); }

void SongPlayer::MixTrack(const Track& track, std::int64_t from, std::size_t frames) {
  const std::int64_t to = from + static_cast<std::int64_t>(frames);
  auto it = std::upper_bound(track.voices.begin(), track.voices.end(), from,
                             [](std::int64_t f, const Voice& v) { return f < v.end; });
  float wave[1024];
  for (; it != track.voices.end() && it->begin < to; ++it) {
    const Voice& v = *it;
    const std::int64_t segEnd = std::min(to, v.end);
    const std::int64_t length = v.end - v.begin;
    for (std::int64_t s = std::max(from, v.begin); s < segEnd;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(segEnd - s, 1024));
      const std::int64_t k0 = s - v.begin;
      // The phase restarts with each note, where its envelope is zero. It
      // is a 32-bit fraction of a cycle that wraps by itself; taking it as
      // k0 x step modulo 2^32 gives every block the very phase one long
      // block would have reached.
      const std::uint32_t inc = v.phaseStep;
      std::uint32_t acc = static_cast<std::uint32_t>(static_cast<std::uint64_t>(k0) * inc);
      constexpr int kFracBits = 32 - kTableBits;
      constexpr float kFracScale = 1.0f / static_cast<float>(1u << kFracBits);
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t idx = acc >> kFracBits;
        const float frac = static_cast<float>(acc & ((1u << kFracBits) - 1)) * kFracScale;
        wave[i] = v.table[idx] + frac * (v.table[idx + 1] - v.table[idx]);
        acc += inc;
      }
      const float attackStep = 1.0f / static_cast<float>(v.attack);
      const float releaseStep = 1.0f / static_cast<float>(v.release);
      float* out = mix_.data() + static_cast<std::size_t>(s - from) * static_cast<std::size_t>(channels_);
      for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t k = k0 + static_cast<std::int64_t>(i);
        float env = 1.0f;
        if (k < v.attack) env = static_cast<float>(k) * attackStep;
        if (length - k < v.release) env = std::min(env, static_cast<float>(length - k) * releaseStep);
        const float x = wave[i] * env;
        if (channels_ == 2) {
          out[2 * i] += x * track.left;
          out[2 * i + 1] += x * track.right;
        } else {
          out[i] += x * track.left;
        }
      }
      s += static_cast<std::int64_t>(n);
    }
  }
}

std::size_t SongPlayer::Render(std::span<std::int16_t> out) {
  // Mixing in cache-sized pieces keeps the float buffer small for any request.
  constexpr std::size_t kPiece = 4096;
  const std::size_t want = out.size() / static_cast<std::size_t>(channels_);
  const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(want), total_ - frame_));
  const auto ch = static_cast<std::size_t>(channels_);
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(kPiece, frames - done);
    mix_.assign(n * ch, 0.0f);
    for (const Track& track : tracks_) MixTrack(track, frame_, n);
    std::int16_t* dst = out.data() + done * ch;
    for (std::size_t i = 0; i < n * ch; ++i) {
      const float x = std::clamp(mix_[i] * 32767.0f, -static_cast<float>(kMaxSampleMagnitude),
                                 static_cast<float>(kMaxSampleMagnitude));
      dst[i] = static_cast<std::int16_t>(std::lrint(x));
    }
    frame_ += static_cast<std::int64_t>(n);
    done += n;
  }
  return frames;
}

std::vector<std::int16_t> RenderSong(const Song& song, const SynthOptions& options) {
  SongPlayer player(song, options);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(player.TotalFrames()) *
                                    static_cast<std::size_t>(player.Channels()));
  player.Render(samples);
  return samples;
}

Bytes MakeWav(std::span<const std::int16_t> samples, int sampleRate, int channels) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  Bytes out(44 + static_cast<std::size_t>(dataBytes));
  std::size_t at = 0;
  auto text = [&](const char (&s)[5]) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(s[i]);
  };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto u16 = [&](std::uint32_t v) {
    out[at++] = static_cast<std::uint8_t>(v);
    out[at++] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto ch = static_cast<std::uint32_t>(channels);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  text("RIFF");
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(ch);
  u32(rate);
  u32(rate * ch * 2);
  u16(ch * 2);
  u16(16);
  text("data");
  u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace music
