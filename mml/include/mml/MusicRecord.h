// Assembly of the music record (type 1, 8192 bytes) from a read score, and
// the file names the compiler derives from its input path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mml/Score.h"
#include "ruv/MusicLayout.h"
#include "ruv/RecordFormat.h"

namespace mml {

// ---- Music body ----------------------------------------------------------
// The byte layout lives in ruv/MusicLayout.h.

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
