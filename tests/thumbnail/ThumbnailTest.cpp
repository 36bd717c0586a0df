/*
 * Tests for RenderRecordPicture, DrawRecordIcon and ScaleToFit. RenderRecordPicture turns a
 * record's bytes into a verdict, a type and an RGB canvas: a Game gives its 192 x 128 background,
 * a Manga gives its panels two by two, and a Record gives a piano roll, or the note icon when its
 * bar is empty. Refused files keep their verdict and come with an empty canvas. The sealed records
 * come from ThumbnailFixtures.h, and the expected colours are read back at chosen probe points.
 */
#include "thumbnail/Thumbnail.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestRecords.h"
#include "ThumbnailFixtures.h"

namespace {

using picture::Rgb;
using picture::RgbCanvas;
using namespace thumbnail_fixtures;

// The last two probes check the quadrant edges: 192 / 2 = 96 and 128 / 2 = 64, so (95, 63) is the
// last top-left pixel and (96, 64) the first bottom-right one.
TEST(RenderRecordPicture, GameShowsItsBackground) {
  ruv::Bytes file = QuadrantGame();
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  ASSERT_EQ(p.verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(p.type, ruv::kTypeGame);
  ASSERT_EQ(p.canvas.width, 192);
  ASSERT_EQ(p.canvas.height, 128);
  EXPECT_EQ(p.canvas.Get(0, 0), kTopLeft);
  EXPECT_EQ(p.canvas.Get(191, 0), kTopRight);
  EXPECT_EQ(p.canvas.Get(0, 127), kBottomLeft);
  EXPECT_EQ(p.canvas.Get(191, 127), kBottomRight);
  EXPECT_EQ(p.canvas.Get(95, 63), kTopLeft);
  EXPECT_EQ(p.canvas.Get(96, 64), kBottomRight);
}

TEST(RenderRecordPicture, CompressedGameIsExpandedFirst) {
  // CompressedRecord swaps the body for a literal-only LZ stream and pads it with 0xCC to a
  // multiple of 4, so an Ok verdict here means the renderer expands the stream and ignores the
  // padding.
  ruv::Bytes file = testing_support::CompressedRecord(QuadrantGame(), true);
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  ASSERT_EQ(p.verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(p.canvas.Get(191, 127), kBottomRight);
}

TEST(RenderRecordPicture, MangaShowsItsFourPanelsTwoByTwo) {
  ruv::Bytes file = MarkedManga();
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  ASSERT_EQ(p.verdict, ruv::RecordVerdict::Ok);
  // 384 x 256 is two panels of 192 x 128 across and two down: panel 1 is top right, panel 2 bottom
  // left and panel 3 starts at (192, 128).
  ASSERT_EQ(p.canvas.width, 384);
  ASSERT_EQ(p.canvas.height, 256);
  struct Probe {
    const char* name;
    int x, y;
    Rgb colour;
  } const probes[] = {
      {"Panel0", 96, 64, picture::kBlack},        {"Panel1", 192 + 96, 64, picture::kWhite},
      {"Panel2", 96, 128 + 64, picture::kWhite},  {"Panel3Left", 192 + 48, 128 + 64, picture::kBlack},
      {"Panel3Right", 192 + 144, 128 + 64, picture::kWhite},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    EXPECT_EQ(p.canvas.Get(probe.x, probe.y), probe.colour);
  }
}

TEST(RenderRecordPicture, RecordShowsItsNotesInASmallPianoRoll) {
  // Pitch 24 from the start to the end of the bar in track 1, pitch 0 from
  // the middle in track 2; rows of 5 pixels from y = 1, pitch 24 on top.
  ruv::Bytes file = thumbnail_fixtures::TwoTrackRecord({{0, 24}}, {{16, 0}});
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  ASSERT_EQ(p.verdict, ruv::RecordVerdict::Ok);
  ASSERT_EQ(p.canvas.width, thumbnail::kMusicIconSide);
  struct Probe {
    const char* name;
    int x, y;
    Rgb colour;
  } const probes[] = {
      {"track 1 at the start", 2, 3, thumbnail::kTrackColours[0]},
      {"track 1 near the end", 120, 3, thumbnail::kTrackColours[0]},
      {"track 2 from the middle", 70, 123, thumbnail::kTrackColours[1]},
      {"track 2 not before", 50, 123, picture::kWhite},
      {"between the rows", 60, 60, picture::kWhite},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    EXPECT_EQ(p.canvas.Get(probe.x, probe.y), probe.colour);
  }
}

TEST(RenderRecordPicture, RecordWithoutNotesShowsTheNoteIcon) {
  ruv::Bytes file = thumbnail_fixtures::TwoTrackRecord({}, {});
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  ASSERT_EQ(p.verdict, ruv::RecordVerdict::Ok);
  // A bar with no notes falls back to the icon, compared here byte for byte.
  EXPECT_EQ(p.canvas.rgb, thumbnail::DrawRecordIcon().rgb);
}

TEST(DrawRecordIcon, IsABlackNoteOnWhite) {
  const RgbCanvas icon = thumbnail::DrawRecordIcon();
  ASSERT_EQ(icon.width, thumbnail::kMusicIconSide);
  ASSERT_EQ(icon.height, thumbnail::kMusicIconSide);
  struct Probe {
    const char* name;
    int x, y;
    Rgb colour;
  } const probes[] = {
      {"Corner", 0, 0, picture::kWhite},        {"FirstHead", 42, 98, picture::kBlack},
      {"SecondHead", 90, 86, picture::kBlack},  {"FirstStem", 54, 60, picture::kBlack},
      {"Beam", 75, 22, picture::kBlack},        {"BetweenStems", 75, 80, picture::kWhite},
      {"BottomRight", 127, 127, picture::kWhite},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    EXPECT_EQ(icon.Get(probe.x, probe.y), probe.colour);
  }
}

TEST(RenderRecordPicture, RefusedFilesGiveTheirVerdictAndNoPicture) {
  struct Case {
    const char* name;
    std::function<ruv::Bytes()> make;
    ruv::RecordVerdict verdict;
  } const cases[] = {
      {"Empty", [] { return ruv::Bytes{}; }, ruv::RecordVerdict::NotRuvFile},
      {"Text", [] { return ruv::Bytes(300, 'x'); }, ruv::RecordVerdict::NotRuvFile},
      {"BadChecksum",
       [] {
         ruv::Bytes r = QuadrantGame();
         // Byte 400 lies past the 256-byte header, so flipping it after sealing only breaks the
         // checksum.
         r[400] ^= 0xFF;
         return r;
       },
       ruv::RecordVerdict::BrokenCrc},
      {"Cut",
       [] {
         ruv::Bytes r = MarkedManga();
         // Dropping the last byte makes the file one byte short of what a Manga needs.
         r.resize(r.size() - 1);
         return r;
       },
       ruv::RecordVerdict::BrokenSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes file = c.make();
    const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
    EXPECT_EQ(p.verdict, c.verdict);
    // A refused file must give no picture at all: width 0 and no pixel bytes.
    EXPECT_EQ(p.canvas.width, 0);
    EXPECT_TRUE(p.canvas.rgb.empty());
  }
}

TEST(ScaleToFit, KeepsTheAspectWithTheLongerSideAtSize) {
  struct Case {
    int width, height, size;
    int outWidth, outHeight;
  } const cases[] = {
      {192, 128, 128, 128, 85}, {192, 128, 256, 256, 171}, {192, 128, 192, 192, 128},
      {384, 256, 64, 64, 43},   {128, 128, 16, 16, 16},    {128, 128, 512, 512, 512},
      {192, 128, 1, 1, 1},      {100, 1, 10, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.size);
    const RgbCanvas out = thumbnail::ScaleToFit(RgbCanvas(c.width, c.height), c.size);
    EXPECT_EQ(out.width, c.outWidth);
    EXPECT_EQ(out.height, c.outHeight);
    // The canvas holds three bytes per pixel, one each for red, green and blue.
    EXPECT_EQ(out.rgb.size(), static_cast<std::size_t>(c.outWidth * c.outHeight * 3));
  }
  // An empty source canvas or a size of 0 gives an empty result.
  EXPECT_EQ(thumbnail::ScaleToFit(RgbCanvas(), 64).width, 0);
  EXPECT_EQ(thumbnail::ScaleToFit(RgbCanvas(8, 8), 0).width, 0);
}

TEST(ScaleToFit, AveragesWhenShrinkingAndRepeatsWhenGrowing) {
  RgbCanvas stripes(4, 4, picture::kWhite);
  for (int y = 0; y < 4; ++y) {
    stripes.Set(0, y, picture::kBlack);
    stripes.Set(2, y, picture::kBlack);
  }
  // Halving merges each 2 x 2 block, which holds one black and one white column, so every channel
  // averages 255 / 2.
  const RgbCanvas half = thumbnail::ScaleToFit(stripes, 2);
  EXPECT_EQ(half.Get(0, 0), (Rgb{128, 128, 128}));  // 127.5 rounds up
  EXPECT_EQ(half.Get(1, 1), (Rgb{128, 128, 128}));

  // Doubling repeats each source pixel: output columns 0 and 1 copy black column 0, and columns 2
  // and 3 copy white column 1.
  const RgbCanvas doubled = thumbnail::ScaleToFit(stripes, 8);
  EXPECT_EQ(doubled.Get(0, 0), picture::kBlack);
  EXPECT_EQ(doubled.Get(1, 7), picture::kBlack);
  EXPECT_EQ(doubled.Get(2, 0), picture::kWhite);
  EXPECT_EQ(doubled.Get(3, 3), picture::kWhite);
}

}  // namespace
