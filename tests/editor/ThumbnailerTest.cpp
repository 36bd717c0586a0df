// kelvane-thumbnailer as a file manager runs it: the real binary, no
// display, a PNG whose pixels show the record, nothing written for a file
// that is not a good record.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestRecords.h"
#include "ThumbnailFixtures.h"

namespace {

using testing_support::ProgramPath;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFileBytes;
using namespace thumbnail_fixtures;

// The binary runs with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, as under a headless
// file manager. Stderr is merged into the output, and the working directory is the temporary
// folder, so relative names resolve there.
testing_support::RunResult Thumbnail(const TempDir& dir, const std::string& args) {
  return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                        ProgramPath("kelvane-thumbnailer") + "' " + args + " 2>&1",
                    dir.path());
}

// qRgb gives full alpha; the probe comparison ignores alpha anyway.
QRgb Colour(picture::Rgb c) { return qRgb(c.r, c.g, c.b); }

struct Probe {
  // Fractions let one probe serve any output size.
  double fx, fy;  // where, as a fraction of the picture's width and height
  QRgb colour;
};

struct PictureCase {
  const char* name;
  ruv::Bytes record;
  // The value passed with -s; width and height are the PNG size expected for it.
  int size;
  int width, height;
  std::vector<Probe> probes;
};

TEST(Thumbnailer, DrawsEachTypeScaledToFit) {
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
  // Game pictures keep their shape: a size of 128 gives 128 by 85, 256 gives 171 and 64 gives 43,
  // each height about two thirds of the width, rounded. Record cases come out square.
  const PictureCase cases[] = {
      {"GameSmall", QuadrantGame(), 128, 128, 85,
       {{0.25, 0.25, Colour(kTopLeft)}, {0.75, 0.25, Colour(kTopRight)},
        {0.25, 0.75, Colour(kBottomLeft)}, {0.75, 0.75, Colour(kBottomRight)}}},
      {"GameLarge", QuadrantGame(), 256, 256, 171,
       {{0.1, 0.1, Colour(kTopLeft)}, {0.9, 0.9, Colour(kBottomRight)}}},
      {"CompressedGame", testing_support::CompressedRecord(QuadrantGame(), true), 64, 64, 43,
       {{0.2, 0.8, Colour(kBottomLeft)}}},
      {"Manga", MarkedManga(), 256, 256, 171,
       {{0.25, 0.25, black}, {0.75, 0.25, white}, {0.25, 0.75, white}, {0.6, 0.75, black}, {0.9, 0.75, white}}},
      {"Record", TwoTrackRecord({}, {}), 128, 128, 128,
       {{0.0, 0.0, white}, {42.0 / 128, 98.0 / 128, black}, {90.0 / 128, 86.0 / 128, black}}},
      {"RecordWithNotes", TwoTrackRecord({{0, 24}}, {}), 64, 64, 64,
       {{0.1, 1.5 / 64, QColor(0xD0, 0x30, 0x30).rgb()}, {0.5, 0.5, white}}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "in", c.record);  // no .ruv: the content decides
    const auto r = Thumbnail(dir, "-s " + std::to_string(c.size) + " in out.png");
    ASSERT_EQ(r.status, 0) << r.out;
    // A successful run prints nothing at all, not even warnings.
    EXPECT_EQ(r.out, "");
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString((dir / "out.png").string()), "PNG"));
    EXPECT_EQ(png.width(), c.width);
    EXPECT_EQ(png.height(), c.height);
    for (const Probe& p : c.probes) {
      // The fraction is truncated and clamped to the last pixel, so a fraction of 1.0 stays in
      // range. For example, 0.25 of 128 is pixel 32.
      const int x = std::min(c.width - 1, static_cast<int>(p.fx * c.width));
      const int y = std::min(c.height - 1, static_cast<int>(p.fy * c.height));
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      // Forcing the alpha byte on both sides compares only red, green and blue.
      EXPECT_EQ(png.pixel(x, y) | 0xFF000000u, p.colour | 0xFF000000u);
    }
  }
}

TEST(Thumbnailer, WritesNothingForAFileThatIsNotAGoodRecord) {
  struct Case {
    const char* name;
    ruv::Bytes bytes;
  } const cases[] = {
      {"Empty", {}},
      {"Text", ruv::Bytes(100, 'a')},
      {"BrokenChecksum",
       [] {
         ruv::Bytes r = QuadrantGame();
         // Flipping one bit at offset 300 without resealing breaks the checksum.
         r[300] ^= 1;
         return r;
       }()},
      {"Locked",
       [] {
         ruv::Bytes r = MarkedManga();
         // The lock is set and then the record resealed, so only the lock makes it bad.
         r[ruv::kOffsetLock] = 1;
         ruv::SealRecord(r, ruv::kTypeManga);
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "in.ruv", c.bytes);
    const auto r = Thumbnail(dir, "-s 128 in.ruv out.png");
    // Each bad file gives exit status 1, no output and no PNG.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
  }
}

TEST(Thumbnailer, RefusesCommandLinesItCantUse) {
  // The lines cover: no arguments, a missing output, a zero, non-numeric, negative or too-large
  // size, an unknown option, and an extra argument.
  const char* const lines[] = {
      "", "-s 128 in.ruv", "-s 0 in.ruv out.png", "-s 12x in.ruv out.png", "-s -5 in.ruv out.png",
      "-s 99999 in.ruv out.png", "-x 128 in.ruv out.png", "-s 128 in.ruv out.png extra",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    TempDir dir;
    // A good record is present, so only the command line can cause the refusal.
    WriteFileBytes(dir / "in.ruv", QuadrantGame());
    const auto r = Thumbnail(dir, line);
    // Each of these exits with status 2 and prints the one usage line to the merged output.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "Usage: kelvane-thumbnailer -s SIZE IN OUT.png\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
  }
}

TEST(Thumbnailer, MissingInputAndUnwritableOutputFail) {
  TempDir dir;
  WriteFileBytes(dir / "in.ruv", QuadrantGame());
  // A missing input and an output in a nonexistent folder both exit with status 1.
  EXPECT_EQ(Thumbnail(dir, "-s 64 missing.ruv out.png").status, 1);
  EXPECT_EQ(Thumbnail(dir, "-s 64 in.ruv no/such/folder/out.png").status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

}  // namespace
