// The palette indices of a GIF file's first picture. Qt's reader hands GIF
// pictures over as RGB, which loses the difference between two entries of
// the same colour (the palette's 0 and 15); the indices are read here so a
// GIF in the palette's own colours keeps them. Reads only inside the file and
// checks every size before use.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/IndexedPicture.h"

namespace picture {

enum class GifStatus {
  Ok,
  NotGif,          // no "GIF87a" or "GIF89a" signature
  Truncated,       // a header, table or block runs past the end of the file
  NoImage,         // the trailer comes before any picture
  Unsupported,     // the first picture does not start at (0, 0), or is empty or huge
  NoColourTable,   // neither a local nor a global colour table
  BadLzw,          // a code size or code out of range, or fewer pixels than the picture has
};

struct GifPicture {
  IndexedPicture indices;         // the first picture, rows top to bottom (interlacing undone)
  std::vector<Rgb> colourTable;   // its local table, else the global one
  int transparentIndex = -1;      // from a graphic control extension before it; -1 none
};

// Reads the first picture of file. On any status but Ok, out is unspecified.
GifStatus ReadGifIndices(std::span<const std::uint8_t> file, GifPicture& out);

}  // namespace picture
