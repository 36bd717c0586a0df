#include "picture/BitmapFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

std::uint32_t ReadU32(std::span<const std::uint8_t> file, std::size_t at) {
  return ReadU16(file, at) | ReadU16(file, at + 2) << 16;
}

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  std::uint32_t planes = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kCompressionRgb;
  std::uint32_t colorsUsed = 0;  // 0: as many as the depth can address
};

// Colour-table entries a 1, 4 or 8-bit picture can address.
std::uint32_t AddressableColours(std::uint32_t bits) { return std::uint32_t{1} << bits; }

bool IsIndexed(std::uint32_t bits) { return bits <= 8; }

// Walks an RLE stream from start; rle4 selects 4-bit pixels. Every row must
// receive exactly width pixels, in order, before the stream ends.
BitmapFileStatus CheckRle(std::span<const std::uint8_t> file, std::size_t start, std::int64_t width,
                          std::int64_t height, bool rle4) {
  std::size_t at = start;
  std::int64_t x = 0;
  std::int64_t y = 0;
  while (y < height) {
    if (file.size() - at < 2) return BitmapFileStatus::Truncated;
    const std::uint8_t count = file[at];
    const std::uint8_t value = file[at + 1];
    at += 2;
    if (count > 0) {  // a run of one value
      if (x + count > width) return BitmapFileStatus::BadRle;
      x += count;
    } else if (value == 0) {  // end of line
      if (x != width) return BitmapFileStatus::BadRle;
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return x == width && y == height - 1 ? BitmapFileStatus::Ok : BitmapFileStatus::BadRle;
    } else if (value == 2) {  // delta: leaves pixels unset
      return BitmapFileStatus::BadRle;
    } else {  // absolute run of value pixels, padded to a 16-bit boundary
      if (x + value > width) return BitmapFileStatus::BadRle;
      std::size_t bytes = rle4 ? (value + 1u) / 2u : value;
      bytes += bytes & 1u;
      if (file.size() - at < bytes) return BitmapFileStatus::Truncated;
      at += bytes;
      x += value;
    }
  }
  return BitmapFileStatus::Ok;
}

// What the headers say and where the parts of the file lie.
struct Layout {
  Header header;
  std::uint32_t infoSize = 0;
  std::uint32_t pixelData = 0;    // file offset of the first pixel byte
  std::size_t tableStart = 0;     // first colour-table entry, right behind the headers
  std::size_t entrySize = 4;      // 3 in OS/2 files
  std::uint32_t tableEntries = 0; // entries really there before the pixels (indexed only)
};

BitmapFileStatus ReadLayout(std::span<const std::uint8_t> file, Layout& layout) {
  if (file.size() < kFileHeaderSize + 4 || file[0] != 'B' || file[1] != 'M') return BitmapFileStatus::NotBitmap;
  layout.pixelData = ReadU32(file, kOffsetPixelData);
  layout.infoSize = ReadU32(file, kOffsetInfoSize);
  const std::uint32_t infoSize = layout.infoSize;
  if (infoSize != kCoreHeaderSize && infoSize < kInfoHeaderSize) return BitmapFileStatus::BadHeader;
  if (file.size() - kFileHeaderSize < infoSize) return BitmapFileStatus::NotBitmap;

  Header& header = layout.header;
  const std::size_t info = kOffsetInfoSize;
  if (infoSize == kCoreHeaderSize) {
    header.width = ReadU16(file, info + 4);
    header.height = static_cast<std::int16_t>(ReadU16(file, info + 6));
    header.planes = ReadU16(file, info + 8);
    header.bits = ReadU16(file, info + 10);
    layout.entrySize = 3;
  } else {
    header.width = static_cast<std::int32_t>(ReadU32(file, info + 4));
    header.height = static_cast<std::int32_t>(ReadU32(file, info + 8));
    header.planes = ReadU16(file, info + 12);
    header.bits = ReadU16(file, info + 14);
    header.compression = ReadU32(file, info + 16);
    header.colorsUsed = ReadU32(file, info + 32);
  }
  if (header.planes != 1 || header.width <= 0 || header.height == 0) return BitmapFileStatus::BadHeader;
  if (layout.pixelData > file.size()) return BitmapFileStatus::Truncated;
  layout.tableStart = kFileHeaderSize + infoSize;
  // A plain info header keeps the bit-field masks behind it.
  if (header.compression == kCompressionBitfields && infoSize == kInfoHeaderSize) layout.tableStart += 12;
  return BitmapFileStatus::Ok;
}

BitmapFileStatus CheckLayout(std::span<const std::uint8_t> file, Layout& layout) {
  if (const BitmapFileStatus status = ReadLayout(file, layout); status != BitmapFileStatus::Ok) return status;
  const Header& header = layout.header;
  const std::int64_t rows = header.height < 0 ? -header.height : header.height;

  BitmapFileStatus pixels = BitmapFileStatus::Ok;
  switch (header.compression) {
    case kCompressionRgb:
    case kCompressionBitfields: {
      const std::uint32_t b = header.bits;
      if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return BitmapFileStatus::BadHeader;
      if (header.compression == kCompressionBitfields && b != 16 && b != 32) return BitmapFileStatus::BadHeader;
      // At most 2^31 x 2^31 x 32 bits: no overflow in 64 bits.
      const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.width) * b + 31) / 32 * 4;
      const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(rows);
      pixels = file.size() - layout.pixelData < needed ? BitmapFileStatus::Truncated : BitmapFileStatus::Ok;
      break;
    }
    case kCompressionRle8:
    case kCompressionRle4: {
      const bool rle4 = header.compression == kCompressionRle4;
      if (header.bits != (rle4 ? 4u : 8u) || header.height < 0) return BitmapFileStatus::BadHeader;
      pixels = CheckRle(file, layout.pixelData, header.width, rows, rle4);
      break;
    }
    default:
      return BitmapFileStatus::BadHeader;
  }
  if (pixels != BitmapFileStatus::Ok) return pixels;

  // Readers disagree where the pixels start when the headers or the colour
  // table reach past the pixel offset; only the offset itself is trusted.
  const std::size_t tableEnd = std::min<std::size_t>(layout.pixelData, file.size());
  if (!IsIndexed(header.bits)) return layout.pixelData < layout.tableStart ? BitmapFileStatus::BadPixelOffset : pixels;
  const std::size_t room = tableEnd > layout.tableStart ? (tableEnd - layout.tableStart) / layout.entrySize : 0;
  std::uint64_t declared = header.colorsUsed != 0 ? header.colorsUsed : AddressableColours(header.bits);
  if (layout.infoSize == kCoreHeaderSize) declared = AddressableColours(header.bits);
  declared = std::min<std::uint64_t>(declared, AddressableColours(header.bits));
  layout.tableEntries = static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, room));
  return layout.tableEntries == 0 ? BitmapFileStatus::NoColourTable : BitmapFileStatus::Ok;
}

}  // namespace

BitmapFileStatus CheckBitmapFile(std::span<const std::uint8_t> file) {
  Layout layout;
  return CheckLayout(file, layout);
}

BitmapFileStatus NormalizeBitmapFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& out) {
  Layout layout;
  if (const BitmapFileStatus status = CheckLayout(file, layout); status != BitmapFileStatus::Ok) return status;
  const Header& header = layout.header;
  if (!IsIndexed(header.bits)) {
    out.assign(file.begin(), file.end());
    return BitmapFileStatus::Ok;
  }
  // A plain info header, a full table (the entries that are there, black for
  // the rest) and the pixels from the pixel offset: every reader agrees on it.
  const std::uint32_t entries = AddressableColours(header.bits);
  const std::size_t pixelData = kFileHeaderSize + kInfoHeaderSize + 4u * entries;
  const std::span<const std::uint8_t> pixels = file.subspan(layout.pixelData);
  const auto put16 = [&out](std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  const auto put32 = [&put16](std::uint32_t value) {
    put16(value & 0xFFFF);
    put16(value >> 16);
  };
  out.clear();
  out.reserve(pixelData + pixels.size());
  out.push_back('B');
  out.push_back('M');
  put32(static_cast<std::uint32_t>(std::min<std::size_t>(pixelData + pixels.size(), UINT32_MAX)));
  put32(0);
  put32(static_cast<std::uint32_t>(pixelData));
  put32(kInfoHeaderSize);
  put32(static_cast<std::uint32_t>(header.width));
  put32(static_cast<std::uint32_t>(static_cast<std::int32_t>(header.height)));
  put16(1);
  put16(header.bits);
  put32(header.compression);
  put32(0);  // image size: optional for these compressions
  put32(0);
  put32(0);
  put32(entries);
  put32(0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (i < layout.tableEntries) {
      const std::size_t at = layout.tableStart + i * layout.entrySize;
      out.insert(out.end(), {file[at], file[at + 1], file[at + 2], 0});
    } else {
      out.insert(out.end(), {0, 0, 0, 0});
    }
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return BitmapFileStatus::Ok;
}

}  // namespace picture
