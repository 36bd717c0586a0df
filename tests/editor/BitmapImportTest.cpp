// Indexed bitmaps whose colour table is not what its headers announce: each
// imports exactly as its pixels at the pixel offset describe, with the
// entries really in the file, or is refused. Never a pixel from elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "EditorTestSupport.h"
#include "GeneralErrorHandler.h"
#include "PaintCanvas.h"
#include "picture/BitmapFile.h"

namespace {

using editor_test::BmpShape;
using editor_test::EncodeBmp;
using testing_support::WriteFileBytes;

// Distinct colours, none black, so a black pixel can only come from an index
// past the entries present.
std::uint32_t Colour(int i) { return 0x204060u + 0x0B1D07u * static_cast<std::uint32_t>(i + 1); }

struct Case {
  const char* name;
  int bits;
  bool coreHeader;
  int written;                          // entries written between the headers and the pixels
  std::optional<std::uint32_t> colorsUsed;
  int present;                          // entries the picture must be drawn with; 0: refused
};

std::string CaseName(const Case& c) {
  return std::string(c.name) + ", " + std::to_string(c.bits) + " bits" + (c.coreHeader ? ", OS/2" : "");
}

// Pixel values cycle through every index the depth can address, so values
// past the entries present appear in every row.
BmpShape ShapeOf(const Case& c) {
  BmpShape shape;
  shape.width = 19;
  shape.height = 7;
  shape.bitsPerPixel = c.bits;
  shape.coreHeader = c.coreHeader;
  shape.colorsUsed = c.colorsUsed;
  for (int i = 0; i < c.written; ++i) shape.palette.push_back(Colour(i));
  const int addressable = 1 << c.bits;
  shape.pixel = [addressable](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) % addressable); };
  return shape;
}

picture::RgbCanvas Expected(const BmpShape& shape, int present) {
  picture::RgbCanvas canvas(shape.width, shape.height);
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      const auto index = static_cast<int>(shape.pixel(x, y));
      const std::uint32_t rgb = index < present ? Colour(index) : 0;
      canvas.Set(x, y, {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb)});
    }
  }
  return canvas;
}

class BitmapImport : public ::testing::Test {
 protected:
  void SetUp() override { editor_test::TestApplication(); }
  testing_support::TempDir dir_;
};

TEST_F(BitmapImport, ColourTablesThatDisagreeWithTheirHeaders) {
  const std::vector<Case> cases = {
      // Windows headers: the colours-used field against the entries written.
      {"announces all, holds 2", 8, false, 2, 0, 2},
      {"announces 256, holds 5", 8, false, 5, 256, 5},
      {"announces 200, holds 200", 8, false, 200, 200, 200},
      {"announces 9, holds 12", 8, false, 12, 9, 9},
      {"announces 300, holds 256", 8, false, 256, 300, 256},
      {"announces 300, holds 3", 8, false, 3, 300, 3},
      {"announces all, holds 16", 8, false, 16, 0, 16},
      {"announces all, holds 3", 4, false, 3, 0, 3},
      {"announces 16, holds 16", 4, false, 16, 16, 16},
      {"announces 7, holds 16", 4, false, 16, 7, 7},
      {"announces 40, holds 16", 4, false, 16, 40, 16},
      {"announces all, holds 1", 1, false, 1, 0, 1},
      {"announces 2, holds 2", 1, false, 2, 2, 2},
      {"announces 1, holds 2", 1, false, 2, 1, 1},
      {"announces 16, holds 1", 1, false, 1, 16, 1},
      {"announces 256, holds none", 8, false, 0, 256, 0},
      {"announces all, holds none", 1, false, 0, 0, 0},
      // OS/2 headers always announce 2^bits entries of 3 bytes.
      {"holds 4", 8, true, 4, std::nullopt, 4},
      {"holds 256", 8, true, 256, std::nullopt, 256},
      {"holds 5", 4, true, 5, std::nullopt, 5},
      {"holds 16", 4, true, 16, std::nullopt, 16},
      {"holds 1", 1, true, 1, std::nullopt, 1},
      {"holds 2", 1, true, 2, std::nullopt, 2},
      {"holds none", 4, true, 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CaseName(c));
    const BmpShape shape = ShapeOf(c);
    const auto path = dir_ / "table.bmp";
    WriteFileBytes(path, EncodeBmp(shape));
    if (c.present == 0) {
      EXPECT_THROW(kelvane::LoadBitmapFile(editor_test::Q(path)), kelvane::EditorError);
      continue;
    }
    const picture::RgbCanvas loaded = kelvane::LoadBitmapFile(editor_test::Q(path));
    const picture::RgbCanvas expected = Expected(shape, c.present);
    ASSERT_EQ(loaded.width, expected.width);
    ASSERT_EQ(loaded.height, expected.height);
    int wrong = 0;
    for (int y = 0; y < shape.height; ++y)
      for (int x = 0; x < shape.width; ++x) wrong += !(loaded.Get(x, y) == expected.Get(x, y));
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(BitmapImport, TableRunningPastTheEndOfTheFile) {
  // One pixel; 256 entries announced would need 1 KiB, the file holds three.
  BmpShape shape;
  shape.width = 1;
  shape.height = 1;
  shape.bitsPerPixel = 8;
  shape.colorsUsed = 256;
  shape.palette = {Colour(0), Colour(1), Colour(2)};
  shape.pixel = [](int, int) { return 2u; };
  const auto path = dir_ / "short.bmp";
  WriteFileBytes(path, EncodeBmp(shape));
  const picture::RgbCanvas loaded = kelvane::LoadBitmapFile(editor_test::Q(path));
  ASSERT_EQ(loaded.width, 1);
  EXPECT_TRUE(loaded.Get(0, 0) == Expected(shape, 3).Get(0, 0));
}

}  // namespace
