/*
 * Converts a MIDI file or an MML score into the parts of a music record, and stores those parts
 * into an existing record. ImportMusic dispatches on the extension. ImportMidi parses the chunks
 * with ReadMidi and ReadTrack into note spans and tempo events, then places them on sixteenth-note
 * units as one single-note track per channel, with a tempo code, a bar count and warning lines.
 * ImportMml compiles the score with the mml reader and keeps the body of the record built from it.
 * StoreImport writes a result into a record, and ImportFailureText gives the user text for each
 * failure status.
 */
#include "music/Import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "ruv/RecordFormat.h"

namespace music {

namespace {

// Channel index 9 counted from 0; its notes are dropped from the import.
constexpr int kDrumChannel = 9;  // channel 10 as people count them
// Used when the file holds no tempo event.
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 BPM

// ---- Reading the file ---------------------------------------------------------

struct MidiNoteSpan {
  int channel = 0;
  int key = 0;
  // Absolute ticks from the track start. off starts equal to on and is set by the matching
  // note-off, or by the track's end when none comes.
  std::uint64_t on = 0;   // ticks
  std::uint64_t off = 0;
};

struct TempoEvent {
  std::uint64_t tick = 0;
  std::uint32_t micros = 0;
  // tempoOrder is passed through every track, so the order is file-wide and breaks ties between
  // tracks too.
  int order = 0;  // in the file, for events on the same tick
};

struct MidiContent {
  ImportStatus status = ImportStatus::Ok;
  int division = 0;
  std::vector<MidiNoteSpan> notes;
  std::vector<TempoEvent> tempos;
};

// A read cursor over a span. Next, Big and Skip do no checks of their own, so every caller tests
// Has first. That keeps at_ within the data, so the subtraction in Has cannot wrap.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  bool Has(std::size_t n) const { return n <= data_.size() - at_; }
  std::uint8_t Next() { return data_[at_++]; }
  // Reads n bytes big-endian; for example 00 07 A1 20 gives 500000.
  std::uint32_t Big(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | Next();
    return v;
  }
  // A variable-length quantity: at most four bytes.
  std::optional<std::uint32_t> VarLen() {
    // Seven bits a byte with the high bit meaning more bytes follow; 81 00 gives 128. A fifth
    // continuation byte or data that runs out gives nullopt.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      if (!Has(1)) return std::nullopt;
      const std::uint8_t c = Next();
      v = v << 7 | (c & 0x7F);
      if (!(c & 0x80)) return v;
    }
    return std::nullopt;
  }
  void Skip(std::size_t n) { at_ += n; }
  std::size_t At() const { return at_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

// Walks the events of one MTrk chunk, adding delta times into an absolute tick. Notes are paired
// by (channel, key), and tempo events are appended to content. Stops at end-of-track or at the end
// of the chunk.
ImportStatus ReadTrack(std::span<const std::uint8_t> chunk, MidiContent& content, int& tempoOrder) {
  Bytes in(chunk);
  std::uint64_t tick = 0;
  // A data byte in place of a status byte reuses the last channel status.
  int status = 0;  // running status: 0 none
  // A queue per (channel, key): with the same key struck twice, the first note-off closes the
  // earlier note.
  std::map<std::pair<int, int>, std::vector<std::size_t>> open;  // (channel, key) -> notes still sounding
  while (in.Has(1)) {
    const std::optional<std::uint32_t> delta = in.VarLen();
    // Returns an error when a delta is truncated or no event byte follows it.
    if (!delta || !in.Has(1)) return ImportStatus::BadMidiEvent;
    tick += *delta;
    std::uint8_t first = in.Next();
    if (first == 0xFF || first == 0xF0 || first == 0xF7) {
      status = 0;  // meta and system exclusive events cancel running status
      std::uint8_t type = 0;
      if (first == 0xFF) {
        if (!in.Has(1)) return ImportStatus::BadMidiEvent;
        type = in.Next();
      }
      const std::optional<std::uint32_t> length = in.VarLen();
      // The whole payload must lie inside the chunk before it is read or skipped.
      if (!length || !in.Has(*length)) return ImportStatus::BadMidiEvent;
      // Only a set-tempo meta with exactly three bytes is kept; every other meta or sysex payload
      // is skipped.
      if (first == 0xFF && type == 0x51 && *length == 3)
        content.tempos.push_back({tick, in.Big(3), tempoOrder++});
      else
        in.Skip(*length);
      // Bytes after end-of-track are ignored, and the notes still open are closed at its tick.
      if (first == 0xFF && type == 0x2F) break;  // end of track
      continue;
    }
    if (first & 0x80) {
      if (first >= 0xF0) return ImportStatus::BadMidiEvent;  // no other system message belongs in a file
      status = first;
      if (!in.Has(1)) return ImportStatus::BadMidiEvent;
      first = in.Next();
    } else if (status == 0) {
      return ImportStatus::BadMidiEvent;
    }
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const int data1 = first;
    int data2 = 0;
    // Program change (C0) and channel pressure (D0) carry one data byte; every other channel
    // message carries two.
    if (kind != 0xC0 && kind != 0xD0) {
      if (!in.Has(1)) return ImportStatus::BadMidiEvent;
      data2 = in.Next();
    }
    if (data1 >= 0x80 || data2 >= 0x80) return ImportStatus::BadMidiEvent;
    // A note-on with velocity 0 counts as a note-off.
    const bool on = kind == 0x90 && data2 > 0;
    const bool off = kind == 0x80 || (kind == 0x90 && data2 == 0);
    if (on) {
      open[{channel, data1}].push_back(content.notes.size());
      content.notes.push_back({channel, data1, tick, tick});
    } else if (off) {
      auto it = open.find({channel, data1});
      if (it != open.end() && !it->second.empty()) {
        // A note-off with no open note of the same channel and key is ignored.
        content.notes[it->second.front()].off = tick;
        it->second.erase(it->second.begin());
      }
    }
  }
  // Notes never switched off sound to the track's end.
  for (auto& [key, indices] : open)
    for (const std::size_t i : indices) content.notes[i].off = tick;
  return ImportStatus::Ok;
}

MidiContent ReadMidi(std::span<const std::uint8_t> file) {
  MidiContent content;
  Bytes in(file);
  // Needs 14 bytes: the 4-byte tag, the 4-byte length and the 6 header fields.
  if (!in.Has(14) || in.Big(4) != 0x4D546864u) {  // "MThd"
    content.status = ImportStatus::NotMidi;
    return content;
  }
  const std::uint32_t headerLength = in.Big(4);
  // A header shorter than the 6 fields is refused. Extra header bytes are skipped below.
  if (headerLength < 6 || !in.Has(headerLength)) {
    content.status = ImportStatus::NotMidi;
    return content;
  }
  const std::uint32_t format = in.Big(2);
  in.Big(2);  // the track count: the chunks themselves say how many there are
  const std::uint32_t division = in.Big(2);
  in.Skip(headerLength - 6);
  if (format == 2) {
    content.status = ImportStatus::MidiFormat2;
    return content;
  }
  if (format > 2) {
    content.status = ImportStatus::NotMidi;
    return content;
  }
  // Bit 15 set means SMPTE time code rather than ticks per quarter.
  if (division & 0x8000) {
    content.status = ImportStatus::TimeCodeDivision;
    return content;
  }
  // A division of 0 is refused; UnitOfTick divides by it.
  if (division == 0) {
    content.status = ImportStatus::NotMidi;
    return content;
  }
  content.division = static_cast<int>(division);
  int tempoOrder = 0;
  // Trailing bytes too few for a chunk header are ignored.
  while (in.Has(8)) {
    const std::uint32_t type = in.Big(4);
    const std::uint32_t length = in.Big(4);
    if (!in.Has(length)) {
      content.status = ImportStatus::NotMidi;
      return content;
    }
    if (type == 0x4D54726Bu) {  // "MTrk"
      // Notes and tempos from every track collect into the one content; the first bad track ends
      // the read.
      const ImportStatus status = ReadTrack(file.subspan(in.At(), length), content, tempoOrder);
      if (status != ImportStatus::Ok) {
        content.status = status;
        return content;
      }
    }
    in.Skip(length);  // chunks of other types are skipped, as the format asks
  }
  return content;
}

// ---- The rules ------------------------------------------------------------------

// Unit of a tick: round(4 tick / division), halves up.
std::uint64_t UnitOfTick(std::uint64_t tick, int division) {
  const auto d = static_cast<std::uint64_t>(division);
  // Rounds four ticks per division, halves up, in integers. With division 480, tick 60 (half a
  // sixteenth) gives (480+480)/960 = 1, while tick 59 gives (472+480)/960 = 0.
  return (8 * tick + d) / (2 * d);
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

MusicImport ImportMidi(std::span<const std::uint8_t> file) {
  MusicImport result;
  // Unused units stay kEmptyUnit even when the import fails.
  for (auto& track : result.units) track.fill(kEmptyUnit);
  const MidiContent content = ReadMidi(file);
  if (content.status != ImportStatus::Ok) {
    result.status = content.status;
    return result;
  }

  // Tempo: the first event, later ones only warned.
  std::uint32_t micros = kDefaultMicrosPerQuarter;
  if (!content.tempos.empty()) {
    // The earliest tick wins; on the same tick, the event earlier in the file wins.
    const auto first = std::min_element(content.tempos.begin(), content.tempos.end(), [](const auto& a, const auto& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // Clamping to at least 1 keeps the division below away from zero.
    micros = std::max<std::uint32_t>(1, first->micros);
    // A warning is raised only when some event differs from the chosen one; repeats of the same
    // tempo stay silent.
    const bool changes = std::any_of(content.tempos.begin(), content.tempos.end(),
                                     [&](const TempoEvent& t) { return t.micros != first->micros; });
    if (changes) result.warnings.push_back("later tempo changes are left out: a record keeps one tempo");
  }
  const double bpm = 60000000.0 / micros;
  // Rounds to the nearest step of 10 above 60, halves up. 500000 µs gives 120 BPM, (120-60)/10 +
  // 0.5 = 6.5, floored to 6. 125 BPM gives 7.
  result.tempoCode = std::clamp(static_cast<int>(std::floor((bpm - 60.0) / 10.0 + 0.5)), 0, ruv::kMaxTempoCode);

  // Tracks: the channels with notes, in order; drums and any past the eighth left out.
  std::vector<int> channels;
  bool drums = false;
  for (const MidiNoteSpan& n : content.notes) {
    if (n.channel == kDrumChannel) {
      drums = true;
      continue;
    }
    if (std::find(channels.begin(), channels.end(), n.channel) == channels.end()) channels.push_back(n.channel);
  }
  // Track i takes the i-th lowest non-drum channel that has notes.
  std::sort(channels.begin(), channels.end());
  if (drums) result.warnings.push_back("the drums (channel 10) are left out");
  if (channels.size() > ruv::kMusicTrackCount) {
    std::string left;
    for (std::size_t i = ruv::kMusicTrackCount; i < channels.size(); ++i)
      left += (left.empty() ? "" : ", ") + std::to_string(channels[i] + 1);
    // The channels left out are named counted from 1; for example, indices 8 and 11 print as "9,
    // 12".
    result.warnings.push_back("a record has 8 tracks: channel" + std::string(channels.size() - ruv::kMusicTrackCount > 1 ? "s " : " ") +
                              left + " left out");
    channels.resize(ruv::kMusicTrackCount);
  }

  int moved = 0, chords = 0, late = 0;
  bool rests = false;
  std::uint64_t lastEnd = 0;
  for (std::size_t track = 0; track < channels.size(); ++track) {
    // The note kept at each unit: the highest key starting there.
    std::map<int, const MidiNoteSpan*> kept;
    for (const MidiNoteSpan& n : content.notes) {
      if (n.channel != channels[track]) continue;
      const std::uint64_t unit = UnitOfTick(n.on, content.division);
      // Notes starting at or past kUnitCount are dropped and counted for the warning.
      if (unit >= static_cast<std::uint64_t>(kUnitCount)) {
        ++late;
        continue;
      }
      // Each note after the first on a unit counts as a chord note, whether it replaces the kept
      // one or not.
      auto [it, fresh] = kept.try_emplace(static_cast<int>(unit), &n);
      if (!fresh) {
        ++chords;
        if (n.key > it->second->key) it->second = &n;
      }
    }
    std::uint64_t previousEnd = 0;
    bool first = true;
    for (const auto& [unit, note] : kept) {
      // Folds by octaves into 0..kMaxPitch: a pitch of -3 becomes 9, and 30 becomes 18.
      int pitch = note->key - kMidiNoteOfPitch0;
      const int written = pitch;
      while (pitch < 0) pitch += 12;
      while (pitch > kMaxPitch) pitch -= 12;
      if (pitch != written) ++moved;
      // Only the start unit receives the pitch; the units after it stay kEmptyUnit.
      result.units[track][static_cast<std::size_t>(unit)] = static_cast<std::uint8_t>(pitch);
      const std::uint64_t end = UnitOfTick(note->off, content.division);
      // A gap between the previous kept note's end and this start marks a rest, which the record
      // cannot hold.
      if (!first && previousEnd < static_cast<std::uint64_t>(unit)) rests = true;
      previousEnd = end;
      first = false;
      // lastEnd runs across all tracks and uses note-off units, so a long last note can add bars.
      lastEnd = std::max(lastEnd, end);
    }
  }
  // Rounds up to whole blocks; an import with no notes still gets one bar after the clamp.
  const std::uint64_t bars = (lastEnd + ruv::kUnitsPerBlock - 1) / ruv::kUnitsPerBlock;
  result.barCount = static_cast<int>(std::clamp<std::uint64_t>(bars, 1, ruv::kMaxBarCount));
  if (moved) result.warnings.push_back(Plural(moved, "note", "notes") + " outside G3..G5 moved into it by octaves");
  if (chords) result.warnings.push_back(Plural(chords, "note", "notes") + " of chords left out: a track keeps the highest note starting on a sixteenth");
  if (late) result.warnings.push_back(Plural(late, "note", "notes") + " starting after bar 24 left out");
  if (rests) result.warnings.push_back("rests between notes become held notes: a record keeps no rests");
  return result;
}

MusicImport ImportMml(std::string_view score, std::string_view name) {
  MusicImport result;
  mml::MmlReader reader(score);
  auto compiled = std::make_unique<mml::Score>();
  const mml::MmlStatus status = mml::ReadScore(reader, *compiled);
  if (status != mml::MmlStatus::Ok) {
    result.status = ImportStatus::ScoreError;
    // The message takes the reader's line and column. Its trailing newline is stripped, since
    // ImportFailureText returns it as one line.
    mml::MmlError(result.message, reader, mml::MmlMessage(status));
    while (!result.message.empty() && result.message.back() == '\n') result.message.pop_back();
    return result;
  }
  // Must follow a successful ReadScore, since it adds the warning for a score ending on a bar
  // line.
  mml::FinishScoreWarnings(*compiled);
  for (const mml::ScoreWarning& w : compiled->warnings) result.warnings.push_back(mml::ScoreWarningLine(w));
  const ruv::Bytes record = mml::BuildMusicRecord(*compiled, name);
  // Everything after the header is kept; StoreImport copies it as a whole and leaves the target's
  // own header alone.
  result.body.assign(record.begin() + ruv::kHeaderSize, record.begin() + ruv::kMusicRecordSize);
  // Tempo, bar count and units are read back from the same record, so these fields agree with the
  // body.
  result.tempoCode = record[ruv::kOffsetTempoCode];
  result.barCount = record[ruv::kOffsetBarCount];
  for (int t = 0; t < ruv::kMusicTrackCount; ++t)
    for (int u = 0; u < kUnitCount; ++u)
      result.units[static_cast<std::size_t>(t)][static_cast<std::size_t>(u)] = record[ruv::UnitOffset(t, u)];
  return result;
}

MusicImport ImportMusic(std::span<const std::uint8_t> bytes, const std::string& path) {
  std::string extension;
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  // The extension keeps its dot; a dot inside a folder name gives none.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".mid" || extension == ".midi") return ImportMidi(bytes);
  if (extension == ".mml") {
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The chars view borrows bytes only while ImportMml runs; the reader does not outlive the
    // call.
    return ImportMml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
  }
  MusicImport unknown;
  unknown.status = ImportStatus::UnknownFormat;
  return unknown;
}

std::string ImportFailureText(const MusicImport& music) {
  switch (music.status) {
    case ImportStatus::Ok: return {};
    case ImportStatus::UnknownFormat: return "the name must end in .mid, .midi or .mml";
    case ImportStatus::NotMidi: return "not a Standard MIDI file (or one cut short)";
    case ImportStatus::MidiFormat2: return "a format 2 MIDI file holds separate songs; save it as format 0 or 1";
    case ImportStatus::TimeCodeDivision: return "a MIDI file timed in SMPTE frames can't be put on sixteenths";
    case ImportStatus::BadMidiEvent: return "the MIDI file holds an event its format doesn't allow";
    case ImportStatus::ScoreError: return music.message;
  }
  return {};
}

bool StoreImport(std::span<std::uint8_t> record, const MusicImport& music) {
  // The target must be a whole record of the record type; otherwise it is left unchanged and false
  // is returned.
  if (music.status != ImportStatus::Ok || record.size() < ruv::kMusicRecordSize ||
      record[ruv::kOffsetType] != ruv::kTypeRecord)
    return false;
  // An MML import overwrites the whole body. A MIDI import has no body, so only units, tempo code
  // and bar count are written and the other body bytes stay.
  if (!music.body.empty()) {
    std::copy(music.body.begin(), music.body.end(), record.begin() + ruv::kHeaderSize);
    return true;
  }
  for (int t = 0; t < ruv::kMusicTrackCount; ++t)
    for (int u = 0; u < kUnitCount; ++u)
      record[ruv::UnitOffset(t, u)] = music.units[static_cast<std::size_t>(t)][static_cast<std::size_t>(u)];
  record[ruv::kOffsetTempoCode] = static_cast<std::uint8_t>(music.tempoCode);
  record[ruv::kOffsetBarCount] = static_cast<std::uint8_t>(music.barCount);
  return true;
}

}  // namespace music
