#include "music/MmlWriter.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "mml/MusicRecord.h"
#include "mml/Score.h"

namespace music {

namespace {

constexpr int kPartCount = mml::kPartCount;  // tracks MML can fill
constexpr int kRest = -1;
constexpr int kStartOctave = 5;              // the compiler's current and base octave
constexpr int kPlaceholderUnits = 16;        // "r1": keeps an empty part from being skipped by ";"

// ---- Lengths ---------------------------------------------------------------

struct LengthValue {
  int units;
  int number;  // the MML length number
  bool dotted;
};

constexpr std::array<LengthValue, 9> kLengths = {{
    {24, 1, true}, {16, 1, false}, {12, 2, true}, {8, 2, false}, {6, 4, true},
    {4, 4, false}, {3, 8, true}, {2, 8, false}, {1, 16, false},
}};

// For 1..kUnitsPerBar units, the fewest length values that add up to it
// (fewer dots on a tie), largest first, as indices into kLengths.
const std::array<std::vector<int>, kUnitsPerBar + 1>& Splits() {
  static const auto table = [] {
    std::array<std::vector<int>, kUnitsPerBar + 1> best;
    std::array<int, kUnitsPerBar + 1> cost{};
    for (int n = 1; n <= kUnitsPerBar; ++n) {
      cost[n] = 1 << 30;
      for (int i = 0; i < static_cast<int>(kLengths.size()); ++i) {
        const LengthValue& v = kLengths[static_cast<std::size_t>(i)];
        if (v.units > n) continue;
        const int c = cost[n - v.units] + 10 + (v.dotted ? 1 : 0);
        if (c < cost[n]) {
          cost[n] = c;
          best[n] = best[n - v.units];
          best[n].push_back(i);
        }
      }
      std::sort(best[n].begin(), best[n].end());  // kLengths runs largest first
    }
    return best;
  }();
  return table;
}

// ---- Pitch spelling ----------------------------------------------------------
// With the current octave within one of the base octave, no note letter
// moves the base octave, so every pitch has one fixed spelling: octave 4 for
// pitches 0..4, 5 for 5..16, 6 for 17..24, sharps for the black keys.

int OctaveOf(int pitch) { return pitch < 5 ? 4 : pitch < 17 ? 5 : 6; }

const char* Spelling(int pitch) {
  static const char* const kNames[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  const int semitone = pitch - 5 - 12 * (OctaveOf(pitch) - kStartOctave);
  return kNames[semitone];
}

// ---- Events --------------------------------------------------------------

struct Event {
  int pitch;  // 0..24 or kRest
  int start;
  int units;
};

void AddEvent(std::vector<Event>& events, int pitch, int start, int units) {
  if (units <= 0) return;
  if (pitch == kRest && !events.empty() && events.back().pitch == kRest) {
    events.back().units += units;
    return;
  }
  events.push_back(Event{pitch, start, units});
}

// Notes and the rests between them for one track, up to its last sounding
// note; a foreign value becomes a rest (it ends the note before it).
std::vector<Event> TrackEvents(const std::vector<Note>& notes) {
  std::vector<Event> events;
  int pos = 0;
  for (const Note& n : notes) {
    if (n.length == 0) continue;
    AddEvent(events, kRest, pos, n.start - pos);
    AddEvent(events, n.InRange() ? n.value : kRest, n.start, n.length);
    pos = n.start + n.length;
  }
  while (!events.empty() && events.back().pitch == kRest) events.pop_back();
  return events;
}

int EndOf(const std::vector<Event>& events) {
  return events.empty() ? 0 : events.back().start + events.back().units;
}

// ---- Writing ---------------------------------------------------------------

void Append(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view p : pieces) out += p;
}

struct Piece {
  int pitch;
  int bar;      // 0-based bar it starts in
  int length;   // index into kLengths
  bool tied;    // continues the piece before it
};

std::vector<Piece> Pieces(const std::vector<Event>& events) {
  std::vector<Piece> pieces;
  for (const Event& e : events) {
    int pos = e.start;
    const int end = e.start + e.units;
    bool first = true;
    // Split at bar lines so each bar's line holds exactly its own units.
    while (pos < end) {
      const int barEnd = (pos / kUnitsPerBar + 1) * kUnitsPerBar;
      const int chunk = std::min(end, barEnd) - pos;
      for (int idx : Splits()[static_cast<std::size_t>(chunk)]) {
        pieces.push_back(Piece{e.pitch, pos / kUnitsPerBar, idx, e.pitch != kRest && !first});
        first = false;
        pos += kLengths[static_cast<std::size_t>(idx)].units;
      }
    }
  }
  return pieces;
}

struct WriterState {
  int octave = kStartOctave;
  int defaultLength = 5;  // index of "4", the compiler's starting default
};

std::string LengthText(const LengthValue& v) {
  return std::to_string(v.number) + (v.dotted ? "." : "");
}

// Picks the default length that saves the most characters in this part and
// writes "l" for it when it differs from the current one and pays its way.
void ChooseDefault(const std::vector<Piece>& pieces, WriterState& state, std::string& out) {
  std::array<int, kLengths.size()> counts{};
  for (const Piece& p : pieces) ++counts[static_cast<std::size_t>(p.length)];
  auto saving = [&](int idx) {
    return counts[static_cast<std::size_t>(idx)] *
           static_cast<int>(LengthText(kLengths[static_cast<std::size_t>(idx)]).size());
  };
  int best = state.defaultLength;
  for (int i = 0; i < static_cast<int>(kLengths.size()); ++i)
    if (saving(i) > saving(best)) best = i;
  std::string command = "l";
  command += LengthText(kLengths[static_cast<std::size_t>(best)]);
  if (best != state.defaultLength && saving(best) - saving(state.defaultLength) > static_cast<int>(command.size()) + 1) {
    out += command + "\n";
    state.defaultLength = best;
  }
}

void WriteOctave(int target, WriterState& state, std::string& line) {
  const int diff = target - state.octave;
  // In this language "<" raises the octave and ">" lowers it.
  if (diff == 1) line += "< ";
  else if (diff == -1) line += "> ";
  else if (diff != 0) Append(line, {"o", std::to_string(target), " "});
  state.octave = target;
}

void WritePart(const std::vector<Piece>& pieces, WriterState& state, std::string& out) {
  ChooseDefault(pieces, state, out);
  int bar = -1;
  std::string line;
  auto flush = [&] {
    if (line.empty()) return;
    line.pop_back();  // the blank after the last token
    out += line + "\n";
  };
  for (const Piece& p : pieces) {
    if (p.bar != bar) {
      // A tie into the next bar stays at the end of its line.
      if (p.tied) line += "& ";
      flush();
      bar = p.bar;
      line.clear();
      Append(line, {"/* bar ", std::to_string(bar + 1), " */ "});
    } else if (p.tied) {
      line += "& ";
    }
    if (p.pitch == kRest) {
      line += "r";
    } else {
      WriteOctave(OctaveOf(p.pitch), state, line);
      line += Spelling(p.pitch);
    }
    if (p.length != state.defaultLength) line += LengthText(kLengths[static_cast<std::size_t>(p.length)]);
    line += " ";
  }
  flush();
}

// Body bytes tonarcs writes the same way in every record.
bool OtherMusicBytesMatch(std::span<const std::uint8_t> image) {
  static const Bytes reference = [] {
    const mml::Score empty;
    return mml::BuildMusicRecord(empty, "");
  }();
  for (std::size_t o = ruv::kHeaderSize; o < ruv::kMusicRecordSize; ++o) {
    if (o == ruv::kOffsetTempoCode || o == ruv::kOffsetBarCount) continue;
    if (o >= ruv::kOffsetBlocks && o < ruv::kOffsetBlocks + ruv::kBlockSize * ruv::kBlockCount &&
        (o - ruv::kOffsetBlocks) % ruv::kBlockSize < ruv::kBlockOffsetSettings)
      continue;  // unit bytes, judged as notes
    if (image[o] != reference[o]) return false;
  }
  return true;
}

// The score of song; found starts with the causes the caller already knows.
std::string WriteScore(const Song& song, std::vector<MusicWarning> found, std::vector<MusicWarning>& warnings) {
  AddSongWarnings(song, found);
  for (int t = kPartCount; t < kTrackCount; ++t)
    if (!song.tracks[static_cast<std::size_t>(t)].empty()) AddWarning(found, MusicWarning::UpperTracksDropped);
  if (song.tempoCode > kMaxTempoCode) AddWarning(found, MusicWarning::TempoOutOfRange);

  const int bars = song.Bars();
  const int end = song.EndUnit();
  std::array<std::vector<Event>, kPartCount> parts;
  for (int t = 0; t < kPartCount; ++t) {
    std::vector<Event>& events = parts[static_cast<std::size_t>(t)] = TrackEvents(song.tracks[static_cast<std::size_t>(t)]);
    // The compiler counts greatest end / 32 + 1 bars, so a part that ends on
    // the last bar line would add a bar: stop it a sixteenth short (the unit
    // bytes are the same; holding and resting look alike in the record).
    if (end < kUnitCount && EndOf(events) == end) {
      if (events.back().units > 1) --events.back().units;
      else AddWarning(found, MusicWarning::NoteOnLastUnit);
    }
  }
  // The bar count also needs the greatest end to reach the last bar.
  int greatest = 0;
  for (const auto& events : parts) greatest = std::max(greatest, EndOf(events));
  if (greatest < end - kUnitsPerBar) AddEvent(parts[0], kRest, EndOf(parts[0]), end - kUnitsPerBar - EndOf(parts[0]));

  int lastPart = -1;
  for (int t = 0; t < kPartCount; ++t)
    if (!parts[static_cast<std::size_t>(t)].empty()) lastPart = t;

  const int tempo = TempoOfCode(std::min(song.tempoCode, kMaxTempoCode));
  std::string out;
  Append(out, {"/* Record music: tempo ", std::to_string(tempo), ", ", std::to_string(bars),
               bars == 1 ? " bar" : " bars", " of 32 sixteenths. */\n"});
  out += "/* Parts are tracks 1 to 4; \"<\" raises the octave, \">\" lowers it. */\n";
  if (end < kUnitCount && lastPart >= 0)
    out += "/* Each part stops a sixteenth before the last bar line, as a score ending on it would get one bar more. */\n";
  for (MusicWarning w : found) out += std::string("/* Warning: ") + MusicWarningText(w) + " */\n";
  Append(out, {"t", std::to_string(tempo), "\n"});

  WriterState state;
  for (int t = 0; t <= lastPart; ++t) {
    if (t > 0) out += ";\n";
    Append(out, {"\n/* track ", std::to_string(t + 1), " */\n"});
    std::vector<Event> events = parts[static_cast<std::size_t>(t)];
    // ";" skips an empty part, so a silent track before a busy one gets a rest.
    if (events.empty()) AddEvent(events, kRest, 0, kPlaceholderUnits);
    WritePart(Pieces(events), state, out);
  }

  for (MusicWarning w : found) AddWarning(warnings, w);
  return out;
}

}  // namespace

std::string SongToMml(const Song& song, std::vector<MusicWarning>& warnings) {
  return WriteScore(song, {}, warnings);
}

SongStatus RecordToMml(std::span<const std::uint8_t> image, std::string& score,
                       std::vector<MusicWarning>& warnings) {
  Song song;
  if (const SongStatus s = ReadSong(image, song); s != SongStatus::Ok) return s;
  std::vector<MusicWarning> known;
  if (!OtherMusicBytesMatch(image)) known.push_back(MusicWarning::OtherMusicBytesDiffer);
  score = WriteScore(song, std::move(known), warnings);
  return SongStatus::Ok;
}

}  // namespace music
