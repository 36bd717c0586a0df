// The Record (music) body: tempo code and bar count bytes, then 24 blocks of
// one bar each, every block holding 32 unit bytes per track for 8 tracks and
// four fixed setting groups. The compiler writes these bytes, the music
// library reads and edits them, the editor shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv {

// ---- Body ------------------------------------------------------------------

inline constexpr std::size_t kMusicRecordSize = 8192;
inline constexpr std::size_t kOffsetTempoCode = 257;    // (tempo - 60) / 10
inline constexpr std::size_t kOffsetBarCount = 258;     // 1..24
inline constexpr std::size_t kOffsetBlockMark = 262;    // holds kBlockCount
inline constexpr std::size_t kOffsetBlocks = 263;       // first of kBlockCount blocks
inline constexpr std::size_t kBlockSize = 276;
inline constexpr std::size_t kBlockCount = 24;
inline constexpr std::size_t kUnitsPerBlock = 32;       // per track, one byte each
inline constexpr std::size_t kBlockOffsetSettings = 256;  // four 5-byte groups
inline constexpr int kMusicTrackCount = 8;
inline constexpr int kMaxBarCount = 24;
inline constexpr int kMaxTempoCode = 18;

// The fixed setting groups 1 to 4 that end every block.
inline constexpr std::array<std::uint8_t, 20> kBlockSettings = {
    3, 3, 3, 3, 3,  2, 2, 2, 2, 2,  0, 0, 0, 0, 0,  0, 1, 0, 0, 0};

static_assert(kUnitsPerBlock * kMusicTrackCount == kBlockOffsetSettings);
static_assert(kBlockOffsetSettings + kBlockSettings.size() == kBlockSize);
static_assert(kOffsetBlocks + kBlockSize * kBlockCount <= kMusicRecordSize);

// Offset in the record of unit `unit` (0..767) of track `track` (0..7).
constexpr std::size_t UnitOffset(int track, int unit) {
  return kOffsetBlocks + kBlockSize * (static_cast<std::size_t>(unit) / kUnitsPerBlock) +
         kUnitsPerBlock * static_cast<std::size_t>(track) +
         static_cast<std::size_t>(unit) % kUnitsPerBlock;
}

}  // namespace ruv
