// The music library: synthesizing a full, busy Record against real time, and
// a Record written as MML and compiled back.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "BenchSuite.h"
#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/Import.h"
#include "music/MidiWriter.h"
#include "music/MmlWriter.h"
#include "music/Synth.h"

namespace bench {
namespace {

// 24 bars, all 8 tracks, a new note every one to three units.
ruv::Bytes BusyRecord(int tracks) {
  std::mt19937 rng(42);
  const auto score = std::make_unique<mml::Score>();
  ruv::Bytes r = mml::BuildMusicRecord(*score, "bench.mml");
  for (int t = 0; t < tracks; ++t)
    for (int u = 0; u < 768; u += 1 + static_cast<int>(rng() % 3))
      r[ruv::UnitOffset(t, u)] = static_cast<std::uint8_t>(rng() % 25);
  r[ruv::kOffsetTempoCode] = 4;
  r[ruv::kOffsetBarCount] = 24;
  return r;
}

void Render(benchmark::State& state, int channels) {
  music::Song song;
  music::ReadSong(BusyRecord(8), song);
  music::SynthOptions options;
  options.channels = channels;
  std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(channels));
  double seconds = 0;
  for (auto _ : state) {
    // As the editor plays: a new player, then block after block.
    music::SongPlayer player(song, options);
    while (player.Render(block) > 0) benchmark::DoNotOptimize(block.data());
    seconds = static_cast<double>(player.TotalFrames()) / player.SampleRate();
  }
  state.counters["audio_seconds"] = seconds;
}

void MmlRoundTrip(benchmark::State& state) {
  const ruv::Bytes record = BusyRecord(4);
  for (auto _ : state) {
    std::string text;
    std::vector<music::MusicWarning> warnings;
    music::RecordToMml(record, text, warnings);
    mml::MmlReader reader(text);
    auto score = std::make_unique<mml::Score>();
    mml::ReadScore(reader, *score);
    benchmark::DoNotOptimize(mml::BuildMusicRecord(*score, "back.mml"));
  }
}

// The busy Record as a MIDI file (our own export), imported back.
void MidiImport(benchmark::State& state) {
  music::Song song;
  music::ReadSong(BusyRecord(8), song);
  std::vector<music::MusicWarning> warnings;
  const music::Bytes midi = music::SongToMidi(song, warnings);
  for (auto _ : state) benchmark::DoNotOptimize(music::ImportMidi(midi));
}

}  // namespace

void RegisterMusic() {
  benchmark::RegisterBenchmark("music/render_mono", [](benchmark::State& s) { Render(s, 1); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("music/render_stereo", [](benchmark::State& s) { Render(s, 2); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("music/record_mml_record", MmlRoundTrip)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("music/midi_import", MidiImport)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
