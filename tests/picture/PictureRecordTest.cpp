/*
 * These tests cover the picture layer, which reads and writes pictures inside raw record byte
 * images: Game backgrounds, object animation frames stored as 128-byte cells, and Manga panels.
 * Helpers build a Game record whose body is filled with a byte pattern and place one frame with a
 * chosen size code, frame count and start cell. The tests then compare whole images byte by byte
 * to show that each import or clear touches only its own region and flag. They cover frame
 * addressing and lookup, import with colour mapping, clearing, and rendering back to RGB canvases.
 * They also cover the guards that refuse short, foreign, locked or out-of-range input and leave
 * the record and the canvas unchanged.
 */
#include "picture/PictureRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameFixtures.h"
#include "TestRecords.h"

namespace {

using picture::FrameAddress;
using picture::PaintPalette;
using picture::PictureStatus;
using picture::Rgb;
using picture::RgbCanvas;
using testing_support::MakeValidRecord;

// Index 0 renders as this teal, and a teal pixel imported into a frame becomes index 0.
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kRed{255, 0, 0};

// A Game record whose body bytes all carry a recognisable pattern, so that a
// stray write anywhere shows up, with object `object` present at size code
// sizeCode and frame `frame` of animation `animation` (frameCount frames)
// starting at startCell.
struct FrameSetup {
  // By default the setup places a 16x16 frame (size code 0) as frame 1 of animation 1 of object 2,
  // with a count of two frames so that frame 1 is in range, starting at cell 5.
  int object = 2;
  int animation = 1;
  int frame = 1;
  int sizeCode = 0;
  int frameCount = 2;
  int startCell = 5;
  // The fields are packed in the order FrameAddress expects: object, then animation, then frame.
  picture::FrameAddress address() const { return {object, animation, frame}; }
};

ruv::Bytes PatternedGame() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // Only the body past the header is patterned, so the header stays valid. Byte i becomes (i*7+3)
  // truncated to 8 bits, so neighbouring bytes differ and any region that is zeroed, filled or
  // shifted stands out against the pattern.
  for (std::size_t i = ruv::kHeaderSize; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return image;
}

ruv::Bytes GameWithFrame(const FrameSetup& s) {
  // The pattern goes in first so that the three setters below override it at the frame's shape,
  // count and start-cell bytes.
  ruv::Bytes image = PatternedGame();
  testing_support::SetObjectShape(image, s.object, s.sizeCode);
  testing_support::SetFrameCount(image, s.object, s.animation, s.frameCount);
  testing_support::SetStartCell(image, s.object, s.animation, s.frame, s.startCell);
  return image;
}

// Indices of the bytes where a and b differ.
std::vector<std::size_t> Differences(const ruv::Bytes& a, const ruv::Bytes& b) {
  // Only the common prefix is compared, so a size mismatch does not show up here; OnlyChanged
  // checks the sizes separately.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

// True when every byte of image outside [from, from + size) and the single
// byte `flag` equals the same byte of before.
bool OnlyChanged(const ruv::Bytes& before, const ruv::Bytes& image, std::size_t from, std::size_t size,
                 std::size_t flag) {
  // Each differing byte must lie inside the window or be the flag byte. The sizes are compared
  // last because Differences ignores bytes past the shorter image.
  for (std::size_t i : Differences(before, image))
    if ((i < from || i >= from + size) && i != flag) return false;
  return before.size() == image.size();
}

RgbCanvas Filled(int w, int h, Rgb colour) { return RgbCanvas(w, h, colour); }

// ---- Addressing ----------------------------------------------------------

TEST(FrameAddressing, DecodesImageIndex) {
  struct Case {
    const char* name;
    int imageIndex;
    bool valid;
    FrameAddress expected;
  };
  // An index packs object*16 + animation*4 + frame. For example, 37 = 2*16 + 1*4 + 1 gives
  // {2,1,1}, and 239 = 14*16 + 3*4 + 3 is the last index, so 240 and negative numbers have no
  // address.
  const Case cases[] = {
      {"first", 0, true, {0, 0, 0}},
      {"object 2 animation 1 frame 1", 37, true, {2, 1, 1}},
      {"last", 239, true, {14, 3, 3}},
      {"frame 3 of animation 0", 3, true, {0, 0, 3}},
      {"none", -1, false, {}},
      {"past the last", 240, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto address = picture::DecodeImageIndex(c.imageIndex);
    ASSERT_EQ(address.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(*address, c.expected);
    // Encoding must give back the same number for each valid index, so the two functions are exact
    // inverses on 0..239.
    EXPECT_EQ(picture::EncodeImageIndex(*address), c.imageIndex);
  }
}

TEST(FrameAddressing, RecordOffsets) {
  // Object records start at 0xB104 and lie 136 bytes apart. Animation 2 of object 1 starts 0x15 +
  // 56 bytes into that object's record.
  EXPECT_EQ(picture::ObjectRecordOffset(0), 0xB104u);
  EXPECT_EQ(picture::ObjectRecordOffset(14), 0xB104u + 136u * 14u);
  EXPECT_EQ(picture::AnimationEntryOffset(1, 2), 0xB104u + 136u + 0x15u + 56u);
  // Cells are 128 bytes each, starting at 0x3104. A cell 256 would start at 0x3104 + 256*128 =
  // 0xB104, exactly where object 0 begins, so 255 is the last cell.
  EXPECT_EQ(picture::CellOffset(255), 0x3104u + 255u * 128u);
  EXPECT_EQ(picture::CellOffset(256), picture::ObjectRecordOffset(0));
}

TEST(LookupFrame, ReportsEachCause) {
  struct Case {
    const char* name;
    int sizeCode;
    int presence;
    int frameCount;
    bool outOfRange;  // an address past the last object instead of the set-up frame's
    PictureStatus status;
    int side;
  };
  // The side is 16*(code+1): code 0 gives 16, 1 gives 32 and 3 gives 64. Any non-zero presence
  // byte counts as present. A frame index equal to the count, or any frame when the count is 0, is
  // out of range. Object 15 is past the last object.
  const Case cases[] = {
      {"16x16 frame", 0, 1, 2, false, PictureStatus::Ok, 16},
      {"64x64 frame", 3, 1, 2, false, PictureStatus::Ok, 64},
      {"any non-zero presence", 1, 0x80, 2, false, PictureStatus::Ok, 32},
      {"absent object", 0, 0, 2, false, PictureStatus::ObjectAbsent, 0},
      {"size code 4", 4, 1, 2, false, PictureStatus::BadSizeCode, 0},
      {"frame equal to count", 0, 1, 1, false, PictureStatus::FrameBeyondCount, 0},
      {"frame count 0", 0, 1, 0, false, PictureStatus::FrameBeyondCount, 0},
      {"no such address", 0, 1, 2, true, PictureStatus::NoSuchPicture, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSetup s;
    s.sizeCode = c.sizeCode;
    s.frameCount = c.frameCount;
    s.startCell = 77;
    ruv::Bytes image = GameWithFrame(s);
    // This re-applies the shape with the case's presence byte, overriding the presence that
    // GameWithFrame wrote.
    testing_support::SetObjectShape(image, s.object, s.sizeCode, c.presence);
    const picture::FrameAddress address = c.outOfRange ? picture::FrameAddress{15, 0, 0} : s.address();
    const picture::FrameInfo info = picture::LookupFrame(image, address);
    EXPECT_EQ(info.status, c.status);
    // On success the start cell must come back as the 77 written by the setup, whatever the size.
    if (c.status == PictureStatus::Ok) {
      EXPECT_EQ(info.side, c.side);
      EXPECT_EQ(info.startCell, 77);
    }
  }
}

TEST(FrameCellsFit, LastCellIs255) {
  struct Case {
    const char* name;
    int startCell;
    int side;
    bool fits;
  };
  // A frame covers (side/16)^2 consecutive cells from startCell and must end by cell 255. A 64
  // frame needs 16 cells, so 240+15 = 255 fits and 241 does not. A 48 frame needs 9 (247+8 = 255),
  // and a 32 frame needs 4 (252+3 = 255).
  const Case cases[] = {
      {"16 at 255", 255, 16, true},      {"16 at 256", 256, 16, false},
      {"64 at 240 ends on 255", 240, 64, true}, {"64 at 241", 241, 64, false},
      {"64 at 250", 250, 64, false},     {"48 at 247 ends on 255", 247, 48, true},
      {"48 at 248", 248, 48, false},     {"32 at 252", 252, 32, true},
      {"32 at 253", 253, 32, false},     {"negative start", -1, 16, false},
      {"zero side", 0, 0, false},        {"side not a cell multiple", 0, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(picture::FrameCellsFit(c.startCell, c.side), c.fits);
  }
}

// ---- Import --------------------------------------------------------------

TEST(ImportBackground, MapsNearestWithoutZeroAndClearsBlankFlag) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  // The 320x240 bitmap exceeds the 192x128 background and must be cropped. The 100x50 bitmap
  // leaves uncovered pixels, which must come out as white.
  const Case cases[] = {{"320x240 is cut", 320, 240}, {"100x50 is extended with white", 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = PatternedGame();
    // The blank flag is set beforehand so that the import can be seen clearing it.
    image[ruv::kOffsetGameBackgroundBlank] = 1;
    const ruv::Bytes before = image;
    // Teal left of x = 40, pure blue elsewhere inside; red beyond 192x128.
    RgbCanvas bitmap(c.width, c.height);
    // Red lies only outside 192x128, so any red index reaching the tiles would mean cropping
    // failed.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        bitmap.Set(x, y, (x >= 192 || y >= 128) ? kRed : x < 40 ? kTeal : Rgb{0, 0, 255});
    ASSERT_EQ(picture::ImportBackground(image, bitmap), PictureStatus::Ok);
    EXPECT_EQ(image[ruv::kOffsetGameBackgroundBlank], 0);
    EXPECT_TRUE(OnlyChanged(before, image, ruv::kOffsetGameBackground, ruv::kGameBackgroundSize,
                            ruv::kOffsetGameBackgroundBlank));
    const std::span<const std::uint8_t> tiles(image.data() + ruv::kOffsetGameBackground, ruv::kGameBackgroundSize);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 192; ++x) {
        // The background is stored as 4-bit pixels in tiles: an even x sits in the low nibble of
        // its byte and an odd x in the high nibble.
        const std::uint8_t byte = tiles[picture::Tiles4ByteOffset(192, x, y)];
        const int index = x % 2 ? byte >> 4 : byte & 0x0F;
        const bool inside = x < c.width && y < c.height;
        // Teal maps to 9 rather than 0, so index 0 never appears. Pure blue maps to 8, and pixels
        // the bitmap doesn't reach get 14, the index that ClearBackground writes and that renders
        // white.
        const int expected = !inside ? 14 : x < 40 ? 9 : 8;
        if (index != expected) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << index;
          return;
        }
      }
  }
}

TEST(ImportPanel, ThresholdsIntoItsPanelAndSetsItsFlag) {
  // Each of the four panels is imported on its own image, with its flag cleared first so that the
  // import can be seen setting it to 1.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
    // This pattern differs from the Game pattern, and every byte outside the panel and its flag
    // must keep it.
    for (std::size_t i = ruv::kHeaderSize; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5 + 1);
    image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k)] = 0;
    const ruv::Bytes before = image;
    // Left column black (128000), second column white (128299), rest blue/yellow.
    RgbCanvas bitmap(200, 140, Rgb{255, 255, 0});
    // In each row, x=0 is grey 128, x=1 is one step brighter in red, and x=2 is blue; yellow fills
    // everything else.
    for (int y = 0; y < 140; ++y) {
      bitmap.Set(0, y, Rgb{128, 128, 128});
      bitmap.Set(1, y, Rgb{129, 128, 128});
      bitmap.Set(2, y, Rgb{0, 0, 255});
    }
    ASSERT_EQ(picture::ImportPanel(image, k, bitmap), PictureStatus::Ok);
    const std::size_t panel = ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * static_cast<std::size_t>(k);
    EXPECT_EQ(image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k)], 1);
    EXPECT_TRUE(OnlyChanged(before, image, panel, ruv::kMangaPanelSize,
                            ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k)));
    // Panels are 1 bit per pixel in 8x8 tiles of 8 bytes, 24 tiles per tile row, with the leftmost
    // pixel in the high bit. 0xA0 sets x=0 (grey 128) and x=2 (blue) and leaves x=1 clear; yellow
    // gives 0.
    for (std::size_t i = 0; i < ruv::kMangaPanelSize; ++i) {
      // Only the first tile of each tile row holds x = 0..2.
      const bool firstColumn = (i / 8) % 24 == 0;
      if (image[panel + i] != (firstColumn ? 0xA0 : 0x00)) {
        ADD_FAILURE() << "byte " << i << " is " << int{image[panel + i]};
        return;
      }
    }
  }
}

TEST(ImportFrame, RewritesExactlyTheFramesCells) {
  struct Case {
    const char* name;
    int sizeCode;
    int startCell;
  };
  const Case cases[] = {
      {"16x16 at cell 5", 0, 5},
      {"16x16 in the last cell", 0, 255},
      {"64x64 ending on cell 255", 3, 240},
      {"48x48 at cell 0", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSetup s;
    s.sizeCode = c.sizeCode;
    s.startCell = c.startCell;
    ruv::Bytes image = GameWithFrame(s);
    const ruv::Bytes before = image;
    // The side follows the size code: code 0 gives 16 and code 3 gives 64.
    const int side = 16 * (c.sizeCode + 1);
    // A 64x64 bitmap: palette colours 0..14 in the frame's square, red
    // beyond it; teal becomes the transparent 0.
    RgbCanvas bitmap(64, 64, kRed);
    // The square cycles palette entries by (x+3y)%15, so every index from 0 to 14 occurs and
    // neighbouring pixels differ. The red outside the square must be ignored.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) bitmap.Set(x, y, PaintPalette[static_cast<std::size_t>((x + 3 * y) % 15)]);
    ASSERT_EQ(picture::ImportFrame(image, s.address(), bitmap), PictureStatus::Ok);
    // For example, a 64x64 frame at cell 240 spans 4*4 = 16 cells, which is 2048 bytes ending at
    // the end of cell 255.
    const std::size_t cells = static_cast<std::size_t>(side / 16) * static_cast<std::size_t>(side / 16);
    const std::size_t start = picture::CellOffset(c.startCell);
    // ImportFrame sets no flag, so the flag argument just repeats a byte already inside the
    // window.
    EXPECT_TRUE(OnlyChanged(before, image, start, cells * 128, start));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const std::uint8_t byte = image[start + picture::Tiles4ByteOffset(side, x, y)];
        const int index = x % 2 ? byte >> 4 : byte & 0x0F;
        if (index != (x + 3 * y) % 15) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << index;
          return;
        }
      }
  }
}

TEST(ImportFrame, TealBecomesTransparent) {
  FrameSetup s;
  ruv::Bytes image = GameWithFrame(s);
  ASSERT_EQ(picture::ImportFrame(image, s.address(), Filled(16, 16, kTeal)), PictureStatus::Ok);
  // Teal is index 0 in both nibbles, so every byte of the frame's single cell is 0x00.
  for (std::size_t i = 0; i < 128; ++i) ASSERT_EQ(image[picture::CellOffset(s.startCell) + i], 0x00) << i;
}

TEST(ImportFrame, RefusesAndLeavesRecordUnchanged) {
  struct Case {
    const char* name;
    int sizeCode;
    int startCell;
    int frameCount;
    int presence;
    int lock;
    PictureStatus expected;
  };
  // Every cause must be detected before anything is written. The two fit failures overrun cell 255
  // by six cells and by one cell.
  const Case cases[] = {
      {"64x64 at cell 250 does not fit", 3, 250, 2, 1, 0, PictureStatus::FrameDoesNotFit},
      {"48x48 at cell 248 does not fit", 2, 248, 2, 1, 0, PictureStatus::FrameDoesNotFit},
      {"absent object", 0, 5, 2, 0, 0, PictureStatus::ObjectAbsent},
      {"size code 4", 4, 5, 2, 1, 0, PictureStatus::BadSizeCode},
      {"frame beyond count", 0, 5, 1, 1, 0, PictureStatus::FrameBeyondCount},
      {"locked record", 0, 5, 2, 1, 1, PictureStatus::Locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSetup s;
    s.sizeCode = c.sizeCode;
    s.startCell = c.startCell;
    s.frameCount = c.frameCount;
    ruv::Bytes image = GameWithFrame(s);
    testing_support::SetObjectShape(image, s.object, s.sizeCode, c.presence);
    // The lock byte is written directly without resealing, and that is enough for imports to
    // refuse.
    image[ruv::kOffsetLock] = static_cast<std::uint8_t>(c.lock);
    const ruv::Bytes before = image;
    EXPECT_EQ(picture::ImportFrame(image, s.address(), Filled(64, 64, kRed)), c.expected);
    // The image must be byte-identical after every refusal.
    EXPECT_EQ(image, before);
  }
}

// ---- Clear ---------------------------------------------------------------

TEST(ClearBackground, FillsWhiteAndSetsBlankFlag) {
  ruv::Bytes image = PatternedGame();
  image[ruv::kOffsetGameBackgroundBlank] = 0;
  const ruv::Bytes before = image;
  ASSERT_EQ(picture::ClearBackground(image), PictureStatus::Ok);
  EXPECT_EQ(image[ruv::kOffsetGameBackgroundBlank], 1);
  // 0xEE holds index 14 in both nibbles.
  for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i)
    ASSERT_EQ(image[ruv::kOffsetGameBackground + i], 0xEE) << i;
  EXPECT_TRUE(OnlyChanged(before, image, ruv::kOffsetGameBackground, ruv::kGameBackgroundSize,
                          ruv::kOffsetGameBackgroundBlank));
  RgbCanvas shown;
  ASSERT_EQ(picture::RenderBackground(image, shown), PictureStatus::Ok);
  // Rendering the cleared background yields all white at 192x128, which ties index 14 to white.
  EXPECT_EQ(shown.rgb, RgbCanvas(192, 128, picture::kWhite).rgb);
}

TEST(ClearPanel, FillsZeroAndClearsOnlyItsFlag) {
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
    for (std::size_t i = ruv::kHeaderSize; i < image.size(); ++i) image[i] = 0xFF;
    const ruv::Bytes before = image;
    ASSERT_EQ(picture::ClearPanel(image, k), PictureStatus::Ok);
    const std::size_t panel = ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * static_cast<std::size_t>(k);
    const std::size_t flag = ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k);
    EXPECT_EQ(image[flag], 0);
    for (std::size_t i = 0; i < ruv::kMangaPanelSize; ++i) ASSERT_EQ(image[panel + i], 0) << i;
    EXPECT_TRUE(OnlyChanged(before, image, panel, ruv::kMangaPanelSize, flag));
  }
}

// ---- Rendering -----------------------------------------------------------

TEST(RenderBackground, DrawsStoredColoursOpaque) {
  ruv::Bytes image = PatternedGame();
  image[ruv::kOffsetGameBackgroundBlank] = 0;
  image[ruv::kOffsetGameBackground] = 0x50;  // pixel 0 index 0, pixel 1 red
  RgbCanvas shown;
  ASSERT_EQ(picture::RenderBackground(image, shown), PictureStatus::Ok);
  ASSERT_EQ(shown.width, 192);
  ASSERT_EQ(shown.height, 128);
  // Index 0 is drawn opaque as teal on the background, not skipped.
  EXPECT_EQ(shown.Get(0, 0), kTeal);
  EXPECT_EQ(shown.Get(1, 0), kRed);
}

TEST(RenderPanel, DrawsOnlyWhenFlagged) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  // 0x80 sets only the first pixel of panel 2.
  image[ruv::kOffsetMangaPanels + 2 * ruv::kMangaPanelSize] = 0x80;
  for (const int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    image[ruv::kOffsetMangaPanelFlags + 2] = static_cast<std::uint8_t>(flag);
    RgbCanvas shown(5, 5, kRed);
    ASSERT_EQ(picture::RenderPanel(image, 2, shown), PictureStatus::Ok);
    ASSERT_EQ(shown.width, 192);
    // The old 5x5 red canvas is replaced. With flag 0 the panel renders all white even though its
    // bits are set; with flag 1 a set bit draws black.
    EXPECT_EQ(shown.Get(0, 0), flag ? picture::kBlack : picture::kWhite);
    EXPECT_EQ(shown.Get(1, 0), picture::kWhite);
  }
}

TEST(RenderFrame, PictureIsOpaqueAndIconKeepsWhite) {
  FrameSetup s;  // 16x16
  ruv::Bytes image = GameWithFrame(s);
  // The cell is zeroed so that only its first byte carries a pixel.
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(picture::CellOffset(s.startCell)), 128, 0x00);
  image[picture::CellOffset(s.startCell)] = 0x50;  // (0,0) transparent, (1,0) red
  RgbCanvas frame;
  // As a picture the frame is opaque, so index 0 shows as teal.
  ASSERT_EQ(picture::RenderFramePicture(image, s.address(), frame), PictureStatus::Ok);
  ASSERT_EQ(frame.width, 16);
  ASSERT_EQ(frame.height, 16);
  EXPECT_EQ(frame.Get(0, 0), kTeal);
  EXPECT_EQ(frame.Get(1, 0), kRed);
  RgbCanvas icon;
  ASSERT_EQ(picture::RenderFrameIcon(image, s.address(), icon), PictureStatus::Ok);
  // The icon is 24 wide. Index 0 shows as white there, and so does the area beyond the 16x16
  // frame, as (20,20) checks.
  ASSERT_EQ(icon.width, 24);
  EXPECT_EQ(icon.Get(0, 0), picture::kWhite);
  EXPECT_EQ(icon.Get(1, 0), kRed);
  EXPECT_EQ(icon.Get(20, 20), picture::kWhite);
}

TEST(RenderFrame, CellsPastTheLastDrawAsTransparentNotObjectBytes) {
  FrameSetup s;
  s.sizeCode = 3;
  s.startCell = 250;  // cells 250..255 exist: 24 tiles, the top 24 rows
  // A 64x64 frame at 250 would run to cell 265. The six real cells hold 6 * 4 = 24 tiles of 8x8,
  // which at 8 tiles per row fill 3 tile rows, so rows 0..23 read 0x55 (red) and the rest must be
  // transparent.
  ruv::Bytes image = GameWithFrame(s);
  std::fill(image.begin() + static_cast<std::ptrdiff_t>(picture::CellOffset(250)),
            image.begin() + static_cast<std::ptrdiff_t>(picture::CellOffset(256)), 0x55);
  // Object records right after the cells: make them non-zero throughout.
  for (std::size_t i = picture::ObjectRecordOffset(0); i < picture::ObjectRecordOffset(1); ++i)
    if (image[i] == 0) image[i] = 0x33;
  // The snapshot is kept to prove that rendering never writes to the image.
  const ruv::Bytes before = image;
  RgbCanvas frame;
  ASSERT_EQ(picture::RenderFramePicture(image, s.address(), frame), PictureStatus::Ok);
  ASSERT_EQ(frame.width, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (frame.Get(x, y) != (y < 24 ? kRed : kTeal)) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        return;
      }
  RgbCanvas icon;
  ASSERT_EQ(picture::RenderFrameIcon(image, s.address(), icon), PictureStatus::Ok);
  // The red rows reach the icon's top-left, and its bottom-right corner falls in the transparent
  // part, which shows white.
  EXPECT_EQ(icon.Get(0, 0), kRed);
  EXPECT_EQ(icon.Get(23, 23), picture::kWhite);
  EXPECT_EQ(image, before);
}

TEST(RenderFrame, ImportedPaletteFrameDrawsBackIdentically) {
  FrameSetup s;
  s.sizeCode = 1;
  s.startCell = 100;
  ruv::Bytes image = GameWithFrame(s);
  RgbCanvas bitmap(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) bitmap.Set(x, y, PaintPalette[static_cast<std::size_t>((x * 5 + y) % 15)]);
  ASSERT_EQ(picture::ImportFrame(image, s.address(), bitmap), PictureStatus::Ok);
  RgbCanvas shown;
  ASSERT_EQ(picture::RenderFramePicture(image, s.address(), shown), PictureStatus::Ok);
  // Importing palette colours and rendering them back must reproduce the bitmap exactly.
  EXPECT_EQ(shown.rgb, bitmap.rgb);
}

// ---- Short and foreign images --------------------------------------------

TEST(RecordGuards, ShortOrForeignImagesAreRefusedUntouched) {
  struct Case {
    const char* name;
    ruv::Bytes image;
    PictureStatus game;   // expected from the Game operations
    PictureStatus manga;  // expected from the Manga operations
  };
  ruv::Bytes shortGame = GameWithFrame(FrameSetup{});
  // A Game image needs 65536 bytes, so this one is one byte short; a Manga image needs 14336.
  shortGame.resize(65535);
  ruv::Bytes shortManga = MakeValidRecord(ruv::kTypeManga);
  shortManga.resize(14335);
  // The expected statuses fix the order of checks. Too short for a header comes first, then a
  // wrong type, then too short for the type. So a short Game image is merely the wrong type to the
  // Manga operations.
  const Case cases[] = {
      {"empty", {}, PictureStatus::ImageTooShort, PictureStatus::ImageTooShort},
      {"header only", ruv::Bytes(164, 0), PictureStatus::ImageTooShort, PictureStatus::ImageTooShort},
      {"game one byte short", shortGame, PictureStatus::ImageTooShort, PictureStatus::WrongType},
      {"manga one byte short", shortManga, PictureStatus::WrongType, PictureStatus::ImageTooShort},
      {"music record", MakeValidRecord(ruv::kTypeRecord), PictureStatus::WrongType, PictureStatus::WrongType},
  };
  const RgbCanvas bitmap(64, 64, kRed);
  const picture::FrameAddress index = FrameSetup{}.address();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly sized copies so that any read past the end leaves the buffer.
    ruv::Bytes image = c.image;
    image.shrink_to_fit();
    RgbCanvas canvas(3, 3, kRed);
    EXPECT_EQ(picture::LookupFrame(image, index).status, c.game);
    EXPECT_EQ(picture::ImportBackground(image, bitmap), c.game);
    EXPECT_EQ(picture::ImportFrame(image, index, bitmap), c.game);
    EXPECT_EQ(picture::ClearBackground(image), c.game);
    EXPECT_EQ(picture::RenderBackground(image, canvas), c.game);
    EXPECT_EQ(picture::RenderFramePicture(image, index, canvas), c.game);
    EXPECT_EQ(picture::RenderFrameIcon(image, index, canvas), c.game);
    EXPECT_EQ(picture::ImportPanel(image, 1, bitmap), c.manga);
    EXPECT_EQ(picture::ClearPanel(image, 1), c.manga);
    EXPECT_EQ(picture::RenderPanel(image, 1, canvas), c.manga);
    // Neither the image nor the untouched 3x3 red canvas may change on any refusal.
    EXPECT_EQ(image, c.image);
    EXPECT_EQ(canvas.rgb, RgbCanvas(3, 3, kRed).rgb);
  }
}

TEST(RecordGuards, PanelNumberOutOfRange) {
  // Only panels 0..3 exist, so -1 and 4 are refused by all three panel operations.
  for (const int k : {-1, 4}) {
    SCOPED_TRACE(k);
    ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
    const ruv::Bytes before = image;
    RgbCanvas canvas;
    EXPECT_EQ(picture::ImportPanel(image, k, RgbCanvas(8, 8)), PictureStatus::NoSuchPicture);
    EXPECT_EQ(picture::ClearPanel(image, k), PictureStatus::NoSuchPicture);
    EXPECT_EQ(picture::RenderPanel(image, k, canvas), PictureStatus::NoSuchPicture);
    EXPECT_EQ(image, before);
  }
}

TEST(RecordGuards, LockedRecordRefusesImports) {
  ruv::Bytes game = PatternedGame();
  // The lock alone, with the record otherwise valid, makes each import refuse before writing.
  game[ruv::kOffsetLock] = 1;
  const ruv::Bytes gameBefore = game;
  EXPECT_EQ(picture::ImportBackground(game, RgbCanvas(8, 8)), PictureStatus::Locked);
  EXPECT_EQ(game, gameBefore);
  ruv::Bytes manga = MakeValidRecord(ruv::kTypeManga);
  manga[ruv::kOffsetLock] = 1;
  const ruv::Bytes mangaBefore = manga;
  EXPECT_EQ(picture::ImportPanel(manga, 0, RgbCanvas(8, 8)), PictureStatus::Locked);
  EXPECT_EQ(manga, mangaBefore);
}

}  // namespace
