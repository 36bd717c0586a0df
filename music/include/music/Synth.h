// A simple synthesizer for Records: one voice per track, band-limited square,
// pulse and triangle waves (one table per pitch, harmonics only up to 20 kHz
// and below half the sample rate), short attack and release ramps so notes
// start and stop without clicks. Every track plays at a fixed level, the
// waves levelled by loudness (a square alone peaks at -6 dBFS), whatever the
// other tracks hold; a look-ahead peak limiter keeps the sum below -1 dBFS
// and touches no sample farther than its attack and release (and a 16-frame
// step) from a sample the plain sum would have put above that. Output is signed 16-bit PCM,
// frames interleaved left/right when stereo.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "music/Song.h"

namespace music {

enum class Wave : std::uint8_t {
  Square50,  // square, 50 % duty
  Square25,  // pulse, 25 % duty
  Square12,  // pulse, 12.5 % duty
  Triangle,
};

// The wave each track plays, track 1 first.
inline constexpr std::array<Wave, kTrackCount> kTrackWaves = {Wave::Square50, Wave::Square25, Wave::Triangle,
                                                              Wave::Square12, Wave::Square50, Wave::Square25,
                                                              Wave::Triangle, Wave::Square12};

// The General MIDI program (0-based) nearest to a wave: Lead 1 (square) for
// the square and the pulses, Ocarina for the triangle's soft tone.
constexpr std::uint8_t MidiProgram(Wave wave) { return wave == Wave::Triangle ? 79 : 80; }

struct SynthOptions {
  int sampleRate = 48000;  // frames per second, kept within 8000..192000
  int channels = 1;        // 1 (mono) or 2 (stereo, tracks panned apart)
  std::array<Wave, kTrackCount> waves = kTrackWaves;
};

// Loudest sample the mix can give: -1 dBFS, where the limiter holds it.
inline constexpr int kMaxSampleMagnitude = 29204;
// The limiter's threshold as a fraction of full scale (-1 dBFS), and how far
// it looks ahead of a peak (attack) and how long it takes to let go
// (release), in seconds.
inline constexpr double kLimiterThreshold = 0.891250938;
inline constexpr double kLimiterAttackSeconds = 0.002;
inline constexpr double kLimiterReleaseSeconds = 0.050;

// The fixed gain of a track playing wave: the square's 0.5 (its peak at
// -6 dBFS), the others by the ratio of the square's loudness (RMS) to
// theirs, none reaching the limiter's threshold.
float WaveGain(Wave wave);

// Plays a song from any unit in blocks of any size; every frame depends only
// on its index, so blocks of any size, after any seek, give the same samples
// as one whole rendering. Holds a copy of what it needs from the song.
class SongPlayer {
 public:
  explicit SongPlayer(const Song& song, const SynthOptions& options = {});

  // Moves the play position to the start of unit (kept within 0..EndUnit).
  void SeekUnit(int unit);
  // Moves the play position to frame (kept within 0..TotalFrames).
  void SeekFrame(std::int64_t frame);

  // Fills out with up to out.size() / channels frames from the play position
  // and advances it. Returns the frames written: fewer than asked (0 once at
  // the end) only at the end of the song. Never writes past out.
  std::size_t Render(std::span<std::int16_t> out);

  std::int64_t Frame() const { return frame_; }         // play position
  std::int64_t TotalFrames() const { return total_; }   // frames up to the end of the last bar
  bool AtEnd() const { return frame_ >= total_; }
  int SampleRate() const { return rate_; }
  int Channels() const { return channels_; }

  // First frame of unit 0..EndUnit, and the unit (with fraction) sounding at
  // a frame: for a cursor, pass the frame the audio device has played.
  std::int64_t FrameOfUnit(int unit) const;
  double UnitAtFrame(std::int64_t frame) const;

 private:
  struct Voice {
    std::int64_t begin, end;  // frames
    std::uint32_t phaseStep;  // cycles per frame, in units of 2^-32
    const float* table;       // one period of the wave at this pitch, plus a guard frame
    int attack, release;      // ramp lengths in frames
  };
  struct Track {
    std::vector<Voice> voices;
    Wave wave;
    float left, right;  // gains; mono uses left
  };

  // Adds track's voices over frames [from, from + frames) to mix_, which
  // starts at frame from.
  void MixTrack(const Track& track, std::int64_t from, std::size_t frames);
  // The plain sum over [from, from + frames) (zero outside the song) into mix_.
  void MixRange(std::int64_t from, std::size_t frames);

  std::vector<Track> tracks_;
  std::vector<float> mix_;
  int attackFrames_ = 1;
  int releaseFrames_ = 1;
  std::vector<double> need_;        // the limiter's gain each step of a piece needs
  std::vector<std::size_t> peaks_;  // steps of a piece above the threshold
  std::vector<double> lines_;       // the limiter's gain at the piece's grid lines
  std::vector<double> cachedNeed_;  // the needs of the last piece's steps, from
  std::int64_t cachedFirstStep_ = 0;  // this step on
  std::vector<std::pair<std::size_t, double>> behind_, ahead_;  // the limiter's queues
  std::int64_t frame_ = 0;
  std::int64_t total_ = 0;
  std::int64_t unitScale_;  // frames of unit u are u * rate * 15 / tempo
  int tempo_;
  int endUnit_;
  int rate_;
  int channels_;
};

// The whole song, from unit 0 to the end of the last bar.
std::vector<std::int16_t> RenderSong(const Song& song, const SynthOptions& options = {});

// A RIFF WAVE file (PCM, 16 bits) holding samples, interleaved when
// channels is 2.
Bytes MakeWav(std::span<const std::int16_t> samples, int sampleRate, int channels);

}  // namespace music
