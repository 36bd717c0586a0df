// Records whose pictures are easy to recognise in a thumbnail, shared by the
// picture library's tests and the thumbnailer program's tests.
#pragma once

#include <utility>
#include <vector>

#include "TestRecords.h"
#include "music/SongEdit.h"
#include "picture/PictureRecord.h"

namespace thumbnail_fixtures {

inline constexpr picture::Rgb kTopLeft = picture::PaintPalette[5];      // red
inline constexpr picture::Rgb kTopRight = picture::PaintPalette[11];    // yellow
inline constexpr picture::Rgb kBottomLeft = picture::PaintPalette[8];   // blue
inline constexpr picture::Rgb kBottomRight = picture::PaintPalette[9];  // green

// A sealed Game whose 192 x 128 background is four solid quadrants.
inline ruv::Bytes QuadrantGame() {
  picture::RgbCanvas bitmap(picture::kBackgroundWidth, picture::kBackgroundHeight);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      const bool right = x >= bitmap.width / 2, bottom = y >= bitmap.height / 2;
      bitmap.Set(x, y, bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft));
    }
  ruv::Bytes r = testing_support::MakeValidRecord(ruv::kTypeGame);
  picture::ImportBackground(r, bitmap);
  ruv::SealRecord(r, ruv::kTypeGame);
  return r;
}

// A sealed Manga: panel 0 all black, panel 1 white, panel 2 without a
// picture (white), panel 3 black in its left half only.
inline ruv::Bytes MarkedManga() {
  ruv::Bytes r = testing_support::MakeValidRecord(ruv::kTypeManga);
  const picture::RgbCanvas black(picture::kPanelWidth, picture::kPanelHeight, picture::kBlack);
  picture::RgbCanvas leftHalf(picture::kPanelWidth, picture::kPanelHeight, picture::kWhite);
  for (int y = 0; y < leftHalf.height; ++y)
    for (int x = 0; x < leftHalf.width / 2; ++x) leftHalf.Set(x, y, picture::kBlack);
  picture::ImportPanel(r, 0, black);
  picture::ImportPanel(r, 1, picture::RgbCanvas(picture::kPanelWidth, picture::kPanelHeight));
  picture::ImportPanel(r, 3, leftHalf);
  ruv::SealRecord(r, ruv::kTypeManga);
  return r;
}

// A sealed Record of one bar: notes (unit, pitch) in tracks 0 and 1 as given,
// every other unit empty.
inline ruv::Bytes TwoTrackRecord(std::vector<std::pair<int, int>> track0, std::vector<std::pair<int, int>> track1) {
  ruv::Bytes r = testing_support::MakeValidRecord(ruv::kTypeRecord);
  r[ruv::kOffsetBarCount] = 1;
  for (int track = 0; track < music::kTrackCount; ++track)
    for (int unit = 0; unit < music::kUnitCount; ++unit) r[ruv::UnitOffset(track, unit)] = music::kEmptyUnit;
  for (const auto& [unit, pitch] : track0) r[ruv::UnitOffset(0, unit)] = static_cast<std::uint8_t>(pitch);
  for (const auto& [unit, pitch] : track1) r[ruv::UnitOffset(1, unit)] = static_cast<std::uint8_t>(pitch);
  ruv::SealRecord(r, ruv::kTypeRecord);
  return r;
}

}  // namespace thumbnail_fixtures
