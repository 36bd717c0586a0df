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

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"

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
