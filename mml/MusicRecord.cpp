/*
 * Turns a parsed Score into a music record image. Header text, the stamp and the header sum are
 * written first, then the tempo code, the bar count and the blocks of notes, and the body sum
 * last. Each sum is computed only after every byte it covers has been written.
 */
#include "mml/MusicRecord.h"

#include <algorithm>
#include <cstring>

namespace mml {

namespace {

constexpr std::string_view kToolName = "tonarcs";

// A part fills the record's blocks exactly.
static_assert(ruv::kBlockCount * ruv::kUnitsPerBlock == kUnitsPerPart);

constexpr bool IsFolderSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// The code steps once per 10 tempo units above kMinTempo, rounding down and clamped to
// kMaxTempoCode: kMinTempo+25 gives 2.
int TempoCode(int tempo) {
  if (tempo <= kMinTempo) return 0;
  return std::min((tempo - kMinTempo) / 10, ruv::kMaxTempoCode);
}

// An end exactly on a bar line still adds a bar, for example an end of 2*kUnitsPerBlock gives 3;
// no notes (a negative end) gives 1.
int BarCount(int greatestEnd) {
  if (greatestEnd < 0) return 1;
  return std::min(greatestEnd / static_cast<int>(ruv::kUnitsPerBlock) + 1, ruv::kMaxBarCount);
}

std::string_view FileNameOf(std::string_view path) {
  // Searches backwards for the last separator. rend()-it is the index just past it, and with no
  // separator it is 0, keeping the whole path: "a/b.mml" gives "b.mml".
  const auto it = std::find_if(path.rbegin(), path.rend(), IsFolderSeparator);
  return path.substr(static_cast<std::size_t>(path.rend() - it));
}

std::string DeriveOutputPath(std::string_view inputPath) {
  const std::size_t nameStart = inputPath.size() - FileNameOf(inputPath).size();
  std::size_t cut = inputPath.rfind('.');
  // Only a dot inside the file name counts: "dir.v/score" becomes "dir.v/score.ruv", while "x.mml"
  // becomes "x.ruv".
  if (cut == std::string_view::npos || cut < nameStart) cut = inputPath.size();
  std::string out(inputPath.substr(0, cut));
  out += ".ruv";
  return out;
}

ruv::Bytes BuildMusicRecord(const Score& score, std::string_view inputPath) {
  ruv::Bytes image = ruv::NewRecord(ruv::kTypeRecord, ruv::kMusicRecordSize);
  ruv::WriteText(image, ruv::kSlotTitle, FileNameOf(inputPath));
  ruv::WriteText(image, ruv::kSlotBrandText, kToolName);
  ruv::WriteText(image, ruv::kSlotAuthor, kToolName);
  ruv::WriteText(image, ruv::kSlotComment, kToolName);
  // The stamp's terminating zero at 211 is already there from the fill.
  std::memcpy(image.data() + ruv::kOffsetStamp, ruv::kStamp, sizeof ruv::kStamp);
  // Must come after every header field above, or the stored sum would not match the header.
  ruv::WriteU32(image, ruv::kOffsetHeaderSum, ruv::HeaderSum(image));

  image[ruv::kOffsetTempoCode] = static_cast<std::uint8_t>(TempoCode(score.tempo));
  image[ruv::kOffsetBarCount] = static_cast<std::uint8_t>(BarCount(score.greatestEnd));
  image[ruv::kOffsetBlockMark] = static_cast<std::uint8_t>(ruv::kBlockCount);
  // Block b holds units b*kUnitsPerBlock onward of every track, track t at offset
  // kUnitsPerBlock*t, followed by the fixed settings; the static_assert guarantees that the last
  // block reads within each part.
  for (std::size_t b = 0; b < ruv::kBlockCount; ++b) {
    std::uint8_t* block = image.data() + ruv::kOffsetBlocks + ruv::kBlockSize * b;
    for (std::size_t t = 0; t < kTrackCount; ++t)
      std::memcpy(block + ruv::kUnitsPerBlock * t, score.notes[t].data() + ruv::kUnitsPerBlock * b,
                  ruv::kUnitsPerBlock);
    std::memcpy(block + ruv::kBlockOffsetSettings, ruv::kBlockSettings.data(), ruv::kBlockSettings.size());
  }
  // Written last, once every body byte is in place.
  ruv::WriteU32(image, ruv::kOffsetBodySum, ruv::BodySum(image, ruv::kTypeRecord));
  return image;
}

}  // namespace mml
