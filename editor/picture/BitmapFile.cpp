/*
 * Validates a Windows bitmap held in memory. It reads the pixel-data offset and the info header
 * size from the file header, then fills a Header from either the 12-byte core layout or the
 * 40-byte-and-later info layout. Uncompressed and bitfield images are measured as row size times
 * rows against the bytes left after the pixel offset. RLE4 and RLE8 streams are walked code by
 * code in CheckRle. Each field is read through ReadU16 or ReadU32 only once a size check covers
 * its offset.
 */
#include "picture/BitmapFile.h"

#include <cstddef>

namespace picture {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kOffsetPixelData = 10;
constexpr std::size_t kOffsetInfoSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit width and height
constexpr std::uint32_t kInfoHeaderSize = 40;

constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitfields = 3;

std::uint32_t ReadU16(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint32_t>(file[at]) | static_cast<std::uint32_t>(file[at + 1]) << 8;
}

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
std::uint32_t ReadU32(std::span<const std::uint8_t> file, std::size_t at) {
  return ReadU16(file, at) | ReadU16(file, at + 2) << 16;
}

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  std::uint32_t planes = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kCompressionRgb;
};

// Walks an RLE stream from start; rle4 selects 4-bit pixels. Every row must
// receive exactly width pixels, in order, before the stream ends.
BitmapFileStatus CheckRle(std::span<const std::uint8_t> file, std::size_t start, std::int64_t width,
                          std::int64_t height, bool rle4) {
  std::size_t at = start;
  std::int64_t x = 0;
  std::int64_t y = 0;
  while (y < height) {
    // at never passes file.size() here, because pixelData was checked against the size and each
    // advance is checked first, so the subtraction can't wrap.
    if (file.size() - at < 2) return BitmapFileStatus::Truncated;
    const std::uint8_t count = file[at];
    const std::uint8_t value = file[at + 1];
    at += 2;
    if (count > 0) {  // a run of one value
      // count is a pixel count; a run that would spill past the row end is refused rather than
      // carried to the next row.
      if (x + count > width) return BitmapFileStatus::BadRle;
      x += count;
    } else if (value == 0) {  // end of line
      if (x != width) return BitmapFileStatus::BadRle;
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      // Accepts end of bitmap only on the last row once it is full. With height 2 and width 4, the
      // sequence run of 4, end of line, run of 4, end of bitmap passes, while ending after the
      // first row fails. A stream whose last code is an end of line instead leaves the loop with y
      // == height and also passes.
      return x == width && y == height - 1 ? BitmapFileStatus::Ok : BitmapFileStatus::BadRle;
    } else if (value == 2) {  // delta: leaves pixels unset
      return BitmapFileStatus::BadRle;
    } else {  // absolute run of value pixels, padded to a 16-bit boundary
      if (x + value > width) return BitmapFileStatus::BadRle;
      // RLE4 with value 5 needs (5 + 1) / 2 = 3 bytes, padded to 4; RLE8 with value 3 needs 3
      // bytes, also padded to 4.
      std::size_t bytes = rle4 ? (value + 1u) / 2u : value;
      bytes += bytes & 1u;
      if (file.size() - at < bytes) return BitmapFileStatus::Truncated;
      at += bytes;
      x += value;
    }
  }
  return BitmapFileStatus::Ok;
}

}  // namespace

BitmapFileStatus CheckBitmapFile(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') return BitmapFileStatus::NotBitmap;
  const std::uint32_t pixelData = ReadU32(file, kOffsetPixelData);
  const std::uint32_t infoSize = ReadU32(file, kOffsetInfoSize);
  // Any size of 40 or above is accepted; only the leading fields, which sit where the 40-byte
  // layout puts them, are read.
  if (infoSize != kCoreHeaderSize && infoSize < kInfoHeaderSize) return BitmapFileStatus::BadHeader;
  if (file.size() - kFileHeaderSize < infoSize) return BitmapFileStatus::NotBitmap;

  Header header;
  const std::size_t info = kOffsetInfoSize;
  if (infoSize == kCoreHeaderSize) {
    header.width = ReadU16(file, info + 4);
    // The core header's width is unsigned and its height signed, both 16-bit; the info header's
    // are both signed 32-bit, so a negative height there marks top-down rows.
    header.height = static_cast<std::int16_t>(ReadU16(file, info + 6));
    header.planes = ReadU16(file, info + 8);
    header.bits = ReadU16(file, info + 10);
  } else {
    header.width = static_cast<std::int32_t>(ReadU32(file, info + 4));
    header.height = static_cast<std::int32_t>(ReadU32(file, info + 8));
    header.planes = ReadU16(file, info + 12);
    header.bits = ReadU16(file, info + 14);
    header.compression = ReadU32(file, info + 16);
  }
  if (header.planes != 1 || header.width <= 0 || header.height == 0) return BitmapFileStatus::BadHeader;
  const std::int64_t rows = header.height < 0 ? -header.height : header.height;
  if (pixelData > file.size()) return BitmapFileStatus::Truncated;

  switch (header.compression) {
    case kCompressionRgb:
    case kCompressionBitfields: {
      const std::uint32_t b = header.bits;
      if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return BitmapFileStatus::BadHeader;
      if (header.compression == kCompressionBitfields && b != 16 && b != 32) return BitmapFileStatus::BadHeader;
      // At most 2^31 x 2^31 x 32 bits: no overflow in 64 bits.
      const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.width) * b + 31) / 32 * 4;
      const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(rows);
      return file.size() - pixelData < needed ? BitmapFileStatus::Truncated : BitmapFileStatus::Ok;
    }
    case kCompressionRle8:
    case kCompressionRle4: {
      const bool rle4 = header.compression == kCompressionRle4;
      // RLE is checked only with its matching depth and with bottom-up rows; a negative height is
      // refused here.
      if (header.bits != (rle4 ? 4u : 8u) || header.height < 0) return BitmapFileStatus::BadHeader;
      return CheckRle(file, pixelData, header.width, rows, rle4);
    }
    default:
      return BitmapFileStatus::BadHeader;
  }
}

}  // namespace picture
