// The Record both music targets fuzz: the body tonarcs writes for an empty
// score, overwritten from its first byte by the input (tempo, bar count and
// as many bars as the input reaches). scripts/fuzz caps inputs at a few bars,
// so the work per input stays small while every byte of the layout can still
// be reached through the first blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"

// Checks over every sample or byte of a result: the same compare thousands
// of times, which coverage tracing would make most of a run's cost and which
// gives the fuzzer nothing to steer by.
#define KELVANE_NO_COVERAGE __attribute__((no_sanitize("coverage")))

KELVANE_NO_COVERAGE inline bool AllBelow(std::span<const std::int16_t> samples, int limit) {
  for (const std::int16_t s : samples)
    if (s > limit || s < -limit) return false;
  return true;
}

KELVANE_NO_COVERAGE inline bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline ruv::Bytes MusicRecordFromInput(const std::uint8_t* data, std::size_t size) {
  static const ruv::Bytes silent = [] {
    mml::MmlReader reader("");
    auto score = std::make_unique<mml::Score>();
    mml::ReadScore(reader, *score);
    return mml::BuildMusicRecord(*score, "silent.mml");
  }();
  ruv::Bytes image = silent;
  std::memcpy(image.data() + ruv::kHeaderSize, data, std::min(size, image.size() - ruv::kHeaderSize));
  return image;
}
