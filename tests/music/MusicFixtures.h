// Records, scores and a small MIDI reader for the music tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/Song.h"

namespace music_fixtures {

struct Placed {
  int track;
  int unit;
  std::uint8_t value;
};

// An empty Record as tonarcs writes it (tempo code 4, one bar) with the
// given unit bytes, tempo code and bar count stored.
inline ruv::Bytes MakeMusicRecord(std::vector<Placed> units, int tempoCode = 4, int barCount = 1) {
  const auto score = std::make_unique<mml::Score>();
  ruv::Bytes image = mml::BuildMusicRecord(*score, "fixture.mml");
  for (const Placed& p : units) image[ruv::UnitOffset(p.track, p.unit)] = p.value;
  image[ruv::kOffsetTempoCode] = static_cast<std::uint8_t>(tempoCode);
  image[ruv::kOffsetBarCount] = static_cast<std::uint8_t>(barCount);
  return image;
}

struct Compiled {
  ruv::Bytes record;
  mml::MmlStatus status;
};

// The record tonarcs would write for text.
inline Compiled CompileText(std::string_view text) {
  mml::MmlReader reader(text);
  const auto score = std::make_unique<mml::Score>();
  const mml::MmlStatus status = mml::ReadScore(reader, *score);
  return {mml::BuildMusicRecord(*score, "score.mml"), status};
}

// ---- MIDI reader -----------------------------------------------------------

struct MidiNote {
  int track;     // file track index (0 is the tempo track)
  int channel;
  int key;
  std::uint32_t on;   // ticks
  std::uint32_t off;
};

struct MidiFile {
  bool ok = false;
  int format = -1;
  int trackCount = 0;
  int division = 0;
  std::uint32_t usPerQuarter = 0;
  int numerator = 0, denominatorPower = 0;
  std::vector<std::uint32_t> trackEnds;  // tick of each end-of-track
  std::vector<std::string> names;        // track name meta per track ("" when none)
  std::vector<int> programs;             // program change per track (-1 when none)
  std::vector<MidiNote> notes;
};

// Parses a whole SMF: chunks, delta times, running status, meta and channel
// events. ok stays false for anything malformed.
inline MidiFile ReadMidi(const ruv::Bytes& b) {
  MidiFile f;
  std::size_t p = 0;
  auto u32 = [&](std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
  };
  if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || u32(4) != 6) return f;
  f.format = (b[8] << 8) | b[9];
  f.trackCount = (b[10] << 8) | b[11];
  f.division = (b[12] << 8) | b[13];
  p = 14;
  for (int t = 0; t < f.trackCount; ++t) {
    if (p + 8 > b.size() || std::string(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4) != "MTrk")
      return f;
    const std::size_t end = p + 8 + u32(p + 4);
    if (end > b.size()) return f;
    p += 8;
    std::uint32_t tick = 0;
    int status = 0;
    bool ended = false;
    std::vector<MidiNote> open;
    f.names.emplace_back();
    f.programs.push_back(-1);
    while (p < end && !ended) {
      std::uint32_t delta = 0;
      for (int i = 0; i < 4; ++i) {
        const std::uint8_t c = b[p++];
        delta = (delta << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
      }
      tick += delta;
      if (b[p] & 0x80) status = b[p++];
      if (status == 0xFF) {
        const int type = b[p++];
        const std::size_t len = b[p++];  // the writer's metas are all short
        if (type == 0x51 && len == 3) f.usPerQuarter = (std::uint32_t{b[p]} << 16) | (b[p + 1] << 8) | b[p + 2];
        if (type == 0x58 && len == 4) {
          f.numerator = b[p];
          f.denominatorPower = b[p + 1];
        }
        if (type == 0x03) f.names.back() = std::string(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + len));
        if (type == 0x2F) {
          ended = true;
          f.trackEnds.push_back(tick);
        }
        p += len;
      } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
        const int key = b[p++];
        const int velocity = b[p++];
        const int channel = status & 0x0F;
        if ((status & 0xF0) == 0x90 && velocity > 0) {
          open.push_back(MidiNote{t, channel, key, tick, 0});
        } else {
          for (auto it = open.begin(); it != open.end(); ++it)
            if (it->key == key && it->channel == channel) {
              it->off = tick;
              f.notes.push_back(*it);
              open.erase(it);
              break;
            }
        }
      } else if ((status & 0xF0) == 0xC0) {
        f.programs.back() = b[p++];
      } else {
        return f;  // the writer uses no other event
      }
    }
    if (!ended || p != end || !open.empty()) return f;
  }
  f.ok = p == b.size();
  return f;
}

}  // namespace music_fixtures
