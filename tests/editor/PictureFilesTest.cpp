// Pictures in other formats through the window: palette-exact PNG and GIF
// files come back unchanged, RGB PNGs map as bitmaps do, files Qt can't
// decode are refused with nothing changed, the clipboard round trip changes
// nothing, palettes and whole-record pictures are written as their formats.
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTreeWidget>

#include "GifWriter.h"
#include "PaintTestSupport.h"
#include "PictureFiles.h"
#include "RecordPictureExport.h"
#include "editing/TargetPicture.h"

namespace {

using editor_test::BmpShape;
using editor_test::EditorFormTest;
using editor_test::EncodeBmp;
using editor_test::EncodeGif;
using editor_test::GifShape;
using editor_test::PaletteBitmap;
using editor_test::PaletteRgb;
using editor_test::Q;
using editor_test::U;
using testing_support::MakeValidRecord;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Pixel size of a Game background; the record picture tests below check that size and fill every
// pixel of this area.
constexpr int kBackW = 192;
constexpr int kBackH = 128;
// Number of steps the tree iterator moves from the top node before the frame view's node is
// selected.
constexpr int kKoma1 = 3;

// Every index a background holds (1..14) in the background, a frame with
// transparency, panel 1 with a pattern.
ruv::Bytes GameRecord() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // Each pair of columns shares one index, and the index stays within 1..14. For example, (4,0)
  // gives 1+2=3 and (26,1) gives 1+(13+1)%14=1.
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x)
      editor_test::SetPixel4(image, ruv::kOffsetGameBackground, kBackW, x, y, 1 + (x / 2 + y) % 14);
  editor_test::SetObject(image, 0, 1, "cat");
  editor_test::SetAnimation(image, 0, 0, {3});
  // Fills cell 3 as a 32x32 frame with (x*y)%16. Row 0 and column 0 are index 0, which the frame
  // treats as transparent. Other cells reach up to 15, for example (3,5) gives 15.
  editor_test::FillFrame(image, 3, 32, [](int x, int y) { return (x * y) % 16; });
  return image;
}

ruv::Bytes MangaRecord() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  // Sets the flag byte of panel 1 only, so panel 0 stays without a picture.
  image[ruv::kOffsetMangaPanelFlags + 1] = 1;
  // Panel 1's bytes become i*13 truncated to a byte, for example i=20 gives 260, which is stored
  // as 4. This gives a pattern with both bit values.
  for (std::size_t i = 0; i < ruv::kMangaPanelSize; ++i)
    image[ruv::kOffsetMangaPanels + ruv::kMangaPanelSize + i] = static_cast<std::uint8_t>(i * 13);
  return image;
}

// One paint target: its trace name, the record type it needs, the object name of its picture
// label, and the tree node it needs.
struct View {
  const char* name;
  int type;
  const char* view;
  int select;  // tree node to select first, or -1
};
// Tests use these rows by position: [0] is the background and [1] is the frame. Tests that loop
// over all rows also cover the manga panel.
const View kViews[] = {
    {"background", ruv::kTypeGame, "ImageBack", -1},
    {"frame", ruv::kTypeGame, "ImageObj", kKoma1},
    {"manga panel 1", ruv::kTypeManga, "ImageManga1", -1},
};

class PictureFilesTest : public EditorFormTest {
 protected:
  // Takes the image by value because SealRecord rewrites it, sealing with the type byte the image
  // already holds. The window is created only when none exists.
  void OpenImage(ruv::Bytes image, const char* name = "pictures.ruv") {
    ruv::SealRecord(image, image[ruv::kOffsetType]);
    if (!form_) MakeForm();
    OpenThroughMenu(WriteRecord(name, image));
    ASSERT_TRUE(DocumentOpen());
  }

  void OpenTarget(const View& t) {
    // Drops any earlier window, so each target starts from a fresh form and an unmodified
    // document.
    form_.reset();
    OpenImage(t.type == ruv::kTypeGame ? GameRecord() : MangaRecord());
    if (t.select >= 0) {
      auto* tree = Find<QTreeWidget>("TreeViewObj");
      QTreeWidgetItemIterator it(tree);
      // Walks the tree in iterator order, t.select steps from the top. For the frame this is 3
      // steps.
      for (int i = 0; i < t.select; ++i) ++it;
      tree->setCurrentItem(*it);
    }
    Popup(t.view);
  }

  // The popup on a view: the paint target becomes that view's picture.
  void Popup(const char* view) {
    auto* label = Find<QLabel>(view);
    // The label sits two widgets below its tab page. Showing that page first makes the label
    // visible before it is clicked.
    Find<QTabWidget>("PageControl1")->setCurrentWidget(label->parentWidget()->parentWidget());
    // The right press on the view is what sets the paint target. Hiding the menu afterwards lets
    // later actions run with no menu open.
    QTest::mousePress(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    Find<QMenu>("PopupMenuPaint")->hide();
  }

  void Import(const std::filesystem::path& path) {
    // Queues the name the stubbed open dialog will return, then triggers the import. The dialog
    // takes names in the order they were pushed.
    prompts_.openNames.push_back(Q(path));
    Find<QAction>("KeyPaintImport")->trigger();
  }

  void Export(const std::filesystem::path& path) {
    prompts_.saveNames.push_back(Q(path));
    Find<QAction>("KeyPaintExport")->trigger();
  }

  // Changes the target's picture to something else through Load.
  void Spoil() {
    // Imports an 8x8 bitmap of index 5 straight through the form, with no dialog. This leaves the
    // record different from its opened bytes, so a later restore can be told apart.
    const auto path = dir_ / "spoil.bmp";
    WriteFileBytes(path, PaletteBitmap(8, 8, [](int, int) { return 5; }));
    Form().ImportPaintBitmap(Q(path));
  }

  kelvane::PaintTarget Target() { return Form().ResolvedPaintTarget(); }

  // Reads the target's picture from the current record bytes. EXPECT rather than ASSERT lets a
  // failed read still return, with the default picture.
  picture::IndexedPicture Stored() {
    picture::IndexedPicture out;
    EXPECT_EQ(kelvane::ReadTargetPicture(Image(), Target(), out), picture::PictureStatus::Ok);
    return out;
  }

  std::filesystem::path WriteFileBytesAt(const char* name, const ruv::Bytes& bytes) {
    const auto path = dir_ / name;
    WriteFileBytes(path, bytes);
    return path;
  }

  // Encodes with Qt's own writer for the named format, so these files come from a separate encoder
  // rather than the form's export.
  std::filesystem::path WritePicture(const char* name, const QImage& image, const char* format) {
    const auto path = dir_ / name;
    EXPECT_TRUE(image.save(Q(path), format));
    return path;
  }
};

// ---- Round trips ---------------------------------------------------------------

TEST_F(PictureFilesTest, ExportedPngHasExactlyThePaletteAndComesBackUnchanged) {
  for (const View& t : kViews) {
    SCOPED_TRACE(t.name);
    OpenTarget(t);
    // A byte snapshot of the freshly opened record. The import at the end must reproduce it
    // exactly.
    const ruv::Bytes opened = Image();
    const picture::IndexedPicture pixels = Stored();
    const auto png = dir_ / "out.png";
    Export(png);
    ASSERT_TRUE(prompts_.boxes.empty());
    ASSERT_EQ(prompts_.saveDialogs.back().title, U("Export"));
    EXPECT_EQ(prompts_.saveDialogs.back().filter, U("PNG Files (*.png);;Bitmap Files (*.bmp)"));
    // Exporting writes a file only; the document must not be marked changed.
    EXPECT_FALSE(Form().Doc().Modified());

    QImage file(Q(png), "PNG");
    ASSERT_FALSE(file.isNull());
    const bool panel = t.type == ruv::kTypeManga;
    // A manga panel is 1-bit, so its PNG carries 2 colours; the background and frame carry 16.
    EXPECT_EQ(file.colorCount(), panel ? 2 : 16);
    const std::span<const picture::Rgb> palette = kelvane::TargetPalette(Target());
    for (int k = 0; k < file.colorCount(); ++k) {
      const picture::Rgb c = palette[static_cast<std::size_t>(k)];
      // Only the frame target, which selects a tree node, writes index 0 fully clear. Every other
      // entry, and every entry of the other targets, is opaque.
      const bool clear = t.select >= 0 && k == 0;
      EXPECT_EQ(file.color(k), qRgba(c.r, c.g, c.b, clear ? 0 : 255)) << k;
    }
    // The PNG's pixel indices must equal the stored indices one for one. Colour matching alone
    // could hide a different index with the same colour.
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) ASSERT_EQ(file.pixelIndex(x, y), pixels.Get(x, y)) << x << "," << y;

    // The spoil is asserted to change the bytes, so the following equality proves the import
    // restored them.
    Spoil();
    ASSERT_NE(Image(), opened);
    Import(png);
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(Image(), opened);
    // The undo text names the target, built from TargetNoun, so it differs between background,
    // frame and panel.
    EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Import ") + QString::fromStdString(kelvane::TargetNoun(Target())));
  }
}

TEST_F(PictureFilesTest, PaletteGifKeepsItsIndices) {
  struct Case {
    const char* name;
    const View* target;
    // When set, this GIF palette entry is marked transparent; in the frame case that is entry 0.
    std::optional<int> transparent;
  };
  const Case cases[] = {{"background", &kViews[0], std::nullopt}, {"frame, index 0 transparent", &kViews[1], 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTarget(*c.target);
    const ruv::Bytes opened = Image();
    const picture::IndexedPicture pixels = Stored();
    GifShape gif;
    gif.width = pixels.width;
    gif.height = pixels.height;
    // Writes the 16 palette colours in index order, so each GIF index names the same colour as the
    // stored index.
    for (int k = 0; k < 16; ++k) gif.palette.push_back(PaletteRgb(k));
    gif.transparentIndex = c.transparent;
    gif.pixel = [&pixels](int x, int y) { return pixels.Get(x, y); };
    const auto path = dir_ / "picture.gif";
    WriteFileBytes(path, EncodeGif(gif));
    // Checks that Qt decodes this GIF before the import result is relied on.
    ASSERT_FALSE(QImage(Q(path)).isNull());
    Spoil();
    Import(path);
    EXPECT_TRUE(prompts_.boxes.empty()) << prompts_.boxes[0].text.toStdString();
    EXPECT_EQ(Image(), opened);
  }
}

TEST_F(PictureFilesTest, RgbPngMapsExactlyAsTheSameBitmapDoes) {
  // Near colours of every palette entry, and colours half-way between.
  const auto colour = [](int x, int y) -> std::uint32_t {
    // The base is palette entry (x/3+y)%16. The shift (x*7+y*3)%41-20 runs from -20 to 20, for
    // example -20 at (0,0) and +1 at (3,0). Each channel is clamped to 0..255.
    const std::uint32_t c = PaletteRgb((x / 3 + y) % 16);
    const int shift = (x * 7 + y * 3) % 41 - 20;
    const auto nudge = [shift](std::uint32_t v) { return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v) + shift, 0, 255)); };
    return nudge(c >> 16 & 0xFF) << 16 | nudge(c >> 8 & 0xFF) << 8 | nudge(c & 0xFF);
  };
  BmpShape shape;
  shape.width = 200;
  shape.height = 140;
  shape.pixel = colour;
  // The same colours as the bitmap, with alpha forced to opaque, so the only difference between
  // the two files is the container.
  QImage rgb(shape.width, shape.height, QImage::Format_RGB32);
  for (int y = 0; y < shape.height; ++y)
    for (int x = 0; x < shape.width; ++x) rgb.setPixel(x, y, 0xFF000000 | colour(x, y));
  for (const View& t : kViews) {
    SCOPED_TRACE(t.name);
    OpenTarget(t);
    // The bitmap goes through ImportPaintBitmap directly and serves as the reference result for
    // this target.
    Form().ImportPaintBitmap(Q(WriteFileBytesAt("near.bmp", EncodeBmp(shape))));
    const ruv::Bytes byBitmap = Image();
    // Reopens the target so the PNG import starts from the same record the bitmap import started
    // from.
    OpenTarget(t);
    Import(WritePicture("near.png", rgb, "PNG"));
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_EQ(Image(), byBitmap);
  }
}

TEST_F(PictureFilesTest, TransparentPixelsBecomeTheFramesTransparencyOrWhite) {
  QImage argb(16, 16, QImage::Format_ARGB32);
  argb.fill(qRgba(255, 0, 0, 255));
  // Alpha 0 along row 0, so (7,0) must become the target's clear index.
  for (int x = 0; x < 16; ++x) argb.setPixel(x, 0, qRgba(0, 0, 0, 0));  // top row clear
  argb.setPixel(3, 3, qRgba(0, 0, 0, 127));                                 // below half: clear
  argb.setPixel(4, 3, qRgba(0, 0, 0, 128));                                 // half: black
  struct Case {
    const View* target;
    int clear;
  };
  // A background has no transparency and gets white for clear pixels; the frame gets its
  // transparent index.
  const Case cases[] = {{&kViews[0], picture::kIndexWhite}, {&kViews[1], picture::kIndexTransparent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target->name);
    OpenTarget(*c.target);
    Import(WritePicture("alpha.png", argb, "PNG"));
    const picture::IndexedPicture stored = Stored();
    EXPECT_EQ(stored.Get(7, 0), c.clear);
    EXPECT_EQ(stored.Get(3, 3), c.clear);
    // Alpha 128 counts as opaque, so the black pixel keeps its colour and becomes index 1. Alpha
    // 127 at (3,3) counts as clear.
    EXPECT_EQ(stored.Get(4, 3), 1);
    // An untouched opaque red pixel is expected to map to index 5.
    EXPECT_EQ(stored.Get(5, 5), 5);
  }
}

TEST_F(PictureFilesTest, FileQtCannotDecodeIsRefusedAndChangesNothing) {
  QImage good(8, 8, QImage::Format_RGB32);
  good.fill(Qt::red);
  const auto goodPng = WritePicture("good.png", good, "PNG");
  const ruv::Bytes png = ReadFileBytes(goodPng);
  // Keeps only the 8-byte PNG signature, then appends 64 bytes of 0x5A. The file looks like a PNG
  // by its start but cannot be decoded.
  ruv::Bytes garbage(png.begin(), png.begin() + 8);
  garbage.insert(garbage.end(), 64, 0x5A);
  struct Case {
    const char* name;
    std::filesystem::path file;
    const char* message;
  };
  const Case cases[] = {
      {"PNG signature, then garbage", WriteFileBytesAt("garbage.png", garbage), "Can't read picture \"%1\""},
      {"text under a PNG name", WriteFileBytesAt("text.png", ruv::Bytes{'h', 'i'}), "Can't read picture \"%1\""},
      {"empty", WriteFileBytesAt("empty.gif", {}), "Can't read picture \"%1\""},
      {"missing", dir_ / "nowhere.png", "Can't read picture \"%1\""},
      // Bitmaps keep their own checked reader, whatever the name says.
      {"PNG under a bitmap name", WriteFileBytesAt("png.bmp", png), "Can't read bitmap \"%1\""},
      {"cut bitmap under a PNG name",
       WriteFileBytesAt("cut.png", [] {
         // A valid 16x16 bitmap with its last byte dropped. It is expected to reach the bitmap
         // reader even though the name ends in .png.
         ruv::Bytes b = PaletteBitmap(16, 16, [](int, int) { return 3; });
         b.pop_back();
         return b;
       }()),
       "Can't read bitmap \"%1\""},
  };
  // Every bad file is tried on every target, each time from a freshly opened record.
  for (const View& t : kViews) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.name) + ", " + c.name);
      OpenTarget(t);
      // Clears boxes left over from an earlier case, so the count below covers this import only.
      prompts_.boxes.clear();
      const ruv::Bytes before = Image();
      // Snapshot of what the view shows. A refused import must not redraw it with partial data
      // either.
      const picture::RgbCanvas shown = editor_test::Shown(Find<QLabel>(t.view));
      Import(c.file);
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_EQ(prompts_.boxes[0].text, QString::fromLatin1(c.message).arg(Q(c.file)));
      EXPECT_EQ(prompts_.boxes[0].caption, U("kelvane"));
      EXPECT_EQ(Image(), before);
      EXPECT_FALSE(Form().Doc().Modified());
      // A disabled undo shows that no step was recorded for the refused import.
      EXPECT_FALSE(Find<QAction>("KeyUndo")->isEnabled());
      EXPECT_TRUE(editor_test::SameCanvas(editor_test::Shown(Find<QLabel>(t.view)), shown));
    }
  }
}

TEST_F(PictureFilesTest, BitmapUnderAPngNameGoesThroughTheBitmapReader) {
  OpenTarget(kViews[0]);
  // A real bitmap named .png, with index 1+x%14. At (5,9) this gives 6, which the bitmap reader
  // must keep.
  Import(WriteFileBytesAt("really-a-bitmap.png", PaletteBitmap(kBackW, kBackH, [](int x, int) { return 1 + x % 14; })));
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(Stored().Get(5, 9), 6);
}

// ---- Clipboard -------------------------------------------------------------------

TEST_F(PictureFilesTest, CopyThenPasteLeavesTheRecordUnchanged) {
  for (const View& t : kViews) {
    SCOPED_TRACE(t.name);
    OpenTarget(t);
    const ruv::Bytes opened = Image();
    Find<QAction>("KeyPaintCopy")->trigger();
    // The copy is checked on the system clipboard itself, and its size must equal the stored
    // picture's size.
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(Stored().width, Stored().height));
    // Pasting the picture that is already there leaves the bytes equal. It also records no undo
    // step and does not mark the document modified.
    Find<QAction>("KeyPastePicture")->trigger();
    EXPECT_EQ(Image(), opened);
    EXPECT_FALSE(Form().Doc().Modified());
    EXPECT_FALSE(Find<QAction>("KeyUndo")->isEnabled());
    // Pasted over a changed picture, the copy comes back as one step.
    Spoil();
    Find<QAction>("KeyPaintPaste")->trigger();
    EXPECT_EQ(Image(), opened);
    EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Paste ") + QString::fromStdString(kelvane::TargetNoun(Target())));
    EXPECT_TRUE(prompts_.boxes.empty());
  }
}

TEST_F(PictureFilesTest, PasteOfAFrameIntoTheBackgroundKeepsItsIndicesButNeverTheTeal) {
  OpenTarget(kViews[1]);
  // Copies the 32x32 frame while it is the target. The popup on ImageBack then moves the target
  // before the paste.
  Find<QAction>("KeyCopyPicture")->trigger();
  const picture::IndexedPicture frame = Stored();
  Popup("ImageBack");
  Find<QAction>("KeyPastePicture")->trigger();
  const picture::IndexedPicture background = Stored();
  // The clipboard's image is indexed in the palette's own colours: every
  // index comes across as it is, but the frame's transparent teal, which a
  // background never holds, becomes its nearest colour.
  int teal = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      // Counts the frame's transparent pixels; the assert after the loop requires at least one,
      // otherwise the teal mapping would go untested.
      teal += frame.Get(x, y) == picture::kIndexTransparent;
      // Each pasted pixel must be the frame's index passed through BackgroundIndex. This is
      // stricter than just being a nearby colour.
      ASSERT_EQ(background.Get(x, y), picture::BackgroundIndex(frame.Get(x, y))) << x << "," << y;
      ASSERT_NE(background.Get(x, y), picture::kIndexTransparent);
    }
  ASSERT_GT(teal, 0) << "the frame has transparent pixels to paste";
  // The rest is white, as a small bitmap leaves it.
  EXPECT_EQ(background.Get(frame.width, 0), picture::kIndexWhite);
  EXPECT_EQ(background.Get(191, 127), picture::kIndexWhite);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Paste Background"));
}

// A palette-exact picture keeps its indices, but a background takes the
// nearest colour for the teal (0 and 15) it never holds.
TEST_F(PictureFilesTest, PaletteExactPngIntoTheBackgroundNeverBringsTheTeal) {
  OpenTarget(kViews[0]);
  QImage png(16, 1, QImage::Format_Indexed8);
  QList<QRgb> table;
  // Opaque table entries in palette order, so PNG index k is exactly palette colour k.
  for (int k = 0; k < 16; ++k) table.push_back(PaletteRgb(k) | 0xFF000000u);
  png.setColorTable(table);
  for (int k = 0; k < 16; ++k) png.setPixel(k, 0, static_cast<uint>(k));
  const auto path = dir_ / "every-index.png";
  ASSERT_TRUE(png.save(Q(path), "PNG"));
  Import(path);
  ASSERT_TRUE(prompts_.boxes.empty());
  const picture::IndexedPicture stored = Stored();
  // Each of the 16 indices sits at x=k in row 0, and each must come back as BackgroundIndex(k).
  for (int k = 0; k < 16; ++k) EXPECT_EQ(stored.Get(k, 0), picture::BackgroundIndex(static_cast<std::uint8_t>(k))) << k;
  EXPECT_NE(stored.Get(0, 0), picture::kIndexTransparent);
}

TEST_F(PictureFilesTest, PasteWithoutAPictureSaysSo) {
  OpenTarget(kViews[0]);
  // The clipboard then holds only text. Pasting must give exactly one message and leave the record
  // untouched.
  QGuiApplication::clipboard()->setText(QStringLiteral("words"));
  const ruv::Bytes before = Image();
  Find<QAction>("KeyPastePicture")->trigger();
  EXPECT_EQ(prompts_.BoxTexts(), std::vector<std::string>{"The clipboard holds no picture"});
  EXPECT_EQ(Image(), before);
}

// ---- Files written ---------------------------------------------------------------

TEST_F(PictureFilesTest, ExportWritesTheFormatTheExtensionNames) {
  OpenTarget(kViews[0]);
  struct Case {
    const char* name;
    const char* given;
    const char* written;
    const char* format;  // nullptr: refused
  };
  // A name without an extension gets .png appended. An upper-case .BMP is written as a bitmap
  // under the given name. Any other extension is refused and no file is created.
  const Case cases[] = {
      {"no extension: PNG", "plain", "plain.png", "png"},
      {"bitmap, upper case", "shot.BMP", "shot.BMP", "bmp"},
      {"another format", "shot.jpg", "shot.jpg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts_.boxes.clear();
    Export(dir_ / c.given);
    const auto written = dir_ / c.written;
    if (!c.format) {
      ASSERT_EQ(prompts_.boxes.size(), 1u);
      EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Can't write \"%1\": pictures are written as .png or .bmp").arg(Q(written)));
      EXPECT_FALSE(std::filesystem::exists(written));
      continue;
    }
    ASSERT_TRUE(prompts_.boxes.empty());
    const ruv::Bytes bytes = ReadFileBytes(written);
    // A PNG file holds "PNG" in bytes 1..3, so this byte check tells the two written formats
    // apart.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4) == "PNG", std::string(c.format) == "png");
    const QImage read(Q(written));
    // Both formats must decode to the stored indices rendered in PaintPalette.
    EXPECT_TRUE(editor_test::SameCanvas(kelvane::ImageToCanvas(read), picture::RenderIndices(Stored(), picture::PaintPalette)));
  }
  // The bitmap is the one Save writes.
  prompts_.saveNames.push_back(Q(dir_ / "saved.bmp"));
  // Save is queued with its own file name; its bytes must match the .BMP the export wrote.
  Find<QAction>("KeyPaintSave")->trigger();
  EXPECT_EQ(ReadFileBytes(dir_ / "saved.bmp"), ReadFileBytes(dir_ / "shot.BMP"));
}

TEST_F(PictureFilesTest, PaletteFilesFromTheFileMenu) {
  MakeForm();
  auto* file = Find<QMenu>("KeyFile");
  auto* palette = Find<QAction>("KeyExportPalette");
  // With no document open, the palette item stays hidden in the File menu.
  file->popup(QPoint(0, 0));
  EXPECT_FALSE(palette->isVisible());
  file->hide();
  struct Case {
    const char* name;
    int type;
    const char* given;
    const char* written;
    const char* start;
    int lines;
  };
  // Line counts include the header lines. GIMP has 4 header lines plus 16 colours, JASC has 3 plus
  // its colours, so a manga gives 3+2=5. Counting '\n' counts each CRLF line once.
  const Case cases[] = {
      {"Game, GIMP", ruv::kTypeGame, "game", "game.gpl", "GIMP Palette\nName: Tinkerloom\n", 4 + 16},
      {"Game, JASC", ruv::kTypeGame, "game.pal", "game.pal", "JASC-PAL\r\n0100\r\n16\r\n0 128 128\r\n", 3 + 16},
      {"Manga, JASC", ruv::kTypeManga, "manga.pal", "manga.pal", "JASC-PAL\r\n0100\r\n2\r\n255 255 255\r\n0 0 0\r\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window made above is reused, so each case opens its record in the same form.
    OpenImage(MakeValidRecord(c.type));
    file->popup(QPoint(0, 0));
    EXPECT_TRUE(palette->isVisible());
    file->hide();
    prompts_.saveNames.push_back(Q(dir_ / c.given));
    palette->trigger();
    EXPECT_EQ(prompts_.saveDialogs.back().filter, U("GIMP Palette (*.gpl);;JASC Palette (*.pal)"));
    const ruv::Bytes bytes = ReadFileBytes(dir_ / c.written);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, std::string(c.start).size()), c.start);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines);
    EXPECT_FALSE(Form().Doc().Modified());
  }
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(PictureFilesTest, PngDroppedOnAViewIsImportedIntoIt) {
  OpenTarget(kViews[0]);
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  const auto path = WritePicture("drop.png", red, "PNG");
  Find<QMenu>("PopupMenuPaint")->setProperty("Tag", 0);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(path))});
  // The drag events go to the form, so the point is mapped from the label into form coordinates.
  // The drag enter is sent before the drop.
  const QPoint position = Find<QWidget>("ImageBack")->mapTo(&Form(), QPoint(10, 10));
  QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form(), &enter);
  QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form(), &drop);
  EXPECT_TRUE(prompts_.boxes.empty());
  // The imported red is expected at index 5, and the step is named as an import into the
  // background.
  EXPECT_EQ(Stored().Get(7, 7), 5);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Import Background"));
}

// ---- The whole record's picture, without a window ------------------------------------

TEST(RecordPictureExport, WritesTheBackgroundOrTheMangaSheet) {
  editor_test::TestApplication();
  testing_support::TempDir dir;
  ruv::Bytes game = GameRecord();
  // Every index 0..15, as a record from elsewhere may hold: written as it is.
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x)
      editor_test::SetPixel4(game, ruv::kOffsetGameBackground, kBackW, x, y, (x / 2 + y) % 16);
  // The record is resealed after its bytes were edited.
  ruv::SealRecord(game, ruv::kTypeGame);
  ruv::Bytes manga = MangaRecord();
  manga[ruv::kOffsetMangaPanelFlags + 2] = 1;
  // The first byte of panel 2 is 0x80. In a 1-bit row the leftmost pixel is bit 7, so only pixel
  // (0,0) of panel 2 is 1.
  manga[ruv::kOffsetMangaPanels + 2 * ruv::kMangaPanelSize] = 0x80;  // panel 2's top-left pixel
  ruv::SealRecord(manga, ruv::kTypeManga);
  // A Record-type record, used below as the case that has no picture.
  ruv::Bytes record = MakeValidRecord(ruv::kTypeRecord);
  ruv::SealRecord(record, ruv::kTypeRecord);

  const auto gamePng = dir / "game.png";
  ASSERT_EQ(kelvane::ExportRecordPicture(game, Q(gamePng)).status, kelvane::RecordPictureStatus::Ok);
  const QImage background(Q(gamePng));
  ASSERT_EQ(background.size(), QSize(kBackW, kBackH));
  EXPECT_EQ(background.colorCount(), 16);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) ASSERT_EQ(background.pixelIndex(x, y), (x / 2 + y) % 16);

  const auto sheet = dir / "manga.png";
  ASSERT_EQ(kelvane::ExportRecordPicture(manga, Q(sheet)).status, kelvane::RecordPictureStatus::Ok);
  const QImage panels(Q(sheet));
  // The sheet is 384x256, two panels across and two down, each 192x128. Panel 1 sits at x 192 in
  // the top row and panel 2 at y 128 in the bottom row.
  ASSERT_EQ(panels.size(), QSize(384, 256));
  EXPECT_EQ(panels.colorCount(), 2);
  picture::IndexedPicture panel1;
  picture::ReadPanelIndices(manga, 1, panel1);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 192; ++x) {
      ASSERT_EQ(panels.pixelIndex(192 + x, y), panel1.Get(x, y));
      ASSERT_EQ(panels.pixelIndex(x, y), 0);  // panel 0 has no picture
    }
  // (0,128) is panel 2's top-left pixel, the one 0x80 set to 1.
  EXPECT_EQ(panels.pixelIndex(0, 128), 1);

  const auto bmp = dir / "game.bmp";
  // A .bmp name gives a bitmap that must equal RenderBackground's colours for the same record.
  ASSERT_EQ(kelvane::ExportRecordPicture(game, Q(bmp)).status, kelvane::RecordPictureStatus::Ok);
  picture::RgbCanvas rendered;
  picture::RenderBackground(game, rendered);
  EXPECT_TRUE(editor_test::SameCanvas(kelvane::ImageToCanvas(QImage(Q(bmp), "BMP")), rendered));

  struct Refusal {
    const char* name;
    ruv::Bytes bytes;
    const char* out;
    kelvane::RecordPictureStatus status;
    const char* message;
  };
  // Each refusal must return its status and a message. The failed write has no fixed text, but its
  // message is still required to be non-empty.
  const Refusal refusals[] = {
      {"music record", record, "r.png", kelvane::RecordPictureStatus::NoPicture, "A Record has no picture"},
      {"not a record", ruv::Bytes(100, 0), "x.png", kelvane::RecordPictureStatus::BadRecord, "Not RUV file"},
      {"unknown extension", game, "game.tga", kelvane::RecordPictureStatus::WriteFailed, nullptr},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const kelvane::RecordPictureResult result = kelvane::ExportRecordPicture(r.bytes, Q(dir / r.out));
    EXPECT_EQ(result.status, r.status);
    if (r.message) {
      EXPECT_EQ(result.message, U(r.message));
    }
    EXPECT_FALSE(result.message.isEmpty());
    // No refusal may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / r.out));
  }
}

}  // namespace
