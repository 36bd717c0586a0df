// Runs the bitmap file check and the rewrite handed to the toolkit's reader
// on arbitrary bytes: both must end without reading outside the file,
// whatever the headers claim, and agree with each other.
#include <cstdlib>
#include <vector>

#include "picture/BitmapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const picture::BitmapFileStatus checked = picture::CheckBitmapFile({data, size});
  std::vector<std::uint8_t> normalized;
  const picture::BitmapFileStatus status = picture::NormalizeBitmapFile({data, size}, normalized);
  if (status != checked) std::abort();
  if (status != picture::BitmapFileStatus::Ok) return 0;
  // What the reader gets passes the check itself, and a second rewrite
  // changes nothing.
  if (picture::CheckBitmapFile(normalized) != picture::BitmapFileStatus::Ok) std::abort();
  std::vector<std::uint8_t> again;
  if (picture::NormalizeBitmapFile(normalized, again) != picture::BitmapFileStatus::Ok || again != normalized)
    std::abort();
  return 0;
}
