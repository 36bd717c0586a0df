// One call that writes the music of a Record as WAV, MIDI or MML, chosen by
// the output file's extension, through a temporary file renamed over the
// target.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "music/Song.h"
#include "music/Synth.h"

namespace music {

enum class ExportFormat {
  Wav,   // ".wav": 16-bit PCM of the synthesizer
  Midi,  // ".mid" or ".midi": Standard MIDI File, type 1
  Mml,   // ".mml": a score tonarcs compiles back
  Unknown,
};

// The format for a path by its extension, case ignored.
ExportFormat ExportFormatOf(const std::string& path);

enum class ExportStatus {
  Ok,
  UnknownFormat,  // the extension is none of .wav, .mid, .midi, .mml
  TooShort,       // the record is under 8192 bytes
  NotRecordType,  // the record's type code is not 1
  CantCreate,     // no temporary file could be made beside outPath
  CantWrite,      // writing the temporary file failed
  CantReplace,    // the temporary file could not be renamed over outPath
};

// The bytes of the export of a plain Record image (as the open checks leave
// it) in format, or an empty result with TooShort / NotRecordType /
// UnknownFormat in status. Warnings name what the format can't carry.
Bytes ExportRecordBytes(std::span<const std::uint8_t> record, ExportFormat format,
                        std::vector<MusicWarning>& warnings, ExportStatus& status,
                        const SynthOptions& synth = {});

// Writes the export of record to outPath in the format of its extension.
// On any failure outPath is left as it was.
ExportStatus ExportRecordMusic(std::span<const std::uint8_t> record, const std::string& outPath,
                               std::vector<MusicWarning>& warnings, const SynthOptions& synth = {});

}  // namespace music
