/*
 * Turns a record file into an RGB canvas. RenderRecordPicture checks the file and then picks by
 * type: it draws a Game's background, tiles four Manga panels 2 x 2 through Blit, or hands a
 * Record's bytes to DrawMusicThumbnail. DrawMusicThumbnail draws a piano roll, or falls back to
 * DrawRecordIcon. ScaleToFit resizes any of these canvases by area averaging or by nearest pixel.
 * The fill and blit helpers do no bounds checks of their own: every coordinate goes straight to
 * RgbCanvas::Set.
 */
#include "thumbnail/Thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "music/Song.h"
#include "picture/PictureRecord.h"

namespace thumbnail {

using namespace picture;

namespace {

void Blit(RgbCanvas& target, const RgbCanvas& source, int left, int top) {
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x) target.Set(left + x, top + y, source.Get(x, y));
}

// Scans the ellipse's bounding box plus one more row and column, and fills each pixel whose centre
// (x + 0.5) lies inside the normalised ellipse. For example, with cx 42 and rx 15, x runs from 27
// to 58.
void FillEllipse(RgbCanvas& canvas, double cx, double cy, double rx, double ry, Rgb colour) {
  for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y) {
    for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) canvas.Set(x, y, colour);
    }
  }
}

void FillRect(RgbCanvas& canvas, int left, int top, int width, int height, Rgb colour) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) canvas.Set(x, y, colour);
}

// Averages the source pixels under each target pixel, weighted by how much
// of each one it covers.
RgbCanvas ShrinkByArea(const RgbCanvas& source, int width, int height) {
  // Each target pixel covers a box of sx by sy source pixels, and every source pixel is weighted
  // by the area of overlap. For example, shrinking width 3 to 2 gives sx = 1.5, so target 0 takes
  // pixel 0 at weight 1 and pixel 1 at weight 0.5.
  RgbCanvas out(width, height);
  const double sx = static_cast<double>(source.width) / width;
  const double sy = static_cast<double>(source.height) / height;
  for (int ty = 0; ty < height; ++ty) {
    const double y0 = ty * sy, y1 = (ty + 1) * sy;
    for (int tx = 0; tx < width; ++tx) {
      const double x0 = tx * sx, x1 = (tx + 1) * sx;
      double r = 0, g = 0, b = 0, total = 0;
      for (int y = static_cast<int>(y0); y < source.height && y < y1; ++y) {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < source.width && x < x1; ++x) {
          const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
          const Rgb p = source.Get(x, y);
          r += w * p.r;
          g += w * p.g;
          b += w * p.b;
          total += w;
        }
      }
      // If no source pixel falls under the box, the target pixel keeps the canvas's initial
      // colour.
      if (total <= 0) continue;
      const auto channel = [total](double v) { return static_cast<std::uint8_t>(std::lround(v / total)); };
      out.Set(tx, ty, Rgb{channel(r), channel(g), channel(b)});
    }
  }
  return out;
}

RgbCanvas GrowByNearest(const RgbCanvas& source, int width, int height) {
  RgbCanvas out(width, height);
  for (int ty = 0; ty < height; ++ty) {
    // The multiplication is done in long long so that ty * height cannot overflow int. For
    // example, growing from 2 to 5 maps rows 0..4 to 0, 0, 0, 1, 1.
    const int y = static_cast<int>(static_cast<long long>(ty) * source.height / height);
    for (int tx = 0; tx < width; ++tx) {
      const int x = static_cast<int>(static_cast<long long>(tx) * source.width / width);
      out.Set(tx, ty, source.Get(x, y));
    }
  }
  return out;
}

}  // namespace

RgbCanvas DrawRecordIcon() {
  RgbCanvas icon(kMusicIconSide, kMusicIconSide, kWhite);
  // Two heads, their stems on the right, one thick beam rising to the right.
  struct Note { double x, y; } const notes[] = {{42, 98}, {90, 86}};
  constexpr double kHeadRx = 15, kHeadRy = 11;
  constexpr int kStemWidth = 6, kBeamThickness = 12, kBeamLeftTop = 24, kBeamRise = 12;
  // Each stem's right edge meets the right edge of its head. For note 0 this gives 42 + 15 - 6 =
  // 51, and for note 1 it gives 99.
  const int stemLeft[] = {static_cast<int>(notes[0].x + kHeadRx) - kStemWidth,
                          static_cast<int>(notes[1].x + kHeadRx) - kStemWidth};
  for (int i = 0; i < 2; ++i) {
    FillEllipse(icon, notes[i].x, notes[i].y, kHeadRx, kHeadRy, kBlack);
    // Stem tops sit at 24 and 12, which match the beam's two ends. Each stem runs down to its
    // head's centre line.
    const int top = kBeamLeftTop - i * kBeamRise;
    FillRect(icon, stemLeft[i], top, kStemWidth, static_cast<int>(notes[i].y) - top, kBlack);
  }
  const int beamLeft = stemLeft[0], beamRight = stemLeft[1] + kStemWidth;
  for (int x = beamLeft; x < beamRight; ++x) {
    // The top falls linearly across the 54 columns from 51 to 104. It is 24 at x = 51 and 24 - 53
    // * 12 / 54 = 13 at x = 104.
    const int top = kBeamLeftTop - (x - beamLeft) * kBeamRise / (beamRight - beamLeft);
    FillRect(icon, x, top, 1, kBeamThickness, kBlack);
  }
  return icon;
}

RecordPicture RenderRecordPicture(ruv::Bytes& file) {
  RecordPicture picture;
  const ruv::RecordCheckResult check = ruv::CheckRecord(file);
  picture.verdict = check.verdict;
  picture.type = check.type;
  // A refused file returns here, with its verdict and type set and an empty canvas.
  if (check.verdict != ruv::RecordVerdict::Ok) return picture;

  switch (check.type) {
    case ruv::kTypeGame:
      RenderBackground(file, picture.canvas);
      break;
    case ruv::kTypeManga: {
      picture.canvas = RgbCanvas(2 * kPanelWidth, 2 * kPanelHeight);
      for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k) {
        RgbCanvas panel;
        RenderPanel(file, k, panel);
        // k % 2 picks the column and k / 2 the row, so panel 0 lands top left and panel 3 bottom
        // right.
        Blit(picture.canvas, panel, (k % 2) * kPanelWidth, (k / 2) * kPanelHeight);
      }
      break;
    }
    case ruv::kTypeRecord:
      picture.canvas = DrawMusicThumbnail(file);
      break;
  }
  return picture;
}

const Rgb kTrackColours[8] = {{0xD0, 0x30, 0x30}, {0x20, 0x70, 0xD0}, {0x20, 0x9A, 0x40}, {0xC0, 0x80, 0x00},
                               {0x90, 0x40, 0xC0}, {0x00, 0x9A, 0x9A}, {0xD0, 0x50, 0x90}, {0x60, 0x60, 0x60}};

RgbCanvas DrawMusicThumbnail(std::span<const std::uint8_t> image) {
  music::Song song;
  // An unreadable image and a song with no sounding note both give the icon, not an empty roll.
  if (music::ReadSong(image, song) != music::SongStatus::Ok) return DrawRecordIcon();
  const bool sounds = std::any_of(song.tracks.begin(), song.tracks.end(), [](const std::vector<music::Note>& notes) {
    return std::any_of(notes.begin(), notes.end(), [](const music::Note& n) { return n.Sounds(); });
  });
  if (!sounds) return DrawRecordIcon();

  constexpr int kSide = kMusicIconSide;
  constexpr int kRows = music::kMaxPitch + 1;
  constexpr int kRowHeight = kSide / kRows;              // 5
  // If kMaxPitch is 24, as the header says, 25 rows of 5 pixels fill 125 pixels, so kTop = 1.
  constexpr int kTop = (kSide - kRows * kRowHeight) / 2;  // centre the rows
  RgbCanvas roll(kSide, kSide, kWhite);
  const int end = song.EndUnit();
  // Maps a time unit linearly onto 0..kSide, so song.EndUnit() lands on the right edge.
  const auto unitX = [end](int unit) { return unit * kSide / end; };
  for (int bar = 1; bar < song.Bars(); ++bar)
    FillRect(roll, unitX(bar * music::kUnitsPerBar), kTop, 1, kRows * kRowHeight, Rgb{0xD8, 0xD8, 0xD8});
  // Track 0 drawn last, on top.
  for (int track = music::kTrackCount - 1; track >= 0; --track) {
    for (const music::Note& n : song.tracks[static_cast<std::size_t>(track)]) {
      if (!n.Sounds()) continue;
      const int left = unitX(n.start);
      // Taking 1 off the width, and off the row height, leaves a one-pixel gap between
      // back-to-back notes and between neighbouring pitches. Every sounding note keeps at least
      // one column.
      const int width = std::max(1, unitX(n.start + n.length) - left - 1);
      FillRect(roll, left, kTop + (music::kMaxPitch - n.value) * kRowHeight, width, kRowHeight - 1,
               kTrackColours[track]);
    }
  }
  return roll;
}

RgbCanvas ScaleToFit(const RgbCanvas& source, int size) {
  if (source.width <= 0 || source.height <= 0 || size < 1) return {};
  const int longer = std::max(source.width, source.height);
  const auto scaled = [&](int side) {
    // For example, 192 x 128 at size 64 gives 64 x round(42.67) = 43.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * size / longer)));
  };
  const int width = scaled(source.width), height = scaled(source.height);
  // If the size is unchanged, the source is returned as it is, without resampling.
  if (width == source.width && height == source.height) return source;
  return size < longer ? ShrinkByArea(source, width, height) : GrowByNearest(source, width, height);
}

}  // namespace thumbnail
