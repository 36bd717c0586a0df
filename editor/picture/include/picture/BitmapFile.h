// A look at a Windows bitmap file before the toolkit's reader decodes it:
// the reader leaves pixels undefined where a file ends early or an RLE
// stream skips or stops short, so such files are turned away here.
#pragma once

#include <cstdint>
#include <span>

namespace picture {

enum class BitmapFileStatus {
  Ok,
  NotBitmap,  // no "BM" signature, or shorter than its headers
  BadHeader,  // unknown header size, planes not 1, no pixels, unknown depth or compression
  Truncated,  // the pixel data (or an RLE run) runs past the end of the file
  BadRle,     // an RLE stream that skips pixels (delta, short row) or overruns a row
};

// Checks the file headers of a bitmap (BITMAPCOREHEADER or BITMAPINFOHEADER
// and later), that its uncompressed pixel rows are all present, and that an
// RLE4/RLE8 stream fills every pixel exactly once in order. Reads only inside
// file; every size is checked before use.
BitmapFileStatus CheckBitmapFile(std::span<const std::uint8_t> file);

}  // namespace picture
