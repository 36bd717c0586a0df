// Bitmap files are looked at before the toolkit decodes them: every kind
// people have passes, a file cut anywhere or an RLE stream with gaps does not.
#include <gtest/gtest.h>

#include <algorithm>

#include "BmpWriter.h"
#include "picture/BitmapFile.h"

namespace {

using editor_test::BmpShape;
using editor_test::EncodeBmp;
using picture::BitmapFileStatus;
using picture::CheckBitmapFile;

// Builds a 13 x 5 picture of the given depth, bottom-up unless topDown. Indexed depths get a full
// table of 2^bits grey entries, so a 4-bit shape has 16. With width 13, most depths leave padding
// at the end of each row.
BmpShape Shape(int bits, BmpShape::Compression compression = BmpShape::kRgb, bool topDown = false) {
  BmpShape shape;
  shape.width = 13;
  shape.height = 5;
  shape.bitsPerPixel = bits;
  shape.compression = compression;
  shape.topDown = topDown;
  if (bits <= 8) shape.palette.assign(std::size_t{1} << bits, 0x808080);
  // Indexed pixels switch between entries 0 and 1 every three columns, shifted by row. Direct
  // colours cycle through 0, 0x102030 and 0x204060 by column.
  shape.pixel = [bits](int x, int y) { return static_cast<std::uint32_t>(bits <= 8 ? (x / 3 + y) % 2 : 0x102030 * (x % 3)); };
  return shape;
}

// The info header follows the 14-byte file header.
constexpr std::size_t kOffsetInfo = 14;

// Writes value little-endian over the four bytes from at.
void PutU32At(ruv::Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 4 x 2 RLE bitmap (8 or 4 bits) whose pixel data is stream.
ruv::Bytes RleFile(bool rle4, const ruv::Bytes& stream) {
  BmpShape shape = Shape(rle4 ? 4 : 8, rle4 ? BmpShape::kRle4 : BmpShape::kRle8);
  shape.width = 4;
  shape.height = 2;
  ruv::Bytes file = EncodeBmp(shape);
  // Pixels start after the 14-byte file header, a 40-byte info header and 4 bytes per table entry.
  // The encoder's pixels are cut off there and the stream put in their place, so the pixel offset
  // still points at it.
  const std::size_t pixels = 14 + 40 + shape.palette.size() * 4;
  file.resize(pixels);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

// Each depth and compression listed, including a top-down 24-bit picture, must pass.
TEST(CheckBitmapFile, AcceptsEveryCommonKind) {
  struct Case {
    const char* name;
    BmpShape shape;
  };
  const Case cases[] = {
      {"1 bit", Shape(1)},
      {"4 bits", Shape(4)},
      {"8 bits", Shape(8)},
      {"16 bits", Shape(16)},
      {"24 bits", Shape(24)},
      {"24 bits top-down", Shape(24, BmpShape::kRgb, true)},
      {"32 bits", Shape(32)},
      {"RLE4", Shape(4, BmpShape::kRle4)},
      {"RLE8", Shape(8, BmpShape::kRle8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckBitmapFile(EncodeBmp(c.shape)), BitmapFileStatus::Ok);
  }
}

TEST(CheckBitmapFile, RefusesAFileCutAnywhere) {
  for (const BmpShape& shape : {Shape(24), Shape(4), Shape(8, BmpShape::kRle8), Shape(4, BmpShape::kRle4)}) {
    // Trace label: bits times ten plus the compression value.
    SCOPED_TRACE(shape.bitsPerPixel * 10 + static_cast<int>(shape.compression));
    const ruv::Bytes whole = EncodeBmp(shape);
    // Every length from 0 to one byte short of the whole file.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const BitmapFileStatus status = CheckBitmapFile(ruv::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
      // The RLE writer ends with an end-of-line and an end-of-bitmap that a
      // complete picture does not need.
      if (shape.compression != BmpShape::kRgb && size >= whole.size() - 2) {
        EXPECT_EQ(status, BitmapFileStatus::Ok) << size;
        continue;
      }
      ASSERT_NE(status, BitmapFileStatus::Ok) << "cut to " << size << " of " << whole.size();
    }
  }
  // Uncompressed: the exact size passes, one byte short is truncated.
  const ruv::Bytes whole = EncodeBmp(Shape(24));
  // For an uncompressed file the failure must be Truncated in particular.
  EXPECT_EQ(CheckBitmapFile(ruv::Bytes(whole.begin(), whole.end() - 1)), BitmapFileStatus::Truncated);
}

// Each case patches one field of a good 24-bit file. Offset 10 is the pixel offset; from 14 come
// the header size, width, height, planes, bit count and compression.
TEST(CheckBitmapFile, RefusesBrokenHeaders) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
    int width;  // 4 to write a u32, 2 for a u16, 1 for a byte
    BitmapFileStatus status;
  };
  const Case cases[] = {
      {"no signature", 0, 'X', 1, BitmapFileStatus::NotBitmap},
      {"header size 20", kOffsetInfo, 20, 4, BitmapFileStatus::BadHeader},
      {"header larger than the file", kOffsetInfo, 4000, 4, BitmapFileStatus::NotBitmap},
      {"width 0", kOffsetInfo + 4, 0, 4, BitmapFileStatus::BadHeader},
      {"negative width", kOffsetInfo + 4, 0xFFFFFFF0u, 4, BitmapFileStatus::BadHeader},
      {"height 0", kOffsetInfo + 8, 0, 4, BitmapFileStatus::BadHeader},
      {"two planes", kOffsetInfo + 12, 2, 2, BitmapFileStatus::BadHeader},
      {"7 bits", kOffsetInfo + 14, 7, 2, BitmapFileStatus::BadHeader},
      {"JPEG inside", kOffsetInfo + 16, 4, 4, BitmapFileStatus::BadHeader},
      {"bit fields on 24 bits", kOffsetInfo + 16, 3, 4, BitmapFileStatus::BadHeader},
      {"RLE8 on 24 bits", kOffsetInfo + 16, 1, 4, BitmapFileStatus::BadHeader},
      {"pixels past the end", 10, 100000, 4, BitmapFileStatus::Truncated},
      {"huge, short file", kOffsetInfo + 4, 0x7FFFFFFF, 4, BitmapFileStatus::Truncated},
      {"pixels inside the headers", 10, 20, 4, BitmapFileStatus::BadPixelOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes file = EncodeBmp(Shape(24));
    if (c.width == 4) PutU32At(file, c.offset, c.value);
    // A two-byte field: low byte from value, high byte cleared.
    if (c.width == 2) file[c.offset] = static_cast<std::uint8_t>(c.value), file[c.offset + 1] = 0;
    if (c.width == 1) file[c.offset] = static_cast<std::uint8_t>(c.value);
    EXPECT_EQ(CheckBitmapFile(file), c.status);
  }
  ruv::Bytes huge = EncodeBmp(Shape(32));
  PutU32At(huge, kOffsetInfo + 4, 0x7FFFFFFF);
  PutU32At(huge, kOffsetInfo + 8, 0x80000001);  // top-down, 2^31 - 1 rows
  // Width and height near 2^31 make a pixel size beyond 32 bits, and the answer must still be
  // Truncated.
  EXPECT_EQ(CheckBitmapFile(huge), BitmapFileStatus::Truncated);
  // A top-down RLE8 picture is refused as a bad header.
  EXPECT_EQ(CheckBitmapFile(EncodeBmp(Shape(8, BmpShape::kRle8, true))), BitmapFileStatus::BadHeader);
}

// Streams for a 4 x 2 picture, so each row must set exactly four pixels.
TEST(CheckBitmapFile, RefusesRleStreamsThatLeavePixelsUnset) {
  struct Case {
    const char* name;
    bool rle4;
    ruv::Bytes stream;
    BitmapFileStatus status;
  };
  // In the first stream, 4,1 sets four pixels to 1, 0,0 ends the row, 2,3 and 2,4 fill the second
  // row and 0,1 ends the bitmap. An RLE8 absolute run of three bytes gets a padding 0; three RLE4
  // nibbles take two bytes with the last half unused. A stream may stop after the last row without
  // 0,1. A delta move (0,2) is refused even though the row ends at its fourth pixel, since it
  // skips one.
  const Case cases[] = {
      {"runs, end of line, end of bitmap", false, {4, 1, 0, 0, 2, 3, 2, 4, 0, 1}, BitmapFileStatus::Ok},
      {"absolute runs", false, {0, 3, 1, 2, 3, 0, 1, 5, 0, 0, 0, 4, 9, 8, 7, 6, 0, 0}, BitmapFileStatus::Ok},
      {"rle4 absolute run padded", true, {0, 3, 0x12, 0x30, 1, 0x44, 0, 0, 4, 0x11, 0, 1}, BitmapFileStatus::Ok},
      {"short row", false, {3, 1, 0, 0, 4, 1, 0, 1}, BitmapFileStatus::BadRle},
      {"run past the row", false, {5, 1, 0, 0, 4, 1, 0, 1}, BitmapFileStatus::BadRle},
      {"absolute run past the row", false, {0, 5, 1, 2, 3, 4, 5, 0, 0, 0}, BitmapFileStatus::BadRle},
      {"delta", false, {4, 1, 0, 0, 0, 2, 1, 0, 3, 1, 0, 1}, BitmapFileStatus::BadRle},
      {"end of bitmap before the last row", false, {4, 1, 0, 1}, BitmapFileStatus::BadRle},
      {"stream stops", false, {4, 1, 0, 0, 4}, BitmapFileStatus::Truncated},
      {"absolute run cut", false, {0, 4, 1, 2}, BitmapFileStatus::Truncated},
      {"rle4 absolute run cut", true, {0, 4, 0x12}, BitmapFileStatus::Truncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckBitmapFile(RleFile(c.rle4, c.stream)), c.status);
  }
}

// A 4-bit file with its pixel offset moved; table entries are four bytes each from offset 54.
TEST(CheckBitmapFile, IndexedPicturesNeedOneWholeColourEntry) {
  struct Case {
    const char* name;
    std::uint32_t pixelOffset;  // the table starts at 54
    BitmapFileStatus status;
  };
  // 57 leaves three bytes, one short of an entry; 58 holds exactly one. At 30, inside the header,
  // an indexed picture reports NoColourTable, where a 24-bit file at 20 gives BadPixelOffset.
  const Case cases[] = {
      {"pixels right behind the header", 54, BitmapFileStatus::NoColourTable},
      {"three bytes of an entry", 57, BitmapFileStatus::NoColourTable},
      {"one whole entry", 58, BitmapFileStatus::Ok},
      {"pixels inside the header", 30, BitmapFileStatus::NoColourTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes file = EncodeBmp(Shape(4));
    PutU32At(file, 10, c.pixelOffset);
    EXPECT_EQ(CheckBitmapFile(file), c.status);
  }
}

// An indexed picture comes out with a plain header and a full table: the
// entries the file holds, black for the rest, then the pixels from the
// pixel offset. Normalizing again changes nothing.
TEST(NormalizeBitmapFile, RewritesIndexedPicturesAndCopiesTheRest) {
  // An 8-bit picture with two table entries whose header claims 256 colours.
  BmpShape short8 = Shape(8);
  short8.palette = {0x112233, 0x445566};
  short8.colorsUsed = 256;
  const ruv::Bytes file = EncodeBmp(short8);
  ruv::Bytes out;
  ASSERT_EQ(picture::NormalizeBitmapFile(file, out), BitmapFileStatus::Ok);
  // Header and full 1024-byte table, then the pixel bytes, which began at 54 + 8 in the input.
  ASSERT_EQ(out.size(), 14u + 40u + 1024u + (file.size() - (14u + 40u + 8u)));
  // New pixel offset 1078 = 14 + 40 + 1024.
  EXPECT_EQ(out[10] | out[11] << 8, 14 + 40 + 1024);
  EXPECT_EQ(out[46] | out[47] << 8, 256);  // colours used
  // Entries are stored blue, green, red, then 0: 0x112233 becomes 33 22 11 00.
  EXPECT_EQ((ruv::Bytes{out.begin() + 54, out.begin() + 62}), (ruv::Bytes{0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0}));
  // The other 254 entries are black.
  EXPECT_TRUE(std::all_of(out.begin() + 62, out.begin() + 54 + 1024, [](std::uint8_t b) { return b == 0; }));
  // Pixel bytes are copied unchanged.
  EXPECT_TRUE(std::equal(file.begin() + 62, file.end(), out.begin() + 54 + 1024));
  ruv::Bytes again;
  // A second pass must give back its input byte for byte.
  ASSERT_EQ(picture::NormalizeBitmapFile(out, again), BitmapFileStatus::Ok);
  EXPECT_EQ(again, out);

  // A 1-bit picture with a core header and only one of the two table entries it needs.
  BmpShape os2 = Shape(1);
  os2.coreHeader = true;
  os2.palette = {0xABCDEF};
  ASSERT_EQ(picture::NormalizeBitmapFile(EncodeBmp(os2), out), BitmapFileStatus::Ok);
  // The header comes out in the 40-byte info form.
  EXPECT_EQ(out[14], 40);
  // Entry 0 comes out as four bytes and the missing second entry is black.
  EXPECT_EQ((ruv::Bytes{out.begin() + 54, out.begin() + 62}), (ruv::Bytes{0xEF, 0xCD, 0xAB, 0, 0, 0, 0, 0}));

  const ruv::Bytes rgb = EncodeBmp(Shape(24));
  ASSERT_EQ(picture::NormalizeBitmapFile(rgb, out), BitmapFileStatus::Ok);
  // A 24-bit picture has no table and comes back unchanged.
  EXPECT_EQ(out, rgb);
  // Normalizing still checks the file, so a cut copy is refused.
  EXPECT_EQ(picture::NormalizeBitmapFile(ruv::Bytes(rgb.begin(), rgb.end() - 1), out), BitmapFileStatus::Truncated);
}

}  // namespace
