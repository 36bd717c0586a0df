// Reads GIF indices from arbitrary bytes: the reader must end without reading
// outside the file whatever the blocks claim, and a picture it accepts must
// come back index for index after the tests' writer stores it again.
#include <cstdlib>

#include "GifWriter.h"
#include "picture/GifIndices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture::GifPicture read;
  if (picture::ReadGifIndices({data, size}, read) != picture::GifStatus::Ok) return 0;
  const picture::IndexedPicture& indices = read.indices;
  if (indices.width <= 0 || indices.height <= 0 ||
      indices.pixels.size() != static_cast<std::size_t>(indices.width) * static_cast<std::size_t>(indices.height))
    std::abort();
  for (const std::uint8_t index : indices.pixels)
    if (index >= read.colourTable.size()) return 0;  // the writer stores only indices its table holds
  editor_test::GifShape shape;
  shape.width = indices.width;
  shape.height = indices.height;
  for (const picture::Rgb& c : read.colourTable)
    shape.palette.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
  shape.pixel = [&indices](int x, int y) { return static_cast<int>(indices.Get(x, y)); };
  picture::GifPicture again;
  if (picture::ReadGifIndices(editor_test::EncodeGif(shape), again) != picture::GifStatus::Ok ||
      !(again.indices == indices))
    std::abort();
  return 0;
}
