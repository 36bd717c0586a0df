// Music into a Record from a Standard MIDI File or an MML score, with no
// toolkit. A MIDI file goes by fixed rules, so any program's file gives the
// same result; an MML score compiles exactly as tonarcs compiles it. What
// the record can't keep is told as warnings, one line each.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "music/Song.h"
#include "ruv/MusicLayout.h"

namespace music {

enum class ImportStatus {
  Ok,
  UnknownFormat,    // the file's name ends in none of .mid, .midi, .mml
  NotMidi,          // no MThd header, or a chunk runs past the file's end
  MidiFormat2,      // format 2 (independent sequences) has no one tempo to follow
  TimeCodeDivision, // the division counts SMPTE frames, not ticks per quarter
  BadMidiEvent,     // an event the file format doesn't allow, or cut short
  ScoreError,       // the MML score has an error: message holds the compiler's line
};

// The music an import gives: what a Record's music bytes will hold.
struct MusicImport {
  ImportStatus status = ImportStatus::Ok;
  std::string message;   // ScoreError: "Error(L..,C..): ..." as tonarcs prints it
  int tempoCode = 4;     // 0..18
  int barCount = 1;      // 1..24
  std::array<std::array<std::uint8_t, kUnitCount>, ruv::kMusicTrackCount> units{};
  std::vector<std::string> warnings;  // one line each, in the user's words
  // MML only: the whole music body tonarcs would write (block marks and
  // settings included), bytes kHeaderSize..kMusicRecordSize of its record.
  std::vector<std::uint8_t> body;
};

// A Standard MIDI File, format 0 or 1 with ticks per quarter:
// - a note-on at tick t starts on unit round(4 t / division), halves up; a
//   note-on of velocity 0 is a note-off;
// - the first tempo event (120 BPM without one) gives the tempo code
//   round((BPM - 60) / 10), halves up, held to 0..18; later changes are warned;
// - notes are grouped by channel; channel 10 (drums) is skipped; the channels
//   with notes become tracks 1, 2, ... in channel order, at most 8;
// - pitch = key - 55, moved by octaves into 0..24;
// - in a track, notes starting on one unit keep the highest key; notes
//   starting at unit 768 or later are dropped;
// - the bar count is the bar holding the end of the note that ends last
//   (its note-off on the same grid), 1 to 24.
MusicImport ImportMidi(std::span<const std::uint8_t> file);

// An MML score, compiled as tonarcs compiles it; its warnings are the
// tonarcs --warn lines. name is the score's file name (the title tonarcs gives).
MusicImport ImportMml(std::string_view score, std::string_view name);

// The import of a file's bytes by its name's extension (case ignored):
// ".mid" and ".midi" as MIDI, ".mml" as a score named by the file's name.
MusicImport ImportMusic(std::span<const std::uint8_t> bytes, const std::string& path);

// Why an import was refused, in the user's words ("not a Standard MIDI
// file"); for ScoreError the compiler's line. "" for Ok.
std::string ImportFailureText(const MusicImport& music);

// Writes the import's music into a Record image of at least 8192 bytes:
// the MML body whole, or a MIDI import's unit bytes, tempo code and bar
// count; the header and every other byte stay. Returns false, writing
// nothing, for an image that is not a whole Record or an import not Ok.
bool StoreImport(std::span<std::uint8_t> record, const MusicImport& music);

}  // namespace music
