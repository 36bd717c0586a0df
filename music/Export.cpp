/*
 * Turns a type-1 record into a WAV, MIDI or MML file, with the format chosen by the extension of
 * the output name. ExportFormatOf picks the format. ExportRecordBytes parses the record into a
 * Song and produces the file bytes in memory. ExportRecordMusic then hands those bytes to
 * ruv::WriteFileAtomic and maps its status. Warnings are appended to the caller's vector and never
 * cleared. No file is written when the format is unknown or the record does not parse.
 */
#include "music/Export.h"

#include <algorithm>
#include <cctype>

#include "music/MidiWriter.h"
#include "music/MmlWriter.h"
#include "ruv/File.h"

namespace music {

ExportFormat ExportFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a folder name, so "songs.v2/tune" has no extension. A
  // trailing dot leaves an empty extension, which also ends as Unknown.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ExportFormat::Unknown;
  std::string ext = path.substr(dot + 1);
  // Lowercasing lets "Tune.MID" or "x.Wav" match.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav") return ExportFormat::Wav;
  if (ext == "mid" || ext == "midi") return ExportFormat::Midi;
  if (ext == "mml") return ExportFormat::Mml;
  return ExportFormat::Unknown;
}

Bytes ExportRecordBytes(std::span<const std::uint8_t> record, ExportFormat format,
                        std::vector<MusicWarning>& warnings, ExportStatus& status, const SynthOptions& synth) {
  // status is set on every path, which is why ExportRecordMusic can pass one it never initialized.
  status = ExportStatus::Ok;
  if (format == ExportFormat::Unknown) {
    status = ExportStatus::UnknownFormat;
    return {};
  }
  Song song;
  const SongStatus read = ReadSong(record, song);
  if (read != SongStatus::Ok) {
    // Every ReadSong failure other than TooShort is reported as NotRecordType.
    status = read == SongStatus::TooShort ? ExportStatus::TooShort : ExportStatus::NotRecordType;
    return {};
  }
  switch (format) {
    case ExportFormat::Wav: {
      AddSongWarnings(song, warnings);
      SongPlayer player(song, synth);
      // The buffer is sized to TotalFrames times Channels samples before Render fills it; MakeWav
      // is then given the same rate and channel count.
      std::vector<std::int16_t> samples(static_cast<std::size_t>(player.TotalFrames()) *
                                        static_cast<std::size_t>(player.Channels()));
      player.Render(samples);
      return MakeWav(samples, player.SampleRate(), player.Channels());
    }
    case ExportFormat::Midi:
      return SongToMidi(song, warnings);
    case ExportFormat::Mml: {
      std::string score;
      // MML is rebuilt from the raw record, not from the parsed Song. The ReadSong check above
      // still gates it, so a record that ReadSong refuses exports nothing in any format.
      RecordToMml(record, score, warnings);
      return Bytes(score.begin(), score.end());
    }
    case ExportFormat::Unknown:
      break;
  }
  return {};
}

ExportStatus ExportRecordMusic(std::span<const std::uint8_t> record, const std::string& outPath,
                               std::vector<MusicWarning>& warnings, const SynthOptions& synth) {
  ExportStatus status;
  const Bytes bytes = ExportRecordBytes(record, ExportFormatOf(outPath), warnings, status, synth);
  // On a bad format or record the function returns before any file is created.
  if (status != ExportStatus::Ok) return status;
  switch (ruv::WriteFileAtomic(outPath, bytes)) {
    case ruv::FileWriteStatus::Ok: return ExportStatus::Ok;
    case ruv::FileWriteStatus::CantCreate: return ExportStatus::CantCreate;
    case ruv::FileWriteStatus::CantWrite: return ExportStatus::CantWrite;
    case ruv::FileWriteStatus::CantReplace: return ExportStatus::CantReplace;
  }
  return ExportStatus::CantWrite;
}

}  // namespace music
