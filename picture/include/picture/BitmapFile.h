// A look at a Windows bitmap file before the toolkit's reader decodes it:
// the reader leaves pixels undefined where a file ends early or an RLE
// stream skips or stops short, so such files are turned away here; and it
// takes pixels from behind an announced colour table instead of from the pixel
// offset, so indexed files are handed to it rewritten.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace picture {

enum class BitmapFileStatus {
  Ok,
  NotBitmap,  // no "BM" signature, or shorter than its headers
  BadHeader,  // unknown header size, planes not 1, no pixels, unknown depth or compression
  Truncated,  // the pixel data (or an RLE run) runs past the end of the file
  BadRle,     // an RLE stream that skips pixels (delta, short row) or overruns a row
  NoColourTable,   // a 1, 4 or 8-bit picture without one whole colour entry before its pixels
  BadPixelOffset,  // the pixel offset points into the headers or bit-field masks
};

// Checks the file headers of a bitmap (BITMAPCOREHEADER or BITMAPINFOHEADER
// and later), that its uncompressed pixel rows are all present, and that an
// RLE4/RLE8 stream fills every pixel exactly once in order. Reads only inside
// file; every size is checked before use. A colour table counts only with
// the entries that lie wholly between the headers and the pixel offset (at
// most 2^bits, at most the colours-used count); none at all is refused.
BitmapFileStatus CheckBitmapFile(std::span<const std::uint8_t> file);

// The file as the toolkit's reader must see it to take the pixels from the
// pixel offset. An indexed picture (1, 4 or 8 bits, RLE included) is rewritten
// with a plain info header and a full table of 2^bits entries: the entries the
// file really holds, then black, so a pixel value past them is black and never
// undefined. Other pictures are copied unchanged. On any status but Ok, out is
// left unspecified and the file must be refused.
BitmapFileStatus NormalizeBitmapFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out);

}  // namespace picture
