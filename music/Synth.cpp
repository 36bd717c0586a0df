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
constexpr float kSquareGain = 0.5f;  // a square alone peaks at -6 dBFS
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
  // Peak 1: the band-limited edges overshoot, and the levels count on no
  // voice passing its gain.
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

// Loudness of one period of the wave at a middle pitch.
double WaveRms(Wave wave) {
  const std::vector<float>& table = *Table(wave, kMaxPitch / 2, 48000);
  double sum = 0.0;
  for (std::size_t i = 0; i < kTableSize; ++i) sum += static_cast<double>(table[i]) * table[i];
  return std::sqrt(sum / kTableSize);
}

}  // namespace

float WaveGain(Wave wave) {
  static const std::array<float, 4> gains = [] {
    std::array<float, 4> g{};
    const double square = WaveRms(Wave::Square50);
    for (const Wave w : {Wave::Square50, Wave::Square25, Wave::Square12, Wave::Triangle}) {
      const double level = kSquareGain * square / WaveRms(w);
      // A little under the threshold, so a wave alone never wakes the limiter.
      g[static_cast<std::size_t>(w)] = static_cast<float>(std::min(level, 0.99 * kLimiterThreshold));
    }
    return g;
  }();
  return gains[static_cast<std::size_t>(wave) & 3];
}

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
      // A fixed level, whatever the other tracks hold: adding a note
      // elsewhere never makes this track quieter.
      const float pan = channels_ == 2 ? kPan[static_cast<std::size_t>(t)] : 0.0f;
      const float gain = WaveGain(track.wave);
      track.left = gain * std::min(1.0f, 1.0f - pan);
      track.right = gain * std::min(1.0f, 1.0f + pan);
      tracks_.push_back(std::move(track));
    }
  }
  attackFrames_ = std::max(1, static_cast<int>(kLimiterAttackSeconds * rate_));
  releaseFrames_ = std::max(1, static_cast<int>(kLimiterReleaseSeconds * rate_));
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

void SongPlayer::MixRange(std::int64_t from, std::size_t frames) {
  const auto ch = static_cast<std::size_t>(channels_);
  mix_.assign(frames * ch, 0.0f);
  // Frames before the song's start or past its end stay silent.
  const std::int64_t first = std::max<std::int64_t>(from, 0);
  const std::int64_t last = std::min<std::int64_t>(from + static_cast<std::int64_t>(frames), total_);
  if (last <= first) return;
  std::vector<float> part;
  part.swap(mix_);
  mix_.assign(static_cast<std::size_t>(last - first) * ch, 0.0f);
  for (const Track& track : tracks_) MixTrack(track, first, static_cast<std::size_t>(last - first));
  std::copy(mix_.begin(), mix_.end(), part.begin() + static_cast<std::ptrdiff_t>((first - from) * channels_));
  part.swap(mix_);
}

std::size_t SongPlayer::Render(std::span<std::int16_t> out) {
  // Mixing in cache-sized pieces keeps the float buffers small for any request.
  constexpr std::int64_t kPiece = 16384;
  // The limiter works on a grid of kStep frames, counted from the song's
  // start: the loudest frame of each step sets what the step needs, the
  // gain is worked out at the grid's lines and runs straight between them.
  constexpr std::int64_t kStep = 16;
  const std::size_t want = out.size() / static_cast<std::size_t>(channels_);
  const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(want), total_ - frame_));
  const auto ch = static_cast<std::size_t>(channels_);
  const std::int64_t attack = attackFrames_;
  const std::int64_t release = releaseFrames_;
  const auto threshold = static_cast<float>(kLimiterThreshold);
  const double perRelease = 1.0 / static_cast<double>(release);
  const double perAttack = 1.0 / static_cast<double>(attack);
  const auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  for (std::size_t done = 0; done < frames;) {
    const std::int64_t n = std::min<std::int64_t>(kPiece, static_cast<std::int64_t>(frames - done));
    // Grid lines whose gain the piece needs, and the steps those depend on:
    // a release behind, an attack ahead. The piece is mixed over those
    // steps, so its samples depend on nothing else: any block after any
    // seek gives the samples of one whole rendering.
    const std::int64_t firstLine = floorDiv(frame_, kStep);
    const std::int64_t lastLine = floorDiv(frame_ + n - 1, kStep) + 1;
    const std::int64_t firstStep = firstLine - release / kStep - 2;
    const std::int64_t lastStep = lastLine + attack / kStep + 1;  // exclusive
    const auto steps = static_cast<std::size_t>(lastStep - firstStep);
    // What each step needs: the gain that brings its loudest frame down to
    // the threshold, 1 when none passes it. A step's need depends on its
    // frame numbers alone, so the steps behind the piece that the last
    // piece already measured are taken from it rather than mixed again.
    const std::int64_t ownStep = floorDiv(frame_, kStep);
    std::int64_t mixStep = firstStep;
    if (cachedFirstStep_ <= firstStep && cachedFirstStep_ + static_cast<std::int64_t>(cachedNeed_.size()) >= ownStep)
      mixStep = std::max(firstStep, ownStep);
    const std::int64_t from = mixStep * kStep;
    MixRange(from, static_cast<std::size_t>(lastStep - mixStep) * static_cast<std::size_t>(kStep));
    need_.assign(steps, 1.0);
    peaks_.clear();
    for (std::size_t st = 0; st < steps; ++st) {
      const std::int64_t step = firstStep + static_cast<std::int64_t>(st);
      if (step < mixStep) {
        need_[st] = cachedNeed_[static_cast<std::size_t>(step - cachedFirstStep_)];
      } else {
        float peak = 0.0f;
        const float* x = mix_.data() + static_cast<std::size_t>(step - mixStep) * static_cast<std::size_t>(kStep) * ch;
        for (std::size_t i = 0; i < static_cast<std::size_t>(kStep) * ch; ++i) peak = std::max(peak, std::abs(x[i]));
        if (peak > threshold) need_[st] = threshold / peak;
      }
      if (need_[st] < 1.0) peaks_.push_back(st);
    }
    cachedNeed_ = need_;
    cachedFirstStep_ = firstStep;
    // The gain at each line: at most a step's need at both lines around the
    // step, rising back at most 1/release a frame after it and falling at
    // most 1/attack a frame before it; so min over such steps of
    // need + frames away x slope, found with two sliding minima over the
    // steps that need anything. Lines farther than a ramp from every such
    // step keep exactly 1. Terms use absolute frame numbers, so a line gets
    // the same gain in every piece.
    lines_.assign(static_cast<std::size_t>(lastLine - firstLine + 1), 1.0);
    if (!peaks_.empty()) {
      behind_.clear();
      ahead_.clear();
      std::size_t behindFront = 0, aheadFront = 0, nextBehind = 0, nextAhead = 0;
      const auto stepEnd = [&](std::size_t st) { return (firstStep + static_cast<std::int64_t>(st) + 1) * kStep; };
      const auto stepStart = [&](std::size_t st) { return (firstStep + static_cast<std::int64_t>(st)) * kStep; };
      for (std::int64_t line = firstLine; line <= lastLine; ++line) {
        const std::int64_t at = line * kStep;
        // Steps ending at or before the line, within the release.
        for (; nextBehind < peaks_.size() && stepEnd(peaks_[nextBehind]) <= at; ++nextBehind) {
          const std::size_t st = peaks_[nextBehind];
          const double term = need_[st] - static_cast<double>(stepEnd(st)) * perRelease;
          while (behind_.size() > behindFront && behind_.back().second >= term) behind_.pop_back();
          behind_.emplace_back(st, term);
        }
        while (behind_.size() > behindFront && at - stepEnd(behind_[behindFront].first) >= release) ++behindFront;
        // Steps starting at or after the line, within the attack.
        for (; nextAhead < peaks_.size() && stepStart(peaks_[nextAhead]) - at < attack; ++nextAhead) {
          const std::size_t st = peaks_[nextAhead];
          const double term = need_[st] + static_cast<double>(stepStart(st)) * perAttack;
          while (ahead_.size() > aheadFront && ahead_.back().second >= term) ahead_.pop_back();
          ahead_.emplace_back(st, term);
        }
        while (ahead_.size() > aheadFront && stepStart(ahead_[aheadFront].first) < at) ++aheadFront;
        double gain = 1.0;
        if (behind_.size() > behindFront) {
          const std::size_t st = behind_[behindFront].first;
          gain = std::min(gain, need_[st] + static_cast<double>(at - stepEnd(st)) * perRelease);
        }
        if (ahead_.size() > aheadFront) {
          const std::size_t st = ahead_[aheadFront].first;
          gain = std::min(gain, need_[st] + static_cast<double>(stepStart(st) - at) * perAttack);
        }
        lines_[static_cast<std::size_t>(line - firstLine)] = gain;
      }
    }
    std::int16_t* dst = out.data() + done * ch;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::int64_t f = frame_ + i;
      const auto line = static_cast<std::size_t>(floorDiv(f, kStep) - firstLine);
      const double a = lines_[line];
      const double b = lines_[line + 1];
      // Straight from one line to the next; exactly 1 between lines of 1.
      const double gain = a == b ? a : a + (b - a) * static_cast<double>(f - floorDiv(f, kStep) * kStep) / kStep;
      const float* x = mix_.data() + static_cast<std::size_t>(f - from) * ch;
      for (std::size_t c = 0; c < ch; ++c) {
        const float v = gain >= 1.0 ? x[c] : static_cast<float>(x[c] * gain);
        dst[static_cast<std::size_t>(i) * ch + c] =
            static_cast<std::int16_t>(std::lrint(std::clamp(v * 32767.0f, -32767.0f, 32767.0f)));
      }
    }
    frame_ += n;
    done += static_cast<std::size_t>(n);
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
