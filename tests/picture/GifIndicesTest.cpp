// GIF indices read without a toolkit: what the tests' writer stores comes
// back index for index, and every cut or broken file is refused by cause.
#include <gtest/gtest.h>

#include "GifWriter.h"
#include "picture/GifIndices.h"

namespace {

using editor_test::EncodeGif;
using editor_test::GifShape;
using picture::GifStatus;

// Builds a shape of the given size whose palette entry k is k times 0x0F0F0F, so entry 1 is {15,
// 15, 15}; the pixel lambda is kept in the shape, so the test can compare the reader's output
// against the same rule.
GifShape Shape(int width, int height, int colours) {
  GifShape shape;
  shape.width = width;
  shape.height = height;
  for (int k = 0; k < colours; ++k) shape.palette.push_back(static_cast<std::uint32_t>(k) * 0x0F0F0F);
  // The x / 7 term breaks the plain linear pattern, so neighbouring tiles and rows do not repeat
  // with a short period that could hide an LZW or row-order slip.
  shape.pixel = [colours](int x, int y) { return (x * 5 + y * 3 + x / 7) % colours; };
  return shape;
}

TEST(GifIndices, ReadsBackEveryIndexOfTheFirstPicture) {
  struct Case {
    const char* name;
    int width, height, colours;
    std::optional<int> transparent;
  };
  const Case cases[] = {{"16 colours", 192, 128, 16, std::nullopt},
                        {"2 colours, odd size", 13, 7, 2, std::nullopt},
                        {"256 colours", 64, 40, 256, std::nullopt},
                        {"transparent index", 32, 32, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifShape shape = Shape(c.width, c.height, c.colours);
    shape.transparentIndex = c.transparent;
    picture::GifPicture read;
    // ASSERT stops a case at its first failure, so the index loop below never walks a picture the
    // reader left unfilled or sized differently.
    ASSERT_EQ(picture::ReadGifIndices(EncodeGif(shape), read), GifStatus::Ok);
    ASSERT_EQ(read.indices.width, c.width);
    ASSERT_EQ(read.indices.height, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(read.indices.Get(x, y), shape.pixel(x, y)) << x << "," << y;
    ASSERT_EQ(read.colourTable.size(), static_cast<std::size_t>(c.colours));
    EXPECT_EQ(read.colourTable[1], (picture::Rgb{15, 15, 15}));
    // A shape without a transparent index must read back as -1, which is what value_or supplies
    // for the first three cases.
    EXPECT_EQ(read.transparentIndex, c.transparent.value_or(-1));
  }
}

TEST(GifIndices, RefusesBrokenFilesByCause) {
  const ruv::Bytes good = EncodeGif(Shape(16, 8, 16));
  // The 13 bytes of signature and screen descriptor plus a 16-entry global table at three bytes
  // per colour; the cases below rely on the first block after the table starting exactly here in
  // good.
  const std::size_t headerAndTable = 13 + 16 * 3;
  struct Case {
    const char* name;
    std::function<void(ruv::Bytes&)> change;
    GifStatus status;
  };
  // Each case damages one part of a copy of good; by the GIF layout, offsets past headerAndTable
  // fall in the image descriptor, where +1 is the left position, +7 the height's low byte and +10
  // the LZW minimum code size.
  const Case cases[] = {
      {"no signature", [](ruv::Bytes& f) { f[3] = '7'; f[4] = '9'; }, GifStatus::NotGif},
      {"cut in the colour table", [](ruv::Bytes& f) { f.resize(30); }, GifStatus::Truncated},
      {"trailer first", [&](ruv::Bytes& f) { f[headerAndTable] = 0x3B; }, GifStatus::NoImage},
      {"picture not at the corner", [&](ruv::Bytes& f) { f[headerAndTable + 1] = 1; }, GifStatus::Unsupported},
      {"no colour table", [](ruv::Bytes& f) {
         // Byte 10 is the packed screen field; clearing its top bit declares no global table, and
         // the next line drops the table's 48 bytes so the image block still starts where the flag
         // now says it does.
         f[10] &= 0x7F;
         f.erase(f.begin() + 13, f.begin() + 13 + 48);
       }, GifStatus::NoColourTable},
      {"code size out of range", [&](ruv::Bytes& f) { f[headerAndTable + 10] = 12; }, GifStatus::BadLzw},
      {"fewer pixels than the picture", [&](ruv::Bytes& f) {
         f[headerAndTable + 7] = 9;  // height 9, one row more than the data
       }, GifStatus::BadLzw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes file = good;
    c.change(file);
    picture::GifPicture read;
    EXPECT_EQ(picture::ReadGifIndices(file, read), c.status);
  }
  // Cut anywhere, it is refused and never read past its end.
  for (std::size_t n = 0; n + 2 < good.size(); ++n) {
    picture::GifPicture read;
    // Every prefix from empty up to three bytes short of the whole file must end in some status
    // other than Ok; passing a span of exactly n bytes lets a sanitizer catch any read past the
    // cut.
    EXPECT_NE(picture::ReadGifIndices(std::span(good).first(n), read), GifStatus::Ok) << n;
  }
}

}  // namespace
