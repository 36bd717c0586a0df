// The paint popup on the picture views: importing bitmaps of every common
// kind, exporting, clearing, which items the popup offers, and the guards.
#include <QImage>
#include <QTreeWidget>

#include "PaintTestSupport.h"

namespace {

using editor_test::BmpShape;
using editor_test::EditorFormTest;
using editor_test::EncodeBmp;
using editor_test::PaletteBitmap;
using editor_test::PaletteCanvas;
using editor_test::PaletteRgb;
using editor_test::Pixel1;
using editor_test::Pixel4;
using editor_test::Q;
using editor_test::SameCanvas;
using editor_test::Shown;
using editor_test::U;
using editor_test::WhiteCanvas;
using testing_support::MakeValidRecord;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The background and manga panels are 192 by 128 pixels. The Pixel4 and Pixel1 reads use kBackW as
// the row width.
constexpr int kBackW = 192;
constexpr int kBackH = 128;

// A varied picture of background indices 1..14.
int BackgroundPattern(int x, int y) { return 1 + (x / 3 + y * 5) % 14; }

// A fixture that adds helpers for opening records, raising the paint popup and driving its actions
// through queued dialog answers.
class PaintTest : public EditorFormTest {
 protected:
  // Seals image, writes it and opens it in the window (made on first use).
  void OpenImage(ruv::Bytes image, const char* name = "paint.ruv") {
    // Resealing with the type taken from the image lets a test change bytes freely and still pass
    // the open checks.
    ruv::SealRecord(image, image[ruv::kOffsetType]);
    // The form is made only once. Tests that reset form_ between cases get a fresh window with no
    // earlier state.
    if (!form_) MakeForm();
    OpenThroughMenu(WriteRecord(name, image));
    // A failed ASSERT here leaves only this helper, so callers go on even if the open failed.
    ASSERT_TRUE(DocumentOpen());
  }

  QLabel* View(const char* name) {
    // Each view sits in its panel on a page; that page is brought to front.
    auto* view = Find<QLabel>(name);
    // The view's grandparent is its page. Bringing that page to front makes the view visible
    // before it takes a mouse press.
    Find<QTabWidget>("PageControl1")->setCurrentWidget(view->parentWidget()->parentWidget());
    return view;
  }

  // A right-button press on a picture view; returns whether the popup came
  // up, and closes it again.
  bool Press(const char* name) {
    QLabel* view = View(name);
    auto* menu = Find<QMenu>("PopupMenuPaint");
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Visibility is read right after the press. The menu is then hidden so the next press starts
    // from a closed popup.
    const bool shown = menu->isVisible();
    menu->hide();
    return shown;
  }

  // Returned in the order Load, Save, Clear, which is how case tables compare them.
  std::vector<bool> Items() {
    return {Find<QAction>("KeyPaintLoad")->isVisible(), Find<QAction>("KeyPaintSave")->isVisible(),
            Find<QAction>("KeyPaintClear")->isVisible()};
  }

  // Popup on the view, then Load with path as the dialog's answer.
  void LoadInto(const char* view, const std::filesystem::path& path) {
    // The press sets the popup's target, held in its Tag property, before the action runs. The
    // action then acts on that target with the queued file name.
    Press(view);
    prompts_.openNames.push_back(Q(path));
    Find<QAction>("KeyPaintLoad")->trigger();
  }

  void SaveFrom(const char* view, const std::filesystem::path& path) {
    Press(view);
    prompts_.saveNames.push_back(Q(path));
    Find<QAction>("KeyPaintSave")->trigger();
  }

  std::filesystem::path WriteBitmap(const char* name, const ruv::Bytes& bytes) {
    const auto path = dir_ / name;
    WriteFileBytes(path, bytes);
    return path;
  }

  // Walks the tree in pre-order, where index 0 is the root. absoluteIndex must be within the
  // tree's item count.
  void SelectNode(int absoluteIndex) {
    auto* tree = Find<QTreeWidget>("TreeViewObj");
    QTreeWidgetItemIterator it(tree);
    for (int i = 0; i < absoluteIndex; ++i) ++it;
    tree->setCurrentItem(*it);
  }
};

// ---- Canvas and toolkit image ------------------------------------------------------

TEST(PaintCanvas, CanvasAndImageAgreePixelForPixel) {
  // 5 pixels of 3 bytes: rows of the toolkit image are padded, the canvas's not.
  picture::RgbCanvas canvas(5, 3);
  // Each row is 5 pixels of 3 bytes, 15 bytes in all, which the toolkit image pads and the canvas
  // does not. Channel values reach 160, 180 and 6, all within one byte.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      canvas.Set(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 90), static_cast<std::uint8_t>(x + y)});
  const QImage image = kelvane::CanvasToImage(canvas);
  ASSERT_EQ(image.size(), QSize(5, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, qRgb(x * 40, y * 90, x + y) & 0xFFFFFF) << x << "," << y;
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(image), canvas));
  // The picture has only 15 distinct colours, so an 8-bit indexed copy keeps every colour and
  // converts back to the same canvas.
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(image.convertToFormat(QImage::Format_Indexed8)), canvas));
  // A null image converts to a canvas of width 0.
  EXPECT_EQ(kelvane::ImageToCanvas(QImage()).width, 0);
}

// ---- Background ----------------------------------------------------------------

TEST_F(PaintTest, PaletteBitmapRoundTripsThroughTheBackground) {
  OpenImage(MakeValidRecord(ruv::kTypeGame));
  const auto in = WriteBitmap("in.bmp", PaletteBitmap(kBackW, kBackH, BackgroundPattern));
  LoadInto("ImageBack", in);

  EXPECT_TRUE(prompts_.boxes.empty());
  // The first dialog opened the record and the second the bitmap.
  ASSERT_EQ(prompts_.openDialogs.size(), 2u);  // the record, then the bitmap
  EXPECT_EQ(prompts_.openDialogs[1].title, U("Open"));
  EXPECT_EQ(prompts_.openDialogs[1].initialName, U("*.bmp"));
  EXPECT_EQ(prompts_.openDialogs[1].filter, U("Bitmap Files (*.bmp)"));
  EXPECT_EQ(prompts_.openDialogs[1].defaultExtension, U("bmp"));
  int wrong = 0;
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) wrong += Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, x, y) != BackgroundPattern(x, y);
  EXPECT_EQ(wrong, 0);
  // Loading a picture clears the background's blank flag.
  EXPECT_EQ(Image()[ruv::kOffsetGameBackgroundBlank], 0);
  EXPECT_TRUE(Form().Doc().Modified());
  // The view is redrawn from the new indices through the palette at once.
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageBack")), PaletteCanvas(kBackW, kBackH, BackgroundPattern)));

  const auto out = dir_ / "out.bmp";
  SaveFrom("ImageBack", out);
  ASSERT_EQ(prompts_.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts_.saveDialogs[0].title, U("Save"));
  EXPECT_EQ(prompts_.saveDialogs[0].filter, U("Bitmap Files (*.bmp)"));
  const QImage exported(Q(out), "BMP");
  ASSERT_FALSE(exported.isNull());
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(exported), PaletteCanvas(kBackW, kBackH, BackgroundPattern)));
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(PaintTest, ExportNeverMarksTheDocumentModified) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) editor_test::SetPixel4(image, ruv::kOffsetGameBackground, kBackW, x, y, (x + y) % 15);
  OpenImage(image);
  const ruv::Bytes before = Image();
  // A name without extension gets ".bmp".
  SaveFrom("ImageBack", dir_ / "plain");
  // The export went to plain.bmp, because ".bmp" was added to the typed name.
  const QImage exported(Q(dir_ / "plain.bmp"), "BMP");
  ASSERT_FALSE(exported.isNull());
  // Index 0 in a background is drawn as the palette's teal, exactly.
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(exported), PaletteCanvas(kBackW, kBackH, [](int x, int y) { return (x + y) % 15; })));
  EXPECT_FALSE(Form().Doc().Modified());
  // The image is byte-for-byte unchanged, so exporting only reads it.
  EXPECT_EQ(Image(), before);
}

TEST_F(PaintTest, FailedExportReportsAndWritesNothing) {
  OpenImage(MakeValidRecord(ruv::kTypeGame));
  // The "missing" folder does not exist, so the write cannot succeed.
  const auto out = dir_ / "missing" / "out.bmp";
  SaveFrom("ImageBack", out);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  // Only the start of the text is fixed; the reason after the colon is not checked.
  EXPECT_TRUE(prompts_.boxes[0].text.startsWith(QStringLiteral("Can't write \"%1\": ").arg(Q(out))))
      << prompts_.boxes[0].text.toStdString();
  EXPECT_EQ(prompts_.boxes[0].caption, U("kelvane"));
  // The failed write leaves no partial file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(Form().Doc().Modified());
}

// The bitmap is placed at the top-left corner. Pixels beyond its width or height become the white
// index. With the 100 x 50 case, (20, 20) keeps the pattern and (150, 20) is white.
TEST_F(PaintTest, BackgroundBitmapIsCutOrExtendedAtItsTopLeftCorner) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"larger, cut", 320, 240}, {"smaller, extended with white", 100, 50}, {"exact", 192, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new window and a freshly opened record.
    form_.reset();
    OpenImage(MakeValidRecord(ruv::kTypeGame));
    LoadInto("ImageBack", WriteBitmap("sized.bmp", PaletteBitmap(c.width, c.height, BackgroundPattern)));
    int wrong = 0;
    for (int y = 0; y < kBackH; ++y) {
      for (int x = 0; x < kBackW; ++x) {
        const int expected = x < c.width && y < c.height ? BackgroundPattern(x, y) : picture::kIndexWhite;
        wrong += Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, x, y) != expected;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(prompts_.boxes.empty());
  }
}

// At 24 bits a 37-pixel row is 111 bytes, padded to 112. At 4 bits it is 19 bytes, padded to 20.
TEST_F(PaintTest, ImportsBitmapsOfEveryCommonKind) {
  // 37 x 21 leaves padding at the end of every row of every depth.
  constexpr int kW = 37;
  constexpr int kH = 21;
  std::vector<std::uint32_t> palette16;
  for (int i = 0; i < 16; ++i) palette16.push_back(PaletteRgb(i));
  std::vector<std::uint32_t> palette256 = palette16;
  // Entries past 16 are filled with one colour that the pattern never uses.
  palette256.resize(256, 0x123456);
  // Indices used: 1..14 in bands, so rows and columns can't be mixed up.
  const auto pattern = [](int x, int y) { return 1 + (x / 5 + 2 * (y / 3)) % 14; };
  // 1 bit: two palette colours.
  const auto twoColours = [](int x, int y) { return (x + 2 * y) % 3 == 0 ? 1 : 0; };
  // 16 bits hold 5 bits a channel: primaries and black and white survive.
  const int primaries[] = {1, 5, 14};
  const auto primary = [&primaries](int x, int y) { return primaries[(x / 4 + y) % 3]; };

  struct Case {
    const char* name;
    int bits;
    BmpShape::Compression compression;
    bool topDown;
    std::function<int(int, int)> index;  // palette index of the picture at (x, y)
  };
  const Case cases[] = {
      {"1 bit", 1, BmpShape::kRgb, false, twoColours},
      {"4 bits", 4, BmpShape::kRgb, false, pattern},
      {"4 bits RLE", 4, BmpShape::kRle4, false, pattern},
      {"8 bits", 8, BmpShape::kRgb, false, pattern},
      {"8 bits RLE", 8, BmpShape::kRle8, false, pattern},
      {"8 bits top-down", 8, BmpShape::kRgb, true, pattern},
      {"16 bits", 16, BmpShape::kRgb, false, primary},
      {"24 bits bottom-up", 24, BmpShape::kRgb, false, pattern},
      {"24 bits top-down", 24, BmpShape::kRgb, true, pattern},
      {"32 bits", 32, BmpShape::kRgb, false, pattern},
      {"32 bits top-down", 32, BmpShape::kRgb, true, pattern},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpShape shape;
    shape.width = kW;
    shape.height = kH;
    shape.bitsPerPixel = c.bits;
    shape.compression = c.compression;
    shape.topDown = c.topDown;
    const std::function<int(int, int)> index = c.index;
    if (c.bits == 1) {
      // Entry 0 is palette red, entry 1 palette blue.
      shape.palette = {PaletteRgb(5), PaletteRgb(8)};
      shape.pixel = [index](int x, int y) { return static_cast<std::uint32_t>(index(x, y)); };
    } else if (c.bits <= 8) {
      shape.palette = c.bits == 4 ? palette16 : palette256;
      shape.pixel = [index](int x, int y) { return static_cast<std::uint32_t>(index(x, y)); };
    } else {
      // Above 8 bits there is no palette, so each pixel holds the palette colour itself.
      shape.pixel = [index](int x, int y) { return PaletteRgb(index(x, y)); };
    }
    const auto expected = [&](int x, int y) {
      // Outside the 37 x 21 bitmap the background is expected to be white.
      if (x >= kW || y >= kH) return static_cast<int>(picture::kIndexWhite);
      if (c.bits == 1) return index(x, y) == 1 ? 8 : 5;
      return index(x, y);
    };
    form_.reset();
    OpenImage(MakeValidRecord(ruv::kTypeGame));
    LoadInto("ImageBack", WriteBitmap("kind.bmp", EncodeBmp(shape)));
    // The streamed message reads boxes[0] only when the assertion fails, and then the list is not
    // empty.
    ASSERT_TRUE(prompts_.boxes.empty()) << prompts_.boxes[0].text.toStdString();
    int wrong = 0;
    for (int y = 0; y < kBackH; ++y)
      for (int x = 0; x < kBackW; ++x) wrong += Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, x, y) != expected(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Form().Doc().Modified());
  }
}

TEST_F(PaintTest, UnreadableBitmapReachesTheErrorHandlerAndChangesNothing) {
  QImage png(8, 8, QImage::Format_RGB32);
  png.fill(Qt::red);
  const auto pngPath = dir_ / "picture.png.bmp";
  // PNG data is saved under a .bmp name, so the extension alone cannot make it readable.
  ASSERT_TRUE(png.save(Q(pngPath), "PNG"));
  const ruv::Bytes good = PaletteBitmap(16, 16, [](int, int) { return 5; });

  struct Case {
    const char* name;
    std::filesystem::path file;
  };
  const Case files[] = {
      {"text", WriteBitmap("text.bmp", ruv::Bytes{'h', 'e', 'l', 'l', 'o'})},
      {"cut in its pixels", WriteBitmap("cut.bmp", ruv::Bytes(good.begin(), good.end() - 1))},
      {"RLE8 stream with a gap", WriteBitmap("gap.bmp", [] {
         BmpShape shape;
         shape.width = 8;
         shape.height = 2;
         shape.bitsPerPixel = 8;
         shape.compression = BmpShape::kRle8;
         shape.palette.assign(256, 0);
         shape.pixel = [](int, int) { return 1u; };
         ruv::Bytes file = EncodeBmp(shape);
         // In an RLE8 stream the last six bytes are the final run's count and value, then the
         // end-of-line and end-of-bitmap markers, so this count is that row's run.
         file[file.size() - 6] = 6;  // the second row's run covers 6 of 8 pixels
         return file;
       }())},
      {"PNG under a bitmap name", pngPath},
      {"missing", dir_ / "nowhere.bmp"},
  };
  struct Target {
    const char* name;
    int type;
    const char* view;
  };
  const Target targets[] = {{"background", ruv::kTypeGame, "ImageBack"},
                            {"object frame", ruv::kTypeGame, "ImageObj"},
                            {"manga panel 3", ruv::kTypeManga, "ImageManga3"}};
  for (const Target& t : targets) {
    ruv::Bytes image = MakeValidRecord(t.type);
    if (t.type == ruv::kTypeGame) {
      // Object 0 gets an animation that lists frame 3, and frame 3 is given a picture, so the
      // object view shows something once node 3 is selected.
      editor_test::SetObject(image, 0, 0, "a");
      editor_test::SetAnimation(image, 0, 0, {3});
      editor_test::FillFrame(image, 3, 16, [](int x, int) { return x % 15; });
    } else {
      // Panel 3 is flagged as holding a picture, and one of its bytes is set so the view is not
      // blank.
      image[ruv::kOffsetMangaPanelFlags + 3] = 1;
      image[ruv::kOffsetMangaPanels + 3 * ruv::kMangaPanelSize + 9] = 0x5A;
    }
    for (const Case& c : files) {
      SCOPED_TRACE(std::string(t.name) + ", " + c.name);
      prompts_.boxes.clear();
      // Reopening before every case means a failed load in one case cannot leave changes that the
      // next case would see.
      OpenImage(image);
      if (t.type == ruv::kTypeGame) SelectNode(3);  // Koma1 of Anime1 of Obj1
      const ruv::Bytes before = Image();
      const picture::RgbCanvas shown = Shown(Find<QLabel>(t.view));
      LoadInto(t.view, c.file);
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      // Every failure, even a missing file, gives this same text with the path and no reason.
      EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Can't read bitmap \"%1\"").arg(Q(c.file)));
      EXPECT_EQ(prompts_.boxes[0].caption, U("kelvane"));
      EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Critical);
      // The image bytes, the modified flag and the drawn view are all exactly as before the load.
      EXPECT_EQ(Image(), before);
      EXPECT_FALSE(Form().Doc().Modified());
      EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>(t.view)), shown));
    }
  }
}

TEST_F(PaintTest, ClearWhitensTheBackgroundAndSetsItsBlankFlag) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // The byte right after the background is set as a guard, to catch a clear that writes too far.
  for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i) image[ruv::kOffsetGameBackground + i] = 0x51;
  image[ruv::kOffsetGameBackground + ruv::kGameBackgroundSize] = 0x77;  // the byte after it
  OpenImage(image);
  ASSERT_TRUE(Press("ImageBack"));
  Find<QAction>("KeyPaintClear")->trigger();
  // Clearing fills exactly kGameBackgroundSize bytes with 0xEE.
  EXPECT_EQ(ImageBytes(ruv::kOffsetGameBackground, ruv::kGameBackgroundSize), ruv::Bytes(ruv::kGameBackgroundSize, 0xEE));
  EXPECT_EQ(Image()[ruv::kOffsetGameBackground + ruv::kGameBackgroundSize], 0x77);
  EXPECT_EQ(Image()[ruv::kOffsetGameBackgroundBlank], 1);
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageBack")), WhiteCanvas(kBackW, kBackH)));
  // Now blank: only Load is offered.
  Press("ImageBack");
  // Once the background is blank, Save and Clear are hidden.
  EXPECT_EQ(Items(), (std::vector<bool>{true, false, false}));
}

TEST_F(PaintTest, BlankBackgroundOpensWhiteWithoutDrawing) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i) image[ruv::kOffsetGameBackground + i] = 0x11;
  OpenImage(image, "drawn.ruv");
  // With the blank flag clear, the stored index-1 pixels are drawn.
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageBack")), PaletteCanvas(kBackW, kBackH, [](int, int) { return 1; })));
  image[ruv::kOffsetGameBackgroundBlank] = 1;
  // With the blank flag set, the view is white even though the bytes still hold index-1 pixels.
  OpenImage(image, "blank.ruv");
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageBack")), WhiteCanvas(kBackW, kBackH)));
}

// ---- Manga ---------------------------------------------------------------------

TEST_F(PaintTest, MangaPanelsDrawImportExportAndClear) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  // Panel 1 holds vertical stripes; the others are empty.
  image[ruv::kOffsetMangaPanelFlags + 1] = 1;
  // Panels are indexed from 0, so panel 1 starts one panel size past kOffsetMangaPanels. Each 0xF0
  // byte gives 4 set pixels then 4 clear ones, and the striped canvas expects the set bits drawn
  // black.
  for (std::size_t i = 0; i < ruv::kMangaPanelSize; ++i) image[ruv::kOffsetMangaPanels + ruv::kMangaPanelSize + i] = 0xF0;
  OpenImage(image);
  const auto stripes = [](int x, int) { return x % 8 < 4 ? 1 : 0; };
  picture::RgbCanvas striped(kBackW, kBackH);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) striped.Set(x, y, stripes(x, y) ? picture::kBlack : picture::kWhite);
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageManga1")), striped));
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageManga2")), WhiteCanvas(kBackW, kBackH)));

  // Export of panel 1: exactly black and white.
  SaveFrom("ImageManga1", dir_ / "panel.bmp");
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(QImage(Q(dir_ / "panel.bmp"), "BMP")), striped));
  EXPECT_FALSE(Form().Doc().Modified());

  // Import into panel 2: threshold to black and white, flag set.
  const auto dark = [](int x, int y) { return (x / 10 + y / 10) % 2 ? 1 : 13; };  // black or silver
  LoadInto("ImageManga2", WriteBitmap("panel2.bmp", PaletteBitmap(kBackW, kBackH, dark)));
  int wrong = 0;
  const std::size_t panel2 = ruv::kOffsetMangaPanels + 2 * ruv::kMangaPanelSize;
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) wrong += Pixel1(Image(), panel2, kBackW, x, y) != (dark(x, y) == 1 ? 1 : 0);
  EXPECT_EQ(wrong, 0);
  // Importing sets the panel's picture flag.
  EXPECT_EQ(Image()[ruv::kOffsetMangaPanelFlags + 2], 1);
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(Shown(Find<QLabel>("ImageManga2")).Get(10, 0), picture::kBlack);
  EXPECT_EQ(Shown(Find<QLabel>("ImageManga2")).Get(0, 0), picture::kWhite);

  // Clear panel 1: zeros, flag 0, white view; the other panels stay.
  const ruv::Bytes panel2Bytes = ImageBytes(panel2, ruv::kMangaPanelSize);
  ASSERT_TRUE(Press("ImageManga1"));
  Find<QAction>("KeyPaintClear")->trigger();
  // A manga panel is cleared to zero bytes, unlike the background's 0xEE.
  EXPECT_EQ(ImageBytes(ruv::kOffsetMangaPanels + ruv::kMangaPanelSize, ruv::kMangaPanelSize), ruv::Bytes(ruv::kMangaPanelSize, 0));
  EXPECT_EQ(Image()[ruv::kOffsetMangaPanelFlags + 1], 0);
  EXPECT_EQ(ImageBytes(panel2, ruv::kMangaPanelSize), panel2Bytes);
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageManga1")), WhiteCanvas(kBackW, kBackH)));
}

// ---- Popup ---------------------------------------------------------------------

TEST_F(PaintTest, PopupOffersWhatAppliesToThePicture) {
  struct Case {
    const char* name;
    int type;
    std::function<void(ruv::Bytes&)> setup;
    const char* view;
    int select;  // absolute index of the tree node to select, -1 none
    int tag;
    bool shown;
    std::vector<bool> items;  // Load, Save, Clear
  };
  // Makes the object and animation that give tree nodes 1 and 4 a picture, while node 5 lies past
  // the frame count.
  const auto withObject = [](ruv::Bytes& image) {
    editor_test::SetObject(image, 0, 1, "obj");
    editor_test::SetAnimation(image, 0, 0, {0, 4});
  };
  // The expected Tag is -1 for the background, the panel number for a manga view, and the selected
  // node's index for the object view. With nothing selected it is 0.
  const Case cases[] = {
      {"background with a picture", ruv::kTypeGame, [](ruv::Bytes&) {}, "ImageBack", -1, -1, true, {true, true, true}},
      {"blank background", ruv::kTypeGame, [](ruv::Bytes& i) { i[ruv::kOffsetGameBackgroundBlank] = 1; }, "ImageBack",
       -1, -1, true, {true, false, false}},
      {"object node with a picture", ruv::kTypeGame, withObject, "ImageObj", 1, 1, true, {true, true, false}},
      {"frame node with a picture", ruv::kTypeGame, withObject, "ImageObj", 4, 4, true, {true, true, false}},
      {"frame beyond the frame count", ruv::kTypeGame, withObject, "ImageObj", 5, 5, false, {false, false, false}},
      {"object without a picture", ruv::kTypeGame, [](ruv::Bytes&) {}, "ImageObj", 22, 22, false, {false, false, false}},
      {"root", ruv::kTypeGame, withObject, "ImageObj", 0, 0, false, {false, false, false}},
      {"no selection", ruv::kTypeGame, withObject, "ImageObj", -1, 0, false, {false, false, false}},
      {"manga panel with a picture", ruv::kTypeManga, [](ruv::Bytes& i) { i[ruv::kOffsetMangaPanelFlags + 2] = 1; },
       "ImageManga2", -1, 2, true, {true, true, true}},
      {"manga panel without", ruv::kTypeManga, [](ruv::Bytes& i) { i[ruv::kOffsetMangaPanelFlags + 2] = 0; },
       "ImageManga2", -1, 2, true, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(c.type);
    c.setup(image);
    form_.reset();
    OpenImage(image);
    if (c.select >= 0) SelectNode(c.select);
    // Items start visible so a case that shows none proves they were hidden.
    for (const char* item : {"KeyPaintLoad", "KeyPaintSave", "KeyPaintClear"}) Find<QAction>(item)->setVisible(true);
    EXPECT_EQ(Press(c.view), c.shown);
    // The Tag is set on every press, including presses where the popup stays hidden.
    EXPECT_EQ(Find<QMenu>("PopupMenuPaint")->property("Tag").toInt(), c.tag);
    EXPECT_EQ(Items(), c.items);
  }
}

TEST_F(PaintTest, RecordDocumentsHaveNoPopupAndNoPictures) {
  OpenImage(MakeValidRecord(ruv::kTypeRecord));
  auto* menu = Find<QMenu>("PopupMenuPaint");
  // The handler is called directly, so there is no page switch and no real mouse event.
  Form().ImageObjMouseDown(Find<QLabel>("ImageBack"));
  EXPECT_FALSE(menu->isVisible());
  // Nothing reaches a Record, whatever the target.
  const ruv::Bytes before = Image();
  // Every Tag value is tried with both Clear and a direct import that bypasses the dialog.
  for (const int target : {-1, 0, 1}) {
    menu->setProperty("Tag", target);
    Find<QAction>("KeyPaintClear")->trigger();
    Form().ImportPaintBitmap(Q(WriteBitmap("r.bmp", PaletteBitmap(8, 8, [](int, int) { return 1; }))));
  }
  EXPECT_EQ(Image(), before);
  EXPECT_FALSE(Form().Doc().Modified());
  // No message box appears, so a Record gives no error either and the bitmap is never read.
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(PaintTest, NoPopupWithoutADocument) {
  MakeForm();
  Form().ImageObjMouseDown(Find<QLabel>("ImageBack"));
  EXPECT_FALSE(Find<QMenu>("PopupMenuPaint")->isVisible());
  // Without a document the press changes nothing, and Tag keeps its starting value of 0.
  EXPECT_EQ(Find<QMenu>("PopupMenuPaint")->property("Tag").toInt(), 0);
}

TEST_F(PaintTest, LockedRecordIsNeverImportedInto) {
  OpenImage(MakeValidRecord(ruv::kTypeGame));
  // Locked records are refused on open; this stands for one that got locked
  // behind the editor's back.
  const_cast<ruv::Bytes&>(Form().Doc().Image)[ruv::kOffsetLock] = 1;
  const ruv::Bytes before = Image();
  const picture::RgbCanvas shown = Shown(Find<QLabel>("ImageBack"));
  // Neither a good bitmap nor a bad one is even read.
  LoadInto("ImageBack", WriteBitmap("good.bmp", PaletteBitmap(kBackW, kBackH, BackgroundPattern)));
  // The malformed bitmap would give a "Can't read bitmap" box if it were read; the empty box list
  // shows it was not.
  LoadInto("ImageBack", WriteBitmap("bad.bmp", ruv::Bytes{'x'}));
  EXPECT_EQ(Image(), before);
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageBack")), shown));
}

}  // namespace
