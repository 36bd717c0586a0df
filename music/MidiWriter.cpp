/*
 * Writes a Song as a format-1 Standard MIDI file: a conductor track with the tempo and an 8/4 time
 * signature, then one track for each song track that has a sounding note. TrackBuilder gathers
 * events by absolute tick and writes delta times, so each track's events must be added in order of
 * tick. AppendTo closes a track with end-of-track and wraps it in its chunk. Every track ends at
 * the song's end unit, and the song warnings are appended first.
 */
#include "music/MidiWriter.h"

#include "music/Synth.h"

#include <cstdint>
#include <string_view>

namespace music {

namespace {

// Every note-on uses this one velocity.
constexpr int kVelocity = 96;

void PutU32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// MIDI variable-length quantity: 7 bits a byte, most significant first.
void PutVarLen(Bytes& out, std::uint32_t v) {
  std::uint8_t buf[5];
  int n = 0;
  // Low bits go first into buf, then are written reversed. For 200: buf holds 0x48, then 0x81, and
  // the output is 81 48.
  buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

// Track events with their absolute tick, turned into delta times as added.
class TrackBuilder {
 public:
  void Event(std::uint32_t tick, std::initializer_list<std::uint8_t> bytes) {
    // The unsigned subtraction needs tick not to be less than the previous event's tick.
    PutVarLen(data_, tick - last_);
    last_ = tick;
    data_.insert(data_.end(), bytes);
  }
  void Meta(std::uint32_t tick, std::uint8_t type, std::string_view payload) {
    PutVarLen(data_, tick - last_);
    last_ = tick;
    data_.push_back(0xFF);
    data_.push_back(type);
    PutVarLen(data_, static_cast<std::uint32_t>(payload.size()));
    data_.insert(data_.end(), payload.begin(), payload.end());
  }
  void AppendTo(Bytes& file, std::uint32_t endTick) {
    // The end-of-track event sits at endTick, which must not fall before the track's last
    // note-off.
    Meta(endTick, 0x2F, {});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutU32(file, static_cast<std::uint32_t>(data_.size()));
    file.insert(file.end(), data_.begin(), data_.end());
  }

 private:
  Bytes data_;
  std::uint32_t last_ = 0;
};

bool HasSoundingNote(const std::vector<Note>& notes) {
  for (const Note& n : notes)
    if (n.Sounds()) return true;
  return false;
}

}  // namespace

Bytes SongToMidi(const Song& song, std::vector<MusicWarning>& warnings) {
  AddSongWarnings(song, warnings);
  // Starts at 1 for the conductor track; the header count must match the chunks appended below.
  int trackCount = 1;
  for (const auto& notes : song.tracks) trackCount += HasSoundingNote(notes) ? 1 : 0;

  Bytes file = {'M', 'T', 'h', 'd'};
  PutU32(file, 6);
  PutU16(file, 1);
  PutU16(file, static_cast<std::uint32_t>(trackCount));
  PutU16(file, kMidiTicksPerQuarter);

  const std::uint32_t endTick = static_cast<std::uint32_t>(song.EndUnit() * kMidiTicksPerUnit);
  {
    TrackBuilder conductor;
    // Microseconds per quarter, rounded to nearest: tempo 120 gives (60000000 + 60) / 120 =
    // 500000.
    const std::uint32_t usPerQuarter = static_cast<std::uint32_t>((60'000'000 + song.Tempo() / 2) / song.Tempo());
    const char tempo[3] = {static_cast<char>(usPerQuarter >> 16), static_cast<char>(usPerQuarter >> 8),
                           static_cast<char>(usPerQuarter)};
    conductor.Meta(0, 0x51, std::string_view(tempo, 3));
    // 8/4: numerator 8, denominator 2^2, 24 clocks per click, 8 thirty-seconds per quarter.
    const char signature[4] = {8, 2, 24, 8};
    conductor.Meta(0, 0x58, std::string_view(signature, 4));
    conductor.AppendTo(file, endTick);
  }
  for (int t = 0; t < kTrackCount; ++t) {
    const auto& notes = song.tracks[static_cast<std::size_t>(t)];
    if (!HasSoundingNote(notes)) continue;
    TrackBuilder track;
    track.Meta(0, 0x03, "Track " + std::to_string(t + 1));
    // The channel is the track index, so tracks 1..8 use channels 1..8 and never reach the drum
    // channel 10.
    const auto channel = static_cast<std::uint8_t>(t);
    // So that a General MIDI player sounds the track as its wave, not as a piano.
    track.Event(0, {static_cast<std::uint8_t>(0xC0 | channel), MidiProgram(kTrackWaves[static_cast<std::size_t>(t)])});
    for (const Note& n : notes) {
      if (!n.Sounds()) continue;
      const auto key = static_cast<std::uint8_t>(MidiNote(n.value));
      // Each sounding note becomes a note-on at its start and a note-off at start plus length, in
      // units scaled to ticks.
      track.Event(static_cast<std::uint32_t>(n.start * kMidiTicksPerUnit),
                  {static_cast<std::uint8_t>(0x90 | channel), key, kVelocity});
      track.Event(static_cast<std::uint32_t>((n.start + n.length) * kMidiTicksPerUnit),
                  {static_cast<std::uint8_t>(0x80 | channel), key, 0});
    }
    track.AppendTo(file, endTick);
  }
  return file;
}

}  // namespace music
