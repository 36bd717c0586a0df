// Arbitrary Record bodies through the music library: the reader keeps every
// note inside the song, the MML written for it compiles without error (and
// gives back the same music bytes when it warns of nothing), the MIDI file
// is well formed, and the synthesizer stays bounded and below full scale.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/MidiWriter.h"
#include "music/MmlWriter.h"
#include "music/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes image = ruv::NewRecord(ruv::kTypeRecord);
  std::memcpy(image.data() + ruv::kHeaderSize, data, std::min(size, image.size() - ruv::kHeaderSize));

  music::Song song;
  if (music::ReadSong(image, song) != music::SongStatus::Ok) std::abort();
  for (const auto& notes : song.tracks)
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const music::Note& n = notes[i];
      if (n.start < 0 || n.start >= music::kUnitCount || n.length < 0) std::abort();
      if (n.length > 0 && n.start + n.length > song.EndUnit()) std::abort();
      if (i > 0 && notes[i - 1].start >= n.start) std::abort();
    }

  std::string score;
  std::vector<music::MusicWarning> warnings;
  if (music::RecordToMml(image, score, warnings) != music::SongStatus::Ok) std::abort();
  mml::MmlReader reader(score);
  auto compiled = std::make_unique<mml::Score>();
  if (mml::ReadScore(reader, *compiled) != mml::MmlStatus::Ok) std::abort();
  const ruv::Bytes back = mml::BuildMusicRecord(*compiled, "fuzz.mml");
  if (warnings.empty() && !std::equal(back.begin() + ruv::kHeaderSize, back.end(), image.begin() + ruv::kHeaderSize))
    std::abort();

  const ruv::Bytes midi = music::SongToMidi(song, warnings);
  if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0) std::abort();

  music::SynthOptions options;
  options.channels = size % 2 == 0 ? 1 : 2;
  music::SongPlayer player(song, options);
  // At the slowest tempo, 24 bars last 192 seconds.
  if (player.TotalFrames() <= 0 || player.TotalFrames() > 192 * 48000) std::abort();
  player.SeekUnit(size > 0 ? data[0] * 3 : 0);
  std::vector<std::int16_t> block(2048 * static_cast<std::size_t>(options.channels));
  const std::size_t frames = player.Render(block);
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(options.channels); ++i)
    if (std::abs(static_cast<int>(block[i])) > music::kMaxSampleMagnitude) std::abort();
  return 0;
}
