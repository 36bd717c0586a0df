// Arbitrary Record bodies through the MIDI writer and the synthesizer: the
// MIDI file is well formed, and the synthesizer's length is bounded and its
// samples stay below full scale from any starting unit.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "MusicInput.h"
#include "music/MidiWriter.h"
#include "music/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes image = MusicRecordFromInput(data, size);
  music::Song song;
  if (music::ReadSong(image, song) != music::SongStatus::Ok) std::abort();
  std::vector<music::MusicWarning> warnings;

  const ruv::Bytes midi = music::SongToMidi(song, warnings);
  if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0) std::abort();

  music::SynthOptions options;
  options.channels = size % 2 == 0 ? 1 : 2;
  music::SongPlayer player(song, options);
  // At the slowest tempo, 24 bars last 192 seconds.
  if (player.TotalFrames() <= 0 || player.TotalFrames() > 192 * 48000) std::abort();
  player.SeekUnit(size > 0 ? data[0] * 3 : 0);
  std::vector<std::int16_t> block(512 * static_cast<std::size_t>(options.channels));
  const std::size_t frames = player.Render(block);
  if (!AllBelow(std::span(block).first(frames * static_cast<std::size_t>(options.channels)), music::kMaxSampleMagnitude))
    std::abort();
  return 0;
}
