// Arbitrary Record bodies through the music reader and the MML writer: the
// reader keeps every note inside the song, and the MML written for it
// compiles without error (and gives back the same music bytes when it warns
// of nothing). fuzz_music_render takes the MIDI writer and the synthesizer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "MusicInput.h"
#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/MmlWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes image = MusicRecordFromInput(data, size);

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
  if (warnings.empty() && !SameBytes(std::span(back).subspan(ruv::kHeaderSize), std::span(image).subspan(ruv::kHeaderSize)))
    std::abort();

  return 0;
}
