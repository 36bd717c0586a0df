// Indexed pictures without a window: tile encoding agrees with the RGB codec,
// the drawing tools set exactly their pixels (flood fill across tile edges
// included), indices are kept only for palette-exact tables, the record
// reads and stores indices, and the palette files read as their formats do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "TestRecords.h"
#include "picture/DrawingTools.h"
#include "picture/IndexedPicture.h"
#include "picture/PaletteFile.h"
#include "picture/PictureRecord.h"

namespace {

using picture::IndexedPicture;
using picture::PixelPoint;
using picture::PixelRect;
using testing_support::MakeValidRecord;

// A picture from rows of characters: '0'..'9' and 'a'..'f' are indices.
IndexedPicture FromRows(const std::vector<std::string>& rows) {
  // The width comes from the first row only, so every row must have at least that many characters;
  // the picture starts filled with 0.
  IndexedPicture out(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // Digits give 0 to 9 and lowercase letters from 'a' give 10 upward, so 'e' is 14 and 'f' is
      // 15; any other character yields an index outside that range.
      out.Set(x, y, static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10));
    }
  return out;
}

std::vector<std::string> ToRows(const IndexedPicture& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height; ++y) {
    std::string row;
    // Only the low four bits pick the character, so an index of 16 or more prints like its value
    // modulo 16; these tests only compare pictures whose indices stay below 16.
    for (int x = 0; x < picture.width; ++x) row += "0123456789abcdef"[picture.Get(x, y) & 0x0F];
    rows.push_back(row);
  }
  return rows;
}

// Fills a picture with offset plus (x * 3 + y * 7 + x / 5) mod modulo, so the indices stay in
// offset through offset + modulo - 1; with modulo 14 and offset 1 that is 1 through 14.
IndexedPicture Pattern(int width, int height, int modulo, int offset = 0) {
  IndexedPicture out(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.Set(x, y, static_cast<std::uint8_t>(offset + (x * 3 + y * 7 + x / 5) % modulo));
  return out;
}

// ---- Tiled forms ---------------------------------------------------------------

TEST(IndexedTiles, EncodingIndicesGivesTheBytesImportingTheirColoursGives) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"one tile", 8, 8}, {"frame", 32, 32}, {"background", 192, 128}, {"wide strip", 64, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1..14 are found exactly by the nearest-colour search, with or without 0.
    const IndexedPicture pixels = Pattern(c.width, c.height, 14, 1);
    // One byte more than the encoding needs, filled with 0xA5, so both the encoder and the
    // importer get a buffer that is one byte too long and must leave that last byte alone.
    std::vector<std::uint8_t> encoded(picture::Tiles4Size(c.width, c.height) + 1, 0xA5);
    std::vector<std::uint8_t> imported = encoded;
    ASSERT_EQ(picture::EncodeTiles4(encoded, pixels, c.width, c.height), picture::TileStatus::Ok);
    const picture::RgbCanvas colours = picture::RenderIndices(pixels, picture::PaintPalette);
    // The indices are turned into PaintPalette colours and read back by nearest colour with zero
    // disallowed; since 1 through 14 map to themselves, both paths must give identical bytes.
    ASSERT_EQ(picture::ReadTiles4(imported, colours, c.width, c.height, false), picture::TileStatus::Ok);
    EXPECT_EQ(encoded, imported);
    EXPECT_EQ(encoded.back(), 0xA5);  // nothing past the picture
    IndexedPicture decoded;
    // Decoding the encoded bytes must rebuild exactly the indices that were encoded, closing the
    // round trip.
    ASSERT_EQ(picture::DecodeTiles4(decoded, c.width, c.height, encoded), picture::TileStatus::Ok);
    EXPECT_EQ(decoded, pixels);

    // 1-bit: indices 0 and 1 against the brightness threshold of their colours.
    const IndexedPicture bits = Pattern(c.width, c.height, 2);
    // This 1-bit buffer is exactly Tiles1Size long, with no spare byte; Pattern with modulo 2
    // gives only indices 0 and 1.
    std::vector<std::uint8_t> encoded1(picture::Tiles1Size(c.width, c.height), 0);
    std::vector<std::uint8_t> imported1 = encoded1;
    ASSERT_EQ(picture::EncodeTiles1(encoded1, bits, c.width, c.height), picture::TileStatus::Ok);
    // The 0/1 picture is rendered with PanelPalette and read back through the brightness
    // threshold, which must give the same bits that EncodeTiles1 wrote straight from the indices.
    ASSERT_EQ(picture::ReadTiles1(imported1, picture::RenderIndices(bits, picture::PanelPalette), c.width, c.height),
              picture::TileStatus::Ok);
    EXPECT_EQ(encoded1, imported1);
    // decoded is reused from the 4-bit check above; a passing decode must replace its earlier
    // contents completely.
    ASSERT_EQ(picture::DecodeTiles1(decoded, c.width, c.height, encoded1), picture::TileStatus::Ok);
    EXPECT_EQ(decoded, bits);
  }
}

TEST(IndexedTiles, RefusesBadSizesAndShortBuffersWithoutWriting) {
  // A 16 x 16 picture and a buffer of exactly its 4-bit size, filled with 0x77 so that any write
  // would show in the comparison with untouched.
  const IndexedPicture pixels = Pattern(16, 16, 15);
  std::vector<std::uint8_t> out(picture::Tiles4Size(16, 16), 0x77);
  const std::vector<std::uint8_t> untouched = out;
  // Width 12 is not a multiple of the 8-pixel tile, so the size itself is refused.
  EXPECT_EQ(picture::EncodeTiles4(out, pixels, 12, 16), picture::TileStatus::BadDimensions);
  // Height 24 is a whole number of tiles but goes past the 16-row picture, so the source is too
  // small.
  EXPECT_EQ(picture::EncodeTiles4(out, pixels, 16, 24), picture::TileStatus::CanvasTooSmall);
  // The sizes are right but the span is one byte short of Tiles4Size(16, 16), so it is refused
  // before anything is written.
  EXPECT_EQ(picture::EncodeTiles4(std::span(out).first(out.size() - 1), pixels, 16, 16),
            picture::TileStatus::BufferTooSmall);
  // None of the three refusals may have changed a single byte of out.
  EXPECT_EQ(out, untouched);
  IndexedPicture decoded = pixels;
  // A decode from a buffer that is too short must also leave the target picture exactly as it was.
  EXPECT_EQ(picture::DecodeTiles4(decoded, 16, 16, std::span(out).first(out.size() - 1)),
            picture::TileStatus::BufferTooSmall);
  EXPECT_EQ(decoded, pixels);
}

TEST(IndexedPicture, ResizeCutsOrExtendsAtTheTopLeftCorner) {
  const IndexedPicture source = FromRows({"123", "456"});
  // Cutting to 2 x 1 keeps only the top-left part of the source; nothing is scaled.
  EXPECT_EQ(ToRows(picture::ResizeTopLeft(source, 2, 1, 14)), (std::vector<std::string>{"12"}));
  // Growing to 4 x 3 keeps the source at the top-left and fills the new column and row with the
  // given index 14, printed as 'e'.
  EXPECT_EQ(ToRows(picture::ResizeTopLeft(source, 4, 3, 14)), (std::vector<std::string>{"123e", "456e", "eeee"}));
}

TEST(IndexedPicture, IndicesAreKeptOnlyWhenEveryUsedEntryIsThePaletteColour) {
  // The full PaintPalette as a table, plus copies that are short, changed in one entry, or padded
  // to 256 entries with black.
  std::vector<picture::Rgb> exact(picture::PaintPalette.begin(), picture::PaintPalette.end());
  std::vector<picture::Rgb> shortTable(exact.begin(), exact.begin() + 4);
  std::vector<picture::Rgb> oneOff = exact;
  // Flipping the lowest bit of green makes entry 3 differ from the palette by one step, the
  // smallest change possible.
  oneOff[3].g ^= 1;
  std::vector<picture::Rgb> wide = exact;
  wide.resize(256, picture::kBlack);
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const std::vector<picture::Rgb>* table;
    bool kept;
  };
  // The rule the cases pin down: only the entries the picture actually uses must exist in the
  // table and equal the palette colour, and unused or extra entries do not matter.
  const Case cases[] = {
      {"full palette, every index", {"0123456789abcdef"}, &exact, true},
      {"four entries, indices below four", {"0123"}, &shortTable, true},
      {"four entries, index four used", {"0124"}, &shortTable, false},
      {"entry 3 one off and used", {"0123"}, &oneOff, false},
      {"entry 3 one off, unused", {"0124"}, &oneOff, true},
      {"256 entries, the first 16 used", {"0f"}, &wide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture::KeepsPaletteIndices(FromRows(c.rows), *c.table), c.kept);
  }
  // A one-pixel picture holding index 16; the 256-entry table has that entry, but the index lies
  // beyond the 16 palette colours, so the indices are not kept.
  IndexedPicture past(1, 1, 16);
  EXPECT_FALSE(picture::KeepsPaletteIndices(past, wide));
  // An empty picture with the exact table is not kept either.
  EXPECT_FALSE(picture::KeepsPaletteIndices(IndexedPicture(), exact));
}

// ---- Drawing tools ---------------------------------------------------------------

TEST(DrawingTools, LinesAndRectanglesSetExactlyTheirPixels) {
  struct Case {
    const char* name;
    bool rectangle;
    bool filled;
    PixelPoint a, b;
    std::vector<std::string> expected;
    PixelRect area;
  };
  // In the expected rows '.' is 0 and '5' the drawn index; each area is a rectangle whose right
  // and bottom edges are exclusive, so the single point at (2, 1) has area {2, 1, 3, 2}.
  const Case cases[] = {
      {"single point", false, false, {2, 1}, {2, 1}, {"......", "..5...", "......", "......"}, {2, 1, 3, 2}},
      {"horizontal", false, false, {1, 2}, {4, 2}, {"......", "......", ".5555.", "......"}, {1, 2, 5, 3}},
      {"shallow, right to left", false, false, {5, 3}, {0, 1},
       {"......", "55....", "..55..", "....55"}, {0, 1, 6, 4}},
      {"steep", false, false, {1, 0}, {2, 3}, {".5....", ".5....", "..5...", "..5..."}, {1, 0, 3, 4}},
      {"clipped at the edge", false, false, {4, 1}, {9, 1}, {"......", "....55", "......", "......"}, {4, 1, 6, 2}},
      {"outline", true, false, {4, 3}, {1, 0}, {".5555.", ".5..5.", ".5..5.", ".5555."}, {1, 0, 5, 4}},
      {"filled", true, true, {1, 1}, {3, 2}, {"......", ".555..", ".555..", "......"}, {1, 1, 4, 3}},
      {"outline past the edge", true, false, {3, 2}, {8, 8}, {"......", "......", "...555", "...5.."}, {3, 2, 6, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedPicture picture(6, 4, 0);
    const PixelRect area = c.rectangle ? picture::DrawRectangle(picture, c.a, c.b, 5, c.filled)
                                       : picture::DrawLine(picture, c.a, c.b, 5);
    std::vector<std::string> expected = c.expected;
    // Turns every '.' into '0' so the rows compare with ToRows, which prints index 0 as '0'.
    for (std::string& row : expected)
      for (char& ch : row) ch = ch == '5' ? '5' : '0';
    EXPECT_EQ(ToRows(picture), expected);
    // The returned area must be exactly the pixels that changed, clipped to the 6 x 4 picture, as
    // the clipped cases show.
    EXPECT_EQ(area, c.area);
  }
}

TEST(DrawingTools, FloodFillFollowsSameIndexNeighboursAcrossTileEdges) {
  struct Case {
    const char* name;
    PixelPoint start;
    std::uint8_t index;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  // 16 x 10: two tiles across, the 8-pixel tile edge between columns 7 and 8.
  const Case cases[] = {
      {"wall with a gap at the tile edge",
       {0, 0},
       3,
       {"0000000100000000", "0000000100000000", "0000000100000000", "0000000000000000", "1111111111111111",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"},
       {"3333333133333333", "3333333133333333", "3333333133333333", "3333333333333333", "1111111111111111",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"}},
      {"diagonal neighbours do not count",
       {8, 7},
       2,
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000110000000", "0000000101000000", "0000000110000000", "0000000000000000"},
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000110000000", "0000000121000000", "0000000110000000", "0000000000000000"}},
      {"whole picture from the bottom-right corner",
       {15, 9},
       4,
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"},
       {"4444444444444444", "4444444444444444", "4444444444444444", "4444444444444444", "4444444444444444",
        "4444444444444444", "4444444444444444", "4444444444444444", "4444444444444444", "4444444444444444"}},
      {"same index: nothing",
       {3, 3},
       0,
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "1111111111111111"},
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "1111111111111111"}},
      {"off the picture: nothing",
       {16, 0},
       5,
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"},
       {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own fresh picture, so one case's fill cannot reach into the next.
    IndexedPicture picture = FromRows(c.before);
    const PixelRect area = picture::FloodFill(picture, c.start, c.index);
    EXPECT_EQ(ToRows(picture), c.after);
    // The reported area is empty exactly when the fill changed nothing: both when the new index
    // equals the one under the start and when the start lies off the picture.
    EXPECT_EQ(area.Empty(), c.before == c.after);
  }
}

TEST(DrawingTools, FloodFillOfAMazeReachesEveryOpenPixel) {
  // A serpentine corridor through the whole background: the fill must follow
  // every turn without missing a run or running out of room.
  IndexedPicture maze(192, 128, 1);
  // Every even row is open (index 2) and every odd row is wall (index 1), so the open rows form
  // the corridor's straight runs.
  for (int y = 0; y < 128; y += 2)
    for (int x = 0; x < 192; ++x) maze.Set(x, y, 2);
  // Each odd row gets one gap, alternating between the last column and the first (y = 1 at 191, y
  // = 3 at 0), so the corridor snakes: 64 runs of 192 pixels plus 64 gaps make 12352 open pixels.
  for (int y = 1; y < 128; y += 2) maze.Set((y / 2) % 2 == 0 ? 191 : 0, y, 2);
  int open = 0;
  // The open count is taken before the fill, and the fill must turn every one of them into 7 and
  // nothing else.
  for (const std::uint8_t p : maze.pixels) open += p == 2;
  picture::FloodFill(maze, {0, 0}, 7);
  int filled = 0;
  for (const std::uint8_t p : maze.pixels) filled += p == 7;
  EXPECT_EQ(filled, open);
}

// ---- The record's pictures as indices ----------------------------------------------

TEST(RecordIndices, StoredPixelsReadBackAndOnlyThePictureChanges) {
  struct Case {
    const char* name;
    int type;
    int width, height;
    int modulo;
    std::function<picture::PictureStatus(std::span<std::uint8_t>, const IndexedPicture&)> store;
    std::function<picture::PictureStatus(std::span<const std::uint8_t>, IndexedPicture&)> read;
    std::size_t offset, size, flag;
    std::uint8_t flagValue;
    std::function<std::uint8_t(std::uint8_t)> held;  // what the record keeps of an index
  };
  // Panel indices are stored as they are, while a background maps each index through
  // BackgroundIndex.
  const auto asIs = [](std::uint8_t index) { return index; };
  const Case cases[] = {
      {"background", ruv::kTypeGame, 192, 128, 16, picture::StoreBackgroundIndices, picture::ReadBackgroundIndices,
       ruv::kOffsetGameBackground, ruv::kGameBackgroundSize, ruv::kOffsetGameBackgroundBlank, 0,
       picture::BackgroundIndex},
      {"panel 2", ruv::kTypeManga, 192, 128, 2,
       [](std::span<std::uint8_t> i, const IndexedPicture& p) { return picture::StorePanelIndices(i, 2, p); },
       [](std::span<const std::uint8_t> i, IndexedPicture& p) { return picture::ReadPanelIndices(i, 2, p); },
       ruv::kOffsetMangaPanels + 2 * ruv::kMangaPanelSize, ruv::kMangaPanelSize, ruv::kOffsetMangaPanelFlags + 2, 1,
       asIs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(c.type);
    // The flag is first set to the opposite of the value expected after storing, so the test
    // proves that the store itself writes the flag.
    image[c.flag] = static_cast<std::uint8_t>(1 - c.flagValue);
    const ruv::Bytes before = image;
    const IndexedPicture pixels = Pattern(c.width, c.height, c.modulo);
    ASSERT_EQ(c.store(image, pixels), picture::PictureStatus::Ok);
    IndexedPicture read;
    ASSERT_EQ(c.read(image, read), picture::PictureStatus::Ok);
    IndexedPicture expected = pixels;
    // What the record keeps is the pattern passed through held; for the background, 0 and 15 come
    // back as BackgroundIndex gives them.
    for (std::uint8_t& pixel : expected.pixels) pixel = c.held(pixel);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(image[c.flag], c.flagValue);
    // Apart from the picture's own bytes and its flag, every byte of the record must be exactly as
    // it was before storing.
    for (std::size_t i = 0; i < image.size(); ++i)
      if ((i < c.offset || i >= c.offset + c.size) && i != c.flag) {
        ASSERT_EQ(image[i], before[i]) << i;
      }
    // Locked: refused, nothing written.
    ruv::Bytes locked = before;
    // A record with its lock byte set must refuse the store with Locked and leave every byte as it
    // was.
    locked[ruv::kOffsetLock] = 1;
    const ruv::Bytes lockedBefore = locked;
    EXPECT_EQ(c.store(locked, pixels), picture::PictureStatus::Locked);
    EXPECT_EQ(locked, lockedBefore);
  }
}

// A background never holds the teal: 0 and 15 become the nearest of 1..14,
// whatever path stores them.
TEST(RecordIndices, ABackgroundNeverHoldsTheTeal) {
  const picture::Rgb teal = picture::PaintPalette[0];
  // The nearest palette index to entry 0's colour with zero disallowed; the two asserts that
  // follow require it to lie in 1 through 14.
  const std::uint8_t nearest = picture::NearestPaletteIndex(teal.r, teal.g, teal.b, false);
  ASSERT_GE(nearest, 1);
  ASSERT_LE(nearest, 14);
  EXPECT_EQ(picture::BackgroundIndex(0), nearest);
  EXPECT_EQ(picture::BackgroundIndex(15), nearest);
  // Indices 1 through 14 pass through unchanged, so only 0 and 15 are changed.
  for (std::uint8_t index = 1; index <= 14; ++index) EXPECT_EQ(picture::BackgroundIndex(index), index);
}

TEST(RecordIndices, BlankPicturesReadAsWhite) {
  ruv::Bytes game = MakeValidRecord(ruv::kTypeGame);
  // The background's first data byte is made non-zero while the blank flag is set, so the
  // all-white result cannot come from the stored pixels.
  game[ruv::kOffsetGameBackground] = 0x12;
  game[ruv::kOffsetGameBackgroundBlank] = 1;
  IndexedPicture read;
  ASSERT_EQ(picture::ReadBackgroundIndices(game, read), picture::PictureStatus::Ok);
  EXPECT_EQ(read, IndexedPicture(192, 128, picture::kIndexWhite));
  ruv::Bytes manga = MakeValidRecord(ruv::kTypeManga);
  // Panel 0's first data byte is set to 0xFF, yet with the flags MakeValidRecord leaves, it reads
  // as all kPanelWhite.
  manga[ruv::kOffsetMangaPanels] = 0xFF;
  ASSERT_EQ(picture::ReadPanelIndices(manga, 0, read), picture::PictureStatus::Ok);
  EXPECT_EQ(read, IndexedPicture(192, 128, picture::kPanelWhite));
  // Panel index 4 is refused rather than read, and read is left to this status alone.
  EXPECT_EQ(picture::ReadPanelIndices(manga, 4, read), picture::PictureStatus::NoSuchPicture);
}

TEST(RecordIndices, FrameStoreWritesOnlyItsCellsAndRefusesOneThatDoesNotFit) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  testing_support::SetObjectShape(image, 1, 1);  // 32 x 32: four cells
  testing_support::SetFrameCount(image, 1, 2, 2);
  // The third call places the frame's first cell at 10; a 32 x 32 frame covers four cells, so the
  // store may write only cells 10 through 13.
  testing_support::SetStartCell(image, 1, 2, 1, 10);
  const picture::FrameAddress frame{1, 2, 1};
  const ruv::Bytes before = image;
  const IndexedPicture pixels = Pattern(32, 32, 16);
  ASSERT_EQ(picture::StoreFrameIndices(image, frame, pixels), picture::PictureStatus::Ok);
  IndexedPicture read;
  ASSERT_EQ(picture::ReadFrameIndices(image, frame, read), picture::PictureStatus::Ok);
  EXPECT_EQ(read, pixels);
  for (std::size_t i = 0; i < image.size(); ++i)
    if (i < picture::CellOffset(10) || i >= picture::CellOffset(14)) {
      ASSERT_EQ(image[i], before[i]) << i;
    }

  // The frame now starts at 254 and needs cells 254 through 257, which do not fit, so the store
  // refuses without writing.
  testing_support::SetStartCell(image, 1, 2, 1, 254);  // cells 254..257
  const ruv::Bytes tooFar = image;
  EXPECT_EQ(picture::StoreFrameIndices(image, frame, pixels), picture::PictureStatus::FrameDoesNotFit);
  EXPECT_EQ(image, tooFar);
  // The third FrameAddress field equal to the count of 2 set above is beyond that count and is
  // refused with its own status.
  EXPECT_EQ(picture::StoreFrameIndices(image, {1, 2, 2}, pixels),
            picture::PictureStatus::FrameBeyondCount);
}

// ---- Palette files -------------------------------------------------------------------

TEST(PaletteFile, GimpAndJascTextsListTheColoursInIndexOrder) {
  const picture::Rgb colours[] = {{0, 128, 128}, {255, 223, 156}, {9, 10, 11}};
  // In the GIMP text each channel is right-aligned to three characters, and each colour is
  // followed by a tab and its index label, in index order.
  EXPECT_EQ(picture::GimpPaletteText("Tinkerloom", colours),
            "GIMP Palette\nName: Tinkerloom\nColumns: 8\n#\n"
            "  0 128 128\tIndex 0\n255 223 156\tIndex 1\n  9  10  11\tIndex 2\n");
  // The JASC text uses CRLF line ends, a "0100" line and then the colour count, with channels
  // separated by single spaces and no padding.
  EXPECT_EQ(picture::JascPaletteText(colours), "JASC-PAL\r\n0100\r\n3\r\n0 128 128\r\n255 223 156\r\n9 10 11\r\n");
  const std::string full = picture::JascPaletteText(picture::PaintPalette);
  // The first 18 characters reach just past the count, so this checks that the full PaintPalette
  // is written as 16 colours.
  EXPECT_EQ(full.substr(0, 18), "JASC-PAL\r\n0100\r\n16");
}

}  // namespace
