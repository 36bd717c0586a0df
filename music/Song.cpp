/*
 * Reads a record image into a Song and describes its pitches and problems. ReadSong turns each
 * non-empty unit into a note that lasts until the next non-empty unit of its track or the song's
 * end, whichever comes first. AddSongWarnings then reports, each warning at most once through
 * AddWarning, foreign values, notes left with no length, and a stored bar count that Bars() does
 * not keep. MusicWarningText gives each warning's text for the user.
 */
#include "music/Song.h"

#include <algorithm>
#include <cmath>

namespace music {

double PitchFrequency(int pitch) {
  // Equal temperament from 440 Hz at MIDI note 69: each semitone multiplies by 2^(1/12), so MIDI
  // 81 gives 880 Hz.
  return 440.0 * std::exp2((MidiNote(pitch) - 69) / 12.0);
}

std::string PitchName(int pitch) {
  if (pitch < 0 || pitch > kMaxPitch) return "?";
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const int midi = MidiNote(pitch);
  // Octave numbers follow the MIDI convention where 60 is C4: 60 % 12 is 0 for "C" and 60 / 12 - 1
  // is 4.
  return std::string(kNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

SongStatus ReadSong(std::span<const std::uint8_t> image, Song& song) {
  if (image.size() < ruv::kMusicRecordSize) return SongStatus::TooShort;
  if (image[ruv::kOffsetType] != ruv::kTypeRecord) return SongStatus::NotRecordType;

  Song out;
  out.tempoCode = image[ruv::kOffsetTempoCode];
  out.barCount = image[ruv::kOffsetBarCount];
  // EndUnit depends on the bar count read just above, so these lines must stay in this order.
  const int end = out.EndUnit();
  for (int t = 0; t < kTrackCount; ++t) {
    std::vector<Note>& notes = out.tracks[static_cast<std::size_t>(t)];
    for (int unit = 0; unit < kUnitCount; ++unit) {
      const std::uint8_t v = image[ruv::UnitOffset(t, unit)];
      if (v != kEmptyUnit) notes.push_back(Note{unit, 0, v});
    }
    // With notes at units 0 and 4 and an end at unit 32, the first lasts 4 units and the second
    // 28; a note starting at or after the end gets length 0.
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const int next = i + 1 < notes.size() ? notes[i + 1].start : kUnitCount;
      notes[i].length = std::max(0, std::min(next, end) - notes[i].start);
    }
  }
  // Building into a local Song leaves the caller's song untouched when a check fails.
  song = std::move(out);
  return SongStatus::Ok;
}

const char* MusicWarningText(MusicWarning warning) {
  switch (warning) {
    case MusicWarning::UpperTracksDropped:
      return "Tracks 5 to 8 hold notes, which MML can't write; they are left out.";
    case MusicWarning::ForeignUnitValues:
      return "Some units hold values above 24, which are no pitch; they are skipped.";
    case MusicWarning::NotesPastLastBar:
      return "Some notes start after the last bar; they are silent and left out.";
    case MusicWarning::TempoOutOfRange:
      return "The tempo code is above 18, which MML can't write; tempo 240 is used.";
    case MusicWarning::BarCountOutOfRange:
      return "The bar count is outside 1 to 24; the nearest of those is used.";
    case MusicWarning::NoteOnLastUnit:
      return "A note starts on the last unit of the last bar; compiled from MML the record has one bar more.";
    case MusicWarning::OtherMusicBytesDiffer:
      return "Music bytes beside the notes, tempo and bar count differ from what tonarcs writes; MML can't carry them.";
  }
  return "";
}

void AddWarning(std::vector<MusicWarning>& warnings, MusicWarning warning) {
  // Keeps first-seen order and drops repeats.
  if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) warnings.push_back(warning);
}

void AddSongWarnings(const Song& song, std::vector<MusicWarning>& warnings) {
  if (song.barCount != song.Bars()) AddWarning(warnings, MusicWarning::BarCountOutOfRange);
  for (const auto& track : song.tracks)
    for (const Note& n : track) {
      // A foreign value is reported only as foreign, even when it also lies past the last bar.
      if (!n.InRange()) AddWarning(warnings, MusicWarning::ForeignUnitValues);
      else if (n.length == 0) AddWarning(warnings, MusicWarning::NotesPastLastBar);
    }
}

}  // namespace music
