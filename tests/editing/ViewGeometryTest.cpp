// Scaling and hit-testing maths of the growing window, without a window.
#include <gtest/gtest.h>

#include "editing/PageScale.h"
#include "editing/RollGeometry.h"

namespace {

using kelvane::RollCell;

TEST(PageScale, WholeFactorsThatFitBothWays) {
  struct Case {
    const char* name;
    int dx, dy;
    int game, manga;
  };
  const Case cases[] = {
      {"default size", 0, 0, 1, 1},
      {"smaller than default", -50, -20, 1, 1},
      {"one step short", 191, 255, 1, 1},
      {"wide but not tall", 2000, 100, 1, 1},
      {"tall but not wide", 100, 2000, 1, 1},
      {"a Game step", 192, 192, 2, 1},
      {"a Manga step", 384, 256, 2, 2},
      {"1600 x 900 maximised", 1190, 560, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::GamePictureScale(c.dx, c.dy), c.game);
    EXPECT_EQ(kelvane::MangaPanelScale(c.dx, c.dy), c.manga);
  }
}

TEST(FitRoll, KeepsTheDefaultCellsAndFitsAllBarsWhenWide) {
  const kelvane::RollGeometry standard;
  // The room the page gives at the default window size.
  const kelvane::RollGeometry atDefault = kelvane::FitRoll(374, standard.Height());
  EXPECT_EQ(atDefault.unitWidth, 5);
  EXPECT_EQ(atDefault.rowHeight, 7);

  // A 1600-pixel-wide window: every bar in view, rows at least 12 high.
  const kelvane::RollGeometry wide = kelvane::FitRoll(1564, 620);
  EXPECT_LE(wide.Width(), 1564);
  EXPECT_GE(wide.unitWidth, 2);
  EXPECT_GE(wide.rowHeight, 12);
  EXPECT_LE(wide.Height(), 620);

  // Too narrow for all bars at 2 pixels a unit: the roll scrolls at 5.
  EXPECT_EQ(kelvane::FitRoll(1500, 300).unitWidth, 5);
  // Rows never grow past 24 pixels, nor shrink below 7.
  EXPECT_EQ(kelvane::FitRoll(400, 5000).rowHeight, 24);
  EXPECT_EQ(kelvane::FitRoll(400, 10).rowHeight, 7);
}

// A point maps back to the same cell at every cell size.
TEST(CellAt, FindsTheSameCellAtEveryScale) {
  for (const auto& geometry : {kelvane::RollGeometry{}, kelvane::FitRoll(1564, 620), kelvane::FitRoll(3840, 700)}) {
    SCOPED_TRACE(geometry.unitWidth * 100 + geometry.rowHeight);
    for (const RollCell cell : {RollCell{0, 24}, RollCell{301, 12}, RollCell{767, 0}}) {
      const int left = geometry.UnitX(cell.unit);
      const int top = geometry.PitchY(cell.pitch);
      EXPECT_EQ(kelvane::CellAt(geometry, left, top), cell);
      EXPECT_EQ(kelvane::CellAt(geometry, left + geometry.unitWidth - 1, top + geometry.rowHeight - 1), cell);
    }
    EXPECT_FALSE(kelvane::CellAt(geometry, 0, geometry.RollTop() - 1).has_value()) << "the header";
    EXPECT_FALSE(kelvane::CellAt(geometry, geometry.UnitX(768), geometry.RollTop()).has_value()) << "past the last unit";
  }
}

}  // namespace
