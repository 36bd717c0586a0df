/*
 * Tests the RGB side of the picture codec: nearest-palette matching, the brightness threshold
 * behind the 1-bit tiles, and the tile byte layouts for 4-bit and 1-bit data. Reading converts a
 * canvas into tile bytes and drawing converts tile bytes back onto a canvas; the round trips and
 * the shared AddressCase table tie the two directions to the same offsets. Size checks confirm
 * that a refused call writes nothing, using canary bytes and canvas colours. The last tests cover
 * clearing, top-left resizing and frame-icon scaling with area averaging.
 */
#include "picture/PictureCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using picture::PaintPalette;
using picture::Rgb;
using picture::RgbCanvas;
using picture::TileStatus;

// These four colours are named here for the tests; teal is also what indices 0 and 15 draw as in
// the tiles below.
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

// A canvas whose pixel (x, y) is palette colour first + (x * 7 + y * 3) mod
// count: every index of the range appears, in no tile-aligned pattern.
RgbCanvas PaletteCanvas(int width, int height, int first, int count) {
  RgbCanvas c(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) c.Set(x, y, PaintPalette[static_cast<std::size_t>(first + (x * 7 + y * 3) % count)]);
  return c;
}

// ---- Nearest colour ------------------------------------------------------

TEST(NearestPaletteIndex, MatchesTable) {
  struct Case {
    const char* name;
    Rgb colour;
    bool allowZero;
    std::uint8_t expected;
  };
  // The two teal cases show that allowZero decides whether index 0 may be chosen; the 160-grey
  // cases show that an exact tie between 12 and 13 resolves to the lower index, whether or not
  // zero is allowed.
  const Case cases[] = {
      {"teal in a background is green 9", kTeal, false, 9},
      {"teal in an object is transparent 0", kTeal, true, 0},
      {"tie 12/13 takes the lower index", {160, 160, 160}, false, 12},
      {"tie 12/13 with zero allowed", {160, 160, 160}, true, 12},
      {"pure blue is 8", kBlue, false, 8},
      {"white is 14", {255, 255, 255}, true, 14},
      {"black is 1", {0, 0, 0}, true, 1},
      {"dark teal-ish stays 0 for objects", {0, 120, 120}, true, 0},
      {"dark teal-ish is green 9 for backgrounds", {0, 120, 120}, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture::NearestPaletteIndex(c.colour.r, c.colour.g, c.colour.b, c.allowZero), c.expected);
  }
}

TEST(NearestPaletteIndex, EveryPaletteColourMapsToItselfAndNeverTo15) {
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const Rgb p = PaintPalette[static_cast<std::size_t>(k)];
    // Index 15's colour maps to 0 when zero is allowed, and both 0 and 15 map to 9 when it is not,
    // because 15 is never a result.
    const int withZero = k == 15 ? 0 : k;
    const int withoutZero = (k == 0 || k == 15) ? 9 : k;
    EXPECT_EQ(picture::NearestPaletteIndex(p.r, p.g, p.b, true), withZero);
    EXPECT_EQ(picture::NearestPaletteIndex(p.r, p.g, p.b, false), withoutZero);
  }
}

TEST(NearestPaletteIndex, NeverChoosesZeroWithoutAllowZeroNorFifteen) {
  // A coarse grid, v in steps of 5 and w in steps of 17, stands in for an exhaustive sweep; a only
  // checks the range 1 to 14 with zero disallowed, b only that 15 is never chosen.
  for (int v = 0; v < 256; v += 5) {
    for (int w = 0; w < 256; w += 17) {
      const auto a = picture::NearestPaletteIndex(0, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(w), false);
      const auto b = picture::NearestPaletteIndex(static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(v), 0, true);
      EXPECT_GE(a, 1);
      EXPECT_LE(a, 14);
      EXPECT_LE(b, 14);
    }
  }
}

// ---- Brightness threshold ------------------------------------------------

TEST(IsDarkPixel, ThresholdTable) {
  struct Case {
    const char* name;
    Rgb colour;
    bool dark;
  };
  // The boundary lies between {128, 128, 128}, which is dark, and {129, 128, 128}, which is not;
  // blue and yellow lie on either side of it.
  const Case cases[] = {
      {"128000 is black", {128, 128, 128}, true},
      {"128299 is white", {129, 128, 128}, false},
      {"pure blue is black", kBlue, true},
      {"pure yellow is white", kYellow, false},
      {"black", {0, 0, 0}, true},
      {"white", {255, 255, 255}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture::IsDarkPixel(c.colour), c.dark);
    // The same threshold reaches the 1-bit tiles through ReadTiles1.
    RgbCanvas canvas(8, 8, picture::kWhite);
    canvas.Set(0, 0, c.colour);
    std::vector<std::uint8_t> out(8, 0xAA);
    ASSERT_EQ(picture::ReadTiles1(out, canvas, 8, 8), TileStatus::Ok);
    // One 8 x 8 tile takes eight 1-bit bytes, one per row; pixel (0, 0) is the top bit of byte 0,
    // and the white rest of the canvas leaves every other bit clear.
    EXPECT_EQ(out[0], c.dark ? 0x80 : 0x00);
  }
}

// ---- Tile addressing -----------------------------------------------------

struct AddressCase {
  const char* name;
  int width;
  int x;
  int y;
  std::size_t byte4;
  bool highNibble;
  std::size_t byte1;
  std::uint8_t bit1;
};

const AddressCase kAddressCases[] = {
    {"first pixel", 192, 0, 0, 0, false, 0, 0x80},
    {"odd x shares the byte", 192, 1, 0, 0, true, 0, 0x40},
    {"last pixel of first tile", 192, 7, 7, 31, true, 7, 0x01},
    {"second tile", 192, 8, 0, 32, false, 8, 0x80},
    {"second tile row, odd x", 192, 13, 9, 806, true, 201, 0x04},
    {"last pixel of background", 192, 191, 127, 12287, true, 3071, 0x01},
    {"second tile row of a 16-wide frame", 16, 2, 8, 65, false, 16, 0x20},
};

TEST(TileAddressing, DrawTiles4FindsEachPixel) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.name);
    const int height = 128;
    // 0x11 puts index 1 in both nibbles of every byte, which draws as kBlack.
    std::vector<std::uint8_t> data(picture::Tiles4Size(c.width, height), 0x11);  // black everywhere
    EXPECT_EQ(picture::Tiles4ByteOffset(c.width, c.x, c.y), c.byte4);
    // Red in the pixel's nibble, white in its neighbour's.
    data[c.byte4] = c.highNibble ? 0x5E : 0xE5;
    RgbCanvas canvas(c.width, height, kBlue);
    ASSERT_EQ(picture::DrawTiles4(canvas, c.width, height, false, data), TileStatus::Ok);
    EXPECT_EQ(canvas.Get(c.x, c.y), kRed);
    const int neighbour = c.highNibble ? c.x - 1 : c.x + 1;
    EXPECT_EQ(canvas.Get(neighbour, c.y), picture::kWhite);
    // Eight columns on, wrapped at the width, lies in another tile whose byte still holds 0x11, so
    // a drawing that used the wrong tile would show here.
    EXPECT_EQ(canvas.Get((c.x + 8) % c.width, c.y), picture::kBlack);
  }
}

TEST(TileAddressing, ReadTiles4WritesEachPixelsNibble) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.name);
    const int height = 128;
    RgbCanvas canvas(c.width, height, picture::kWhite);
    canvas.Set(c.x, c.y, kRed);
    std::vector<std::uint8_t> out(picture::Tiles4Size(c.width, height), 0);
    ASSERT_EQ(picture::ReadTiles4(out, canvas, c.width, height, false), TileStatus::Ok);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // A white canvas reads as 0xEE everywhere; only the pixel's byte differs, with red's 5 in
      // its nibble.
      const std::uint8_t expected = i != c.byte4 ? 0xEE : (c.highNibble ? 0x5E : 0xE5);
      if (out[i] != expected) {
        ADD_FAILURE() << "byte " << i << " is " << int{out[i]};
        break;
      }
    }
  }
}

TEST(TileAddressing, OneBitTilesPutLeftmostPixelInTopBit) {
  for (const AddressCase& c : kAddressCases) {
    SCOPED_TRACE(c.name);
    const int height = 128;
    EXPECT_EQ(picture::Tiles1ByteOffset(c.width, c.x, c.y), c.byte1);
    RgbCanvas canvas(c.width, height, picture::kWhite);
    canvas.Set(c.x, c.y, picture::kBlack);
    std::vector<std::uint8_t> out(picture::Tiles1Size(c.width, height), 0xFF);
    ASSERT_EQ(picture::ReadTiles1(out, canvas, c.width, height), TileStatus::Ok);
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != (i == c.byte1 ? c.bit1 : 0)) {
        ADD_FAILURE() << "byte " << i << " is " << int{out[i]};
        break;
      }
    }
    std::vector<std::uint8_t> data(out.size(), 0);
    data[c.byte1] = c.bit1;
    RgbCanvas drawn(c.width, height, kRed);
    ASSERT_EQ(picture::DrawTiles1(drawn, c.width, height, data), TileStatus::Ok);
    // Drawing the single set bit over red must give the same all-white canvas with one black
    // pixel, so the 1-bit read and draw agree on every address.
    EXPECT_EQ(drawn.rgb, canvas.rgb);
  }
}

// ---- Drawing -------------------------------------------------------------

TEST(DrawTiles4, SkipZeroKeepsCanvasOnlyUnderZero) {
  // Row 0 of the single tile: 0, 15, 5, 0, then zeros.
  std::vector<std::uint8_t> data(32, 0);
  // Low nibble first: 0xF0 puts 0 at pixel 0 and 15 at pixel 1, and 0x05 puts 5 at pixel 2 and 0
  // at pixel 3.
  data[0] = 0xF0;
  data[1] = 0x05;
  const Rgb kept{1, 2, 3};
  struct Case {
    const char* name;
    bool skipZero;
    Rgb zeroShows;
  };
  const Case cases[] = {{"skip zero", true, kept}, {"opaque", false, kTeal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbCanvas canvas(8, 8, kept);
    ASSERT_EQ(picture::DrawTiles4(canvas, 8, 8, c.skipZero, data), TileStatus::Ok);
    EXPECT_EQ(canvas.Get(0, 0), c.zeroShows);
    // Index 15 draws in the same teal as 0, but skipZero never leaves it out, so it can paint teal
    // over the canvas.
    EXPECT_EQ(canvas.Get(1, 0), kTeal);  // 15 is drawn, never skipped
    EXPECT_EQ(canvas.Get(2, 0), kRed);
    EXPECT_EQ(canvas.Get(3, 0), c.zeroShows);
    EXPECT_EQ(canvas.Get(7, 7), c.zeroShows);
  }
}

TEST(DrawTiles4, DrawsOnlyTheTopLeftAreaOfALargerCanvas) {
  // 0x55 makes every pixel of the 16 x 16 picture red, drawn onto a larger blue canvas.
  std::vector<std::uint8_t> data(picture::Tiles4Size(16, 16), 0x55);
  RgbCanvas canvas(64, 64, kBlue);
  ASSERT_EQ(picture::DrawTiles4(canvas, 16, 16, false, data), TileStatus::Ok);
  EXPECT_EQ(canvas.Get(15, 15), kRed);
  // The pixels just right of and just below the drawn area must stay blue.
  EXPECT_EQ(canvas.Get(16, 15), kBlue);
  EXPECT_EQ(canvas.Get(15, 16), kBlue);
}

// ---- Round trips ---------------------------------------------------------

TEST(RoundTrip, PaletteOnlyCanvasSurvivesTiles) {
  struct Case {
    const char* name;
    int side;
    int height;
    bool allowZero;
    int first;
    int count;
  };
  const Case cases[] = {
      {"background indices 1..14", 192, 128, false, 1, 14},
      {"object indices 0..14", 64, 64, true, 0, 15},
      {"small object", 16, 16, true, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RgbCanvas source = PaletteCanvas(c.side, c.height, c.first, c.count);
    std::vector<std::uint8_t> tiles(picture::Tiles4Size(c.side, c.height));
    // ReadTiles4 writes into a buffer of exactly the picture's size; allowZero must match the
    // range used, since a background excludes index 0.
    ASSERT_EQ(picture::ReadTiles4(tiles, source, c.side, c.height, c.allowZero), TileStatus::Ok);
    RgbCanvas back(c.side, c.height, kYellow);
    ASSERT_EQ(picture::DrawTiles4(back, c.side, c.height, false, tiles), TileStatus::Ok);
    EXPECT_EQ(back.rgb, source.rgb);
    std::vector<std::uint8_t> again(tiles.size());
    ASSERT_EQ(picture::ReadTiles4(again, back, c.side, c.height, c.allowZero), TileStatus::Ok);
    // Reading the drawn canvas again must give identical bytes, so the nearest-colour read is
    // stable on palette colours.
    EXPECT_EQ(again, tiles);
  }
}

TEST(RoundTrip, BlackAndWhiteCanvasSurvivesOneBitTiles) {
  RgbCanvas source(192, 128, picture::kWhite);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 192; ++x)
      if ((x * 5 + y * 11) % 7 < 3) source.Set(x, y, picture::kBlack);
  std::vector<std::uint8_t> tiles(picture::Tiles1Size(192, 128));
  ASSERT_EQ(picture::ReadTiles1(tiles, source, 192, 128), TileStatus::Ok);
  RgbCanvas back(192, 128, kRed);
  ASSERT_EQ(picture::DrawTiles1(back, 192, 128, tiles), TileStatus::Ok);
  EXPECT_EQ(back.rgb, source.rgb);
}

// ---- Size checks ---------------------------------------------------------

TEST(TileStatus, RejectsBadArgumentsWithoutTouchingAnything) {
  struct Case {
    const char* name;
    int canvasSide;
    int width;
    int height;
    std::size_t bufferBytes;  // for a 4-bit picture; 1-bit uses a quarter
    TileStatus expected;
  };
  const Case cases[] = {
      {"exact sizes work", 16, 16, 16, 128, TileStatus::Ok},
      {"width not a multiple of 8", 16, 12, 16, 128, TileStatus::BadDimensions},
      {"zero height", 16, 16, 0, 128, TileStatus::BadDimensions},
      {"negative width", 16, -8, 16, 128, TileStatus::BadDimensions},
      {"canvas one tile too small", 8, 16, 16, 128, TileStatus::CanvasTooSmall},
      {"buffer one byte short", 16, 16, 16, 124, TileStatus::BufferTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ok = c.expected == TileStatus::Ok;
    // 128 bytes is the 4-bit size of 16 x 16: four tiles of 32 bytes; 124 falls four bytes short.
    const std::size_t bytes4 = c.bufferBytes;
    const std::size_t bytes1 = c.bufferBytes / 4;  // 32 fits 16x16, 31 is one short
    // One canary byte after the buffer that no call may reach.
    std::vector<std::uint8_t> out4(bytes4 + 1, 0xC3);
    std::vector<std::uint8_t> out1(bytes1 + 1, 0xC3);
    const RgbCanvas canvas(c.canvasSide, c.canvasSide, kRed);
    EXPECT_EQ(picture::ReadTiles4(std::span(out4).first(bytes4), canvas, c.width, c.height, true), c.expected);
    EXPECT_EQ(picture::ReadTiles1(std::span(out1).first(bytes1), canvas, c.width, c.height), c.expected);
    EXPECT_EQ(out4.back(), 0xC3);
    EXPECT_EQ(out1.back(), 0xC3);
    // A red canvas reads as 0x55 in 4-bit and, since red counts as dark, as 0xFF in 1-bit; on a
    // refusal the first byte keeps its canary value, proving nothing was written.
    EXPECT_EQ(out4.front(), ok ? 0x55 : 0xC3);
    EXPECT_EQ(out1.front(), ok ? 0xFF : 0xC3);

    RgbCanvas target(c.canvasSide, c.canvasSide, kBlue);
    const std::vector<std::uint8_t> data4(bytes4, 0x11);
    const std::vector<std::uint8_t> data1(bytes1, 0xFF);
    EXPECT_EQ(picture::DrawTiles4(target, c.width, c.height, false, data4), c.expected);
    // Drawing from 0x11 data turns (0, 0) black only when the call succeeds; a refused call leaves
    // the blue canvas untouched.
    EXPECT_EQ(target.Get(0, 0), ok ? picture::kBlack : kBlue);
    RgbCanvas target1(c.canvasSide, c.canvasSide, kBlue);
    EXPECT_EQ(picture::DrawTiles1(target1, c.width, c.height, data1), c.expected);
    EXPECT_EQ(target1.Get(0, 0), ok ? picture::kBlack : kBlue);
  }
}

// ---- Clear, resize, icons ------------------------------------------------

TEST(ClearPaintView, WhitensRectangleClippedToCanvasAndKeepsSize) {
  struct Case {
    const char* name;
    int canvasW;
    int canvasH;
    int clearW;
    int clearH;
  };
  const Case cases[] = {
      {"object view 16x16 cleared over 64x64", 16, 16, 64, 64},
      {"background cleared over 192x128", 192, 128, 192, 128},
      {"larger canvas cleared over 64x64", 192, 128, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbCanvas canvas(c.canvasW, c.canvasH, kRed);
    // Only the overlap of the canvas with the clearW x clearH rectangle turns white; the canvas
    // keeps its own size and nothing is reallocated.
    picture::ClearPaintView(canvas, c.clearW, c.clearH);
    EXPECT_EQ(canvas.width, c.canvasW);
    EXPECT_EQ(canvas.height, c.canvasH);
    EXPECT_EQ(canvas.rgb.size(), static_cast<std::size_t>(c.canvasW * c.canvasH * 3));
    for (int y = 0; y < c.canvasH; ++y)
      for (int x = 0; x < c.canvasW; ++x) {
        const bool inside = x < c.clearW && y < c.clearH;
        if (canvas.Get(x, y) != (inside ? picture::kWhite : kRed)) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          return;
        }
      }
  }
}

TEST(ResizeTopLeft, CutsOrExtendsWithWhite) {
  struct Case {
    const char* name;
    int fromW;
    int fromH;
  };
  const Case cases[] = {{"320x240 cut", 320, 240}, {"100x50 extended", 100, 50}, {"same size", 192, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbCanvas source(c.fromW, c.fromH);
    for (int y = 0; y < c.fromH; ++y)
      for (int x = 0; x < c.fromW; ++x)
        source.Set(x, y, Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
    // The result is always 192 x 128: the source's top-left part is kept, without scaling, and
    // anything beyond the source is filled with white.
    const RgbCanvas out = picture::ResizeTopLeft(source, 192, 128);
    ASSERT_EQ(out.width, 192);
    ASSERT_EQ(out.height, 128);
    ASSERT_EQ(out.rgb.size(), 192u * 128u * 3u);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 192; ++x) {
        const Rgb expected = (x < c.fromW && y < c.fromH)
                                 ? Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7}
                                 : picture::kWhite;
        if (out.Get(x, y) != expected) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          return;
        }
      }
  }
}

TEST(MakeFrameIcon, SixteenIsCopiedTopLeftAndExtendedWithWhite) {
  const RgbCanvas frame = PaletteCanvas(16, 16, 0, 15);
  // A 16 x 16 frame is not scaled; it sits at the icon's top-left and the remaining 8-pixel border
  // is white.
  const RgbCanvas icon = picture::MakeFrameIcon(frame);
  ASSERT_EQ(icon.width, 24);
  ASSERT_EQ(icon.height, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(icon.Get(x, y), (x < 16 && y < 16) ? frame.Get(x, y) : picture::kWhite);
    }
}

TEST(MakeFrameIcon, LargerFramesFillTheIconWithQuadrantsInPlace) {
  const Rgb quadrant[4] = {kRed, kBlue, PaintPalette[9], PaintPalette[11]};
  for (const int side : {32, 48, 64}) {
    SCOPED_TRACE(side);
    RgbCanvas frame(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) frame.Set(x, y, quadrant[(y >= side / 2) * 2 + (x >= side / 2)]);
    const RgbCanvas icon = picture::MakeFrameIcon(frame);
    ASSERT_EQ(icon.width, 24);
    ASSERT_EQ(icon.height, 24);
    ASSERT_EQ(icon.rgb.size(), 24u * 24u * 3u);
    // Each quadrant of the frame is exactly 12 icon pixels wide and tall.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        // Since 12 is exactly half of 24, every icon pixel must take its quadrant's colour with no
        // mixing across the edges, for 32, 48 and 64 alike.
        if (icon.Get(x, y) != quadrant[(y >= 12) * 2 + (x >= 12)]) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          return;
        }
      }
  }
}

TEST(MakeFrameIcon, AveragesTheAreaUnderEachIconPixel) {
  struct Case {
    const char* name;
    int side;
    Rgb expected;  // icon pixel (0, 0) of a 1-pixel black/white checkerboard
  };
  // 48: each icon pixel is a 2x2 block, half black: 127.5 rounds up.
  // 64: icon pixel 0 covers 8/3 x 8/3 source pixels, columns and rows
  //     weighted 1, 1, 2/3; the white ones weigh 30/64 of the area, so
  //     255 * 30 / 64 = 119.5 rounds to 120.
  const Case cases[] = {
      {"48 halves", 48, {128, 128, 128}},
      {"64 weighted by coverage", 64, {120, 120, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbCanvas frame(c.side, c.side);
    for (int y = 0; y < c.side; ++y)
      for (int x = 0; x < c.side; ++x) frame.Set(x, y, (x + y) % 2 ? picture::kWhite : picture::kBlack);
    EXPECT_EQ(picture::MakeFrameIcon(frame).Get(0, 0), c.expected);
  }
}

}  // namespace
