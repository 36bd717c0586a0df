// Assembly of the music record (type 1, 8192 bytes) from a read score, and
// the file names the compiler derives from its input path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mml/Score.h"
#include "ruv/RecordFormat.h"

namespace mml {

// ---- Music body ----------------------------------------------------------

inline constexpr std::size_t kMusicRecordSize = 8192;
inline constexpr std::size_t kOffsetTempoCode = 257;    // (tempo - 60) / 10
inline constexpr std::size_t kOffsetBarCount = 258;     // 1..24
inline constexpr std::size_t kOffsetBlockMark = 262;    // holds kBlockCount
inline constexpr std::size_t kOffsetBlocks = 263;       // first of kBlockCount blocks
inline constexpr std::size_t kBlockSize = 276;
inline constexpr std::size_t kBlockCount = 24;
inline constexpr std::size_t kUnitsPerBlock = 32;       // per track, one byte each
inline constexpr std::size_t kBlockOffsetSettings = 256;  // four 5-byte groups
inline constexpr int kMaxBarCount = 24;
inline constexpr int kMaxTempoCode = 18;

// The fixed setting groups 1 to 4 that end every block.
inline constexpr std::array<std::uint8_t, 20> kBlockSettings = {
    3, 3, 3, 3, 3,  2, 2, 2, 2, 2,  0, 0, 0, 0, 0,  0, 1, 0, 0, 0};

// Offset in the record of unit `unit` (0..767) of track `track` (0..7).
constexpr std::size_t UnitOffset(int track, int unit) {
  return kOffsetBlocks + kBlockSize * (static_cast<std::size_t>(unit) / kUnitsPerBlock) +
         kUnitsPerBlock * static_cast<std::size_t>(track) +
         static_cast<std::size_t>(unit) % kUnitsPerBlock;
}

// Tempo byte: 0 for 60 or less, else (tempo - 60) / 10, at most 18.
int TempoCode(int tempo);

// Bar count byte: greatestEnd / 32 + 1, kept within 1..24.
int BarCount(int greatestEnd);

// ---- Names ---------------------------------------------------------------

// The file name of path: what follows its last "/" or "\", or the whole path
// when it holds neither.
std::string_view FileNameOf(std::string_view path);

// Output path for an input path: the extension of the file name (from its
// last ".") replaced by ".ruv", or ".ruv" appended when the file name has no
// "."; a "." in a folder name is never cut.
std::string DeriveOutputPath(std::string_view inputPath);

// ---- Record --------------------------------------------------------------

// The complete, sealed 8192-byte record for score: header with the file name
// of inputPath as title (bytes unchanged, cut to fit its slot without
// splitting a UTF-8 character), "tonarcs" as brand, author and comment, type
// 1 and the tool stamp; then tempo code, bar count and all 24 blocks. Cannot
// fail; its checksums always match.
ruv::Bytes BuildMusicRecord(const Score& score, std::string_view inputPath);

}  // namespace mml
