// The Draw window driven as a user drives it: strokes of the mouse through
// the real pixel editor give exactly their cells and one undo step each, the
// swatch bar offers exactly the target's colours, zoom follows the wheel and
// the keys, the status bar names the pixel, undo and redo redraw it, and the
// animation preview plays the selected animation.
#include <QActionGroup>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include "AnimationPreview.h"
#include "DrawWindow.h"
#include "PaintTestSupport.h"
#include "editing/TargetPicture.h"
#include "picture/DrawingTools.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::PaletteBitmap;
using editor_test::Pixel1;
using editor_test::Pixel4;
using editor_test::Q;
using editor_test::Shown;
using editor_test::U;
using picture::PixelPoint;
using testing_support::MakeValidRecord;

constexpr int kBackW = 192;
constexpr int kBackH = 128;
constexpr int kZoom = 8;

int BackgroundPattern(int x, int y) { return 1 + (x / 3 + y * 5) % 14; }

// A Game with a drawn background and one 16 x 16 object whose first
// animation has two frames (cells 3 and 4).
ruv::Bytes GameWithFrames() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) editor_test::SetPixel4(image, ruv::kOffsetGameBackground, kBackW, x, y, BackgroundPattern(x, y));
  editor_test::SetObject(image, 0, 0, "cat");
  editor_test::SetAnimation(image, 0, 0, {3, 4}, "walk");
  editor_test::SetAnimation(image, 0, 1, {5}, "sit");
  editor_test::FillFrame(image, 3, 16, [](int x, int y) { return (x + y) % 15; });
  editor_test::FillFrame(image, 4, 16, [](int x, int) { return x < 8 ? 2 : 0; });
  editor_test::FillFrame(image, 5, 16, [](int, int) { return 7; });
  return image;
}

// The absolute indices of the sample nodes: Obj1, its Anime1, Koma1, Koma2 and Anime2.
constexpr int kObj1 = 1;
constexpr int kAnime1 = 2;
constexpr int kKoma1 = 3;
constexpr int kKoma2 = 4;
constexpr int kAnime2 = 7;

class DrawTest : public EditorFormTest {
 protected:
  void OpenImage(ruv::Bytes image, const char* name = "draw.ruv") {
    ruv::SealRecord(image, image[ruv::kOffsetType]);
    if (!form_) MakeForm();
    OpenThroughMenu(WriteRecord(name, image));
    ASSERT_TRUE(DocumentOpen());
  }

  void SelectNode(int absoluteIndex) {
    auto* tree = Find<QTreeWidget>("TreeViewObj");
    QTreeWidgetItemIterator it(tree);
    for (int i = 0; i < absoluteIndex; ++i) ++it;
    tree->setCurrentItem(*it);
  }

  // The popup on a picture view, then one of its commands.
  void PaintCommand(const char* view, const char* action) {
    auto* label = Find<QLabel>(view);
    Find<QTabWidget>("PageControl1")->setCurrentWidget(label->parentWidget()->parentWidget());
    QTest::mousePress(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    Find<QMenu>("PopupMenuPaint")->hide();
    Find<QAction>(action)->trigger();
  }

  // Opens the Draw window on a view's picture at kZoom.
  kelvane::DrawWindow* OpenDraw(const char* view) {
    PaintCommand(view, "KeyPaintDraw");
    kelvane::DrawWindow* window = Form().Drawing();
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(window->isVisible());
      window->Editor()->SetZoom(kZoom);
    }
    return window;
  }

  kelvane::PixelEditor* Editor() { return Form().Drawing()->Editor(); }

  template <typename T>
  T* InDraw(const char* name) {
    T* found = Form().Drawing()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  static QPoint At(PixelPoint p) { return QPoint(p.x * kZoom + kZoom / 2, p.y * kZoom + kZoom / 2); }

  // Press on the first point, moves through the others, release on the last.
  void Stroke(const std::vector<PixelPoint>& points) {
    QTest::mousePress(Editor(), Qt::LeftButton, Qt::NoModifier, At(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) QTest::mouseMove(Editor(), At(points[i]));
    QTest::mouseRelease(Editor(), Qt::LeftButton, Qt::NoModifier, At(points.back()));
  }

  void PickColour(int index) { QTest::mouseClick(InDraw<QToolButton>(("Swatch" + std::to_string(index)).c_str()), Qt::LeftButton); }
  void PickTool(const char* action) { InDraw<QAction>(action)->trigger(); }

  void Undo() { Find<QAction>("KeyUndo")->trigger(); }
  void Redo() { Find<QAction>("KeyRedo")->trigger(); }
  std::size_t Steps() { return Form().Doc().History().UndoCount(); }

  // The target's pixels as the record holds them.
  picture::IndexedPicture Stored(const kelvane::PaintTarget& target) {
    picture::IndexedPicture out;
    EXPECT_EQ(kelvane::ReadTargetPicture(Image(), target, out), picture::PictureStatus::Ok);
    return out;
  }
};

// ---- Strokes -------------------------------------------------------------------

TEST_F(DrawTest, PencilStrokeGivesItsCellsAndIsOneUndoStep) {
  struct Case {
    const char* name;
    int type;
    const char* view;
    int select;
    int colour;
    const char* undoName;
  };
  const Case cases[] = {
      {"background", ruv::kTypeGame, "ImageBack", -1, 5, "&Undo Draw Background"},
      {"frame, transparent", ruv::kTypeGame, "ImageObj", kKoma1, 0, "&Undo Draw Frame"},
      {"manga panel 1", ruv::kTypeManga, "ImageManga1", -1, picture::kPanelBlack, "&Undo Draw Panel"},
  };
  // An L across the first tile edge (x 7 to 8), then back up.
  const std::vector<PixelPoint> path{{2, 3}, {6, 3}, {9, 3}, {9, 9}, {9, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.reset();
    OpenImage(c.type == ruv::kTypeGame ? GameWithFrames() : MakeValidRecord(c.type));
    if (c.select >= 0) SelectNode(c.select);
    const ruv::Bytes opened = Image();
    kelvane::DrawWindow* window = OpenDraw(c.view);
    ASSERT_NE(window, nullptr);
    const kelvane::PaintTarget target = window->Target();
    const picture::IndexedPicture before = Stored(target);
    PickColour(c.colour);
    Stroke(path);

    picture::IndexedPicture expected = before;
    for (int x = 2; x <= 9; ++x) expected.Set(x, 3, static_cast<std::uint8_t>(c.colour));
    for (int y = 3; y <= 9; ++y) expected.Set(9, y, static_cast<std::uint8_t>(c.colour));
    EXPECT_EQ(Stored(target), expected);
    EXPECT_EQ(Editor()->Picture(), expected);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U(c.undoName));
    EXPECT_TRUE(Form().Doc().Modified());
    // The page's own view shows the stroke too.
    const picture::RgbCanvas shown = Shown(Find<QLabel>(c.view));
    EXPECT_EQ(shown.Get(9, 9), kelvane::TargetPalette(target)[static_cast<std::size_t>(c.colour)]);

    // The main window's Undo key works in the Draw window too.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(Editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Image(), opened);
    EXPECT_EQ(Editor()->Picture(), before);
    EXPECT_FALSE(Form().Doc().Modified());
    Redo();
    EXPECT_EQ(Stored(target), expected);
    EXPECT_EQ(Editor()->Picture(), expected);
    EXPECT_TRUE(prompts_.boxes.empty());
  }
}

TEST_F(DrawTest, ShapeToolsDrawTheirShapeOnceTheStrokeEnds) {
  struct Case {
    const char* name;
    const char* tool;
    std::vector<PixelPoint> path;  // a detour before the end: its preview must go
    std::function<void(picture::IndexedPicture&)> expected;
  };
  const Case cases[] = {
      {"line", "KeyDrawLine", {{1, 1}, {30, 20}, {10, 4}},
       [](picture::IndexedPicture& p) { picture::DrawLine(p, {1, 1}, {10, 4}, 11); }},
      {"rectangle", "KeyDrawRectangle", {{12, 9}, {2, 30}, {3, 2}},
       [](picture::IndexedPicture& p) { picture::DrawRectangle(p, {3, 2}, {12, 9}, 11, false); }},
      {"pencil", "KeyDrawPencil", {{0, 0}, {3, 0}, {3, 3}},
       [](picture::IndexedPicture& p) {
         picture::DrawLine(p, {0, 0}, {3, 0}, 11);
         picture::DrawLine(p, {3, 0}, {3, 3}, 11);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.reset();
    OpenImage(GameWithFrames());
    OpenDraw("ImageBack");
    const picture::IndexedPicture before = Stored({kelvane::PaintTarget::Kind::Background, {}, 0});
    PickTool(c.tool);
    PickColour(11);
    Stroke(c.path);
    picture::IndexedPicture expected = before;
    c.expected(expected);
    EXPECT_EQ(Stored({kelvane::PaintTarget::Kind::Background, {}, 0}), expected);
    EXPECT_EQ(Steps(), 1u);
  }
}

TEST_F(DrawTest, FloodFillStopsAtItsBorderAcrossTileEdges) {
  // White background with a black frame around the area x 5..12, y 6..9: it
  // spans two tiles across and two tiles down.
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) {
      const bool border = (x == 4 || x == 13) && y >= 5 && y <= 10 ? true : (y == 5 || y == 10) && x >= 4 && x <= 13;
      editor_test::SetPixel4(image, ruv::kOffsetGameBackground, kBackW, x, y, border ? 1 : 14);
    }
  OpenImage(image);
  OpenDraw("ImageBack");
  PickTool("KeyDrawFill");
  PickColour(5);
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({7, 7}));  // in the top-left tile
  for (int y = 0; y < kBackH; ++y)
    for (int x = 0; x < kBackW; ++x) {
      const int was = Pixel4(image, ruv::kOffsetGameBackground, kBackW, x, y);
      const bool inside = x >= 5 && x <= 12 && y >= 6 && y <= 9;
      ASSERT_EQ(Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, x, y), inside ? 5 : was) << x << "," << y;
    }
  EXPECT_EQ(Steps(), 1u);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Draw Background"));

  // Outside the frame, the fill reaches everything else, to every edge.
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({191, 0}));
  EXPECT_EQ(Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, 0, 127), 5);
  EXPECT_EQ(Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, 191, 127), 5);
  EXPECT_EQ(Pixel4(Image(), ruv::kOffsetGameBackground, kBackW, 4, 5), 1);
  EXPECT_EQ(Steps(), 2u);
  // Filling with the colour already there is no step at all.
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({0, 0}));
  EXPECT_EQ(Steps(), 2u);
}

TEST_F(DrawTest, EyedropperAndRightClickPickTheColourUnderTheCursor) {
  OpenImage(GameWithFrames());
  OpenDraw("ImageBack");
  const ruv::Bytes before = Image();
  PickTool("KeyDrawPicker");
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({4, 2}));
  EXPECT_EQ(Editor()->Colour(), BackgroundPattern(4, 2));
  EXPECT_TRUE(InDraw<QToolButton>(("Swatch" + std::to_string(BackgroundPattern(4, 2))).c_str())->isChecked());
  PickTool("KeyDrawPencil");
  QTest::mouseClick(Editor(), Qt::RightButton, Qt::NoModifier, At({30, 7}));
  EXPECT_EQ(Editor()->Colour(), BackgroundPattern(30, 7));
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(Steps(), 0u);
}

// The teal a background never holds: picked up, the pen takes its nearest
// colour, so a stroke can't store it.
TEST_F(DrawTest, EyedropperOnABackgroundNeverPicksTheTeal) {
  ruv::Bytes game = GameWithFrames();
  for (std::size_t i = 0; i < 32; ++i) game[ruv::kOffsetGameBackground + i] = 0x00;  // a foreign record's teal
  ruv::SealRecord(game, ruv::kTypeGame);
  OpenImage(game);
  OpenDraw("ImageBack");
  QTest::mouseClick(Editor(), Qt::RightButton, Qt::NoModifier, At({0, 0}));
  EXPECT_EQ(Editor()->Colour(), picture::BackgroundIndex(0));
  EXPECT_NE(Editor()->Colour(), picture::kIndexTransparent);
  PickTool("KeyDrawPencil");
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({50, 50}));
  picture::IndexedPicture stored;
  ASSERT_EQ(picture::ReadBackgroundIndices(Image(), stored), picture::PictureStatus::Ok);
  EXPECT_EQ(stored.Get(50, 50), picture::BackgroundIndex(0));
}

TEST_F(DrawTest, DrawnPixelsGiveTheBytesTheirBitmapImports) {
  OpenImage(GameWithFrames(), "a.ruv");
  OpenDraw("ImageBack");
  PickColour(3);
  Stroke({{0, 0}, {40, 17}, {40, 60}});
  PickTool("KeyDrawRectangle");
  PickColour(12);
  Stroke({{50, 50}, {90, 100}});
  PickTool("KeyDrawFill");
  PickColour(7);
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({60, 60}));
  const ruv::Bytes drawn = Image();
  const auto bitmap = dir_ / "drawn.bmp";
  prompts_.saveNames.push_back(Q(bitmap));
  PaintCommand("ImageBack", "KeyPaintSave");

  prompts_.answers.push_back(QMessageBox::No);  // drop the drawing
  OpenImage(GameWithFrames(), "b.ruv");
  prompts_.openNames.push_back(Q(bitmap));
  PaintCommand("ImageBack", "KeyPaintLoad");
  for (std::size_t i = ruv::kOffsetGameBackground; i < ruv::kOffsetGameBackground + ruv::kGameBackgroundSize; ++i)
    ASSERT_EQ(Image()[i], drawn[i]) << i;
}

// ---- The window's parts ----------------------------------------------------------

TEST_F(DrawTest, SwatchBarOffersExactlyTheTargetsColours) {
  struct Case {
    const char* name;
    int type;
    const char* view;
    int select;
    std::vector<int> swatches;
  };
  const Case cases[] = {
      {"background: 1 to 14", ruv::kTypeGame, "ImageBack", -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"frame: transparent, then 1 to 14", ruv::kTypeGame, "ImageObj", kKoma2,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"panel: black and white", ruv::kTypeManga, "ImageManga3", -1, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.reset();
    OpenImage(c.type == ruv::kTypeGame ? GameWithFrames() : MakeValidRecord(c.type));
    if (c.select >= 0) SelectNode(c.select);
    OpenDraw(c.view);
    std::vector<int> shown;
    for (QToolButton* button : Form().Drawing()->findChildren<QToolButton*>()) {
      const QString name = button->objectName();
      if (name.startsWith(QStringLiteral("Swatch"))) shown.push_back(name.mid(6).toInt());
    }
    EXPECT_EQ(shown, c.swatches);
  }
}

TEST_F(DrawTest, ZoomFollowsTheWheelAndTheKeysFromOneToSixteen) {
  OpenImage(GameWithFrames());
  OpenDraw("ImageBack");
  kelvane::PixelEditor* editor = Editor();
  const auto wheel = [editor](int delta) {
    QWheelEvent event(QPointF(10, 10), editor->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &event);
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    int zoom;
  };
  const Step steps[] = {
      {"wheel up", [&] { wheel(120); }, 16},
      {"wheel up past the top", [&] { wheel(120); }, 16},
      {"minus key", [&] { QTest::keyClick(editor, Qt::Key_Minus); }, 8},
      {"wheel down two notches", [&] { wheel(-240); }, 2},
      {"wheel down past the bottom", [&] { wheel(-480); }, 1},
      {"plus key", [&] { QTest::keyClick(editor, Qt::Key_Plus); }, 2},
      {"zoom in action", [&] { InDraw<QAction>("KeyDrawZoomIn")->trigger(); }, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(editor->Zoom(), s.zoom);
    EXPECT_EQ(editor->size(), QSize(kBackW * s.zoom, kBackH * s.zoom));
    EXPECT_EQ(InDraw<QLabel>("DrawZoom")->text(), QStringLiteral("%1x").arg(s.zoom));
  }
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(DrawTest, StatusBarNamesThePixelAndItsColourIndex) {
  OpenImage(GameWithFrames());
  SelectNode(kKoma2);
  OpenDraw("ImageObj");
  auto* status = InDraw<QLabel>("DrawStatus");
  struct Case {
    PixelPoint at;
    const char* text;
  };
  const Case cases[] = {{{3, 4}, "x 3, y 4: colour 2"}, {{12, 15}, "x 12, y 15: colour 0 (transparent)"}};
  for (const Case& c : cases) {
    QTest::mouseMove(Editor(), At(c.at));
    EXPECT_EQ(status->text(), U(c.text));
  }
  QTest::mouseMove(Editor(), QPoint(16 * kZoom + 3, 5));
  EXPECT_EQ(status->text(), QString());
}

TEST_F(DrawTest, OnionSkinShowsThePreviousFrameOfTheAnimation) {
  OpenImage(GameWithFrames());
  SelectNode(kKoma2);
  kelvane::DrawWindow* window = OpenDraw("ImageObj");
  auto* onion = InDraw<QAction>("KeyDrawOnion");
  EXPECT_TRUE(onion->isEnabled());
  EXPECT_FALSE(Editor()->HasOnionSkin());
  onion->setChecked(true);
  EXPECT_TRUE(Editor()->HasOnionSkin());
  // The tree's next pick is followed; a one-frame animation has no previous frame.
  SelectNode(kAnime2 + 1);
  EXPECT_EQ(window->Target().frame, (picture::FrameAddress{0, 1, 0}));
  EXPECT_FALSE(onion->isEnabled());
  EXPECT_FALSE(Editor()->HasOnionSkin());
  SelectNode(kKoma1);
  EXPECT_TRUE(Editor()->HasOnionSkin());  // frame 0 loops back to the last
  EXPECT_EQ(Steps(), 0u);
}

// The onion skin shows through the drawing's transparent pixels only: the
// frame's own colours stay exactly the palette's.
TEST_F(DrawTest, OnionSkinLiesUnderTheDrawingAndKeepsItsColours) {
  OpenImage(GameWithFrames());
  SelectNode(kKoma2);  // left half colour 2, right half transparent; Koma1 before it
  OpenDraw("ImageObj");
  const auto screenAt = [this](PixelPoint p) {
    return QColor(Editor()->grab().toImage().pixel(At(p)));
  };
  const PixelPoint drawn{3, 3};
  const PixelPoint clear{13, 3};  // Koma1 holds colour 1 there
  const QColor plainClear = screenAt(clear);
  const picture::Rgb two = picture::PaintPalette[2];
  ASSERT_EQ(screenAt(drawn), QColor(two.r, two.g, two.b));

  InDraw<QAction>("KeyDrawOnion")->setChecked(true);
  EXPECT_EQ(screenAt(drawn), QColor(two.r, two.g, two.b)) << "the drawing is not tinted";
  const QColor faint = screenAt(clear);
  EXPECT_NE(faint, plainClear) << "the previous frame shows where the drawing is transparent";
  InDraw<QSpinBox>("SpinOnionOpacity")->setValue(90);
  EXPECT_NE(screenAt(clear), faint) << "the opacity setting tells";
  EXPECT_EQ(screenAt(drawn), QColor(two.r, two.g, two.b));
  for (int which = 0; which < 3; ++which) {
    InDraw<QComboBox>("ComboOnionFrames")->setCurrentIndex(which);
    EXPECT_TRUE(Editor()->HasOnionSkin()) << which;  // two frames: the previous one is also the next
  }
  EXPECT_EQ(Steps(), 0u);
}

// The status bar names the colour the pixel under the cursor has now: after
// a stroke, without the mouse moving again.
TEST_F(DrawTest, StatusBarFollowsAStrokeUnderAStillCursor) {
  OpenImage(GameWithFrames());
  OpenDraw("ImageBack");
  auto* status = InDraw<QLabel>("DrawStatus");
  PickTool("KeyDrawPencil");
  const int colour = BackgroundPattern(20, 20) % 14 + 1;  // another colour than the pixel's
  PickColour(colour);
  QTest::mouseMove(Editor(), At({20, 20}));
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({20, 20}));
  EXPECT_EQ(status->text(), QStringLiteral("x 20, y 20: colour %1").arg(colour));
}

// Esc while a line or rectangle is being drawn takes it back: nothing is
// stored and the picture is as the stroke found it.
TEST_F(DrawTest, EscCancelsAShapeBeingDrawn) {
  OpenImage(GameWithFrames());
  OpenDraw("ImageBack");
  const picture::IndexedPicture before = Editor()->Picture();
  for (const char* tool : {"KeyDrawLine", "KeyDrawRectangle", "KeyDrawPencil"}) {
    SCOPED_TRACE(tool);
    PickTool(tool);
    PickColour(3);
    Editor()->setFocus();
    QTest::mousePress(Editor(), Qt::LeftButton, Qt::NoModifier, At({2, 2}));
    QTest::mouseMove(Editor(), At({30, 20}));
    ASSERT_NE(Editor()->Picture(), before);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Editor()->Picture(), before);
    QTest::mouseRelease(Editor(), Qt::LeftButton, Qt::NoModifier, At({30, 20}));
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(Editor()->Picture(), before);
  }
}

// Ctrl+S and Ctrl+O act in the Draw window as in the main window.
TEST_F(DrawTest, SaveAndOpenKeysWorkInTheDrawWindow) {
  OpenImage(GameWithFrames());
  kelvane::DrawWindow* window = OpenDraw("ImageBack");
  PickTool("KeyDrawPencil");
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, At({1, 1}));
  ASSERT_TRUE(Form().Doc().Modified());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  prompts_.answers.push_back(QMessageBox::Yes);  // overwrite? (a record no tool of this suite wrote)
  QTest::keyClick(Editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(Form().Doc().Modified());
  prompts_.openNames.push_back(std::nullopt);  // the open dialog, cancelled
  QTest::keyClick(Editor(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(prompts_.openDialogs.size(), 2u);  // the first opened the record
}

// Each kind of picture keeps its own pen: the frame's transparent 0 never
// turns into a panel's white.
TEST_F(DrawTest, EachKindOfPictureKeepsItsOwnPen) {
  OpenImage(GameWithFrames());
  SelectNode(kKoma1);
  OpenDraw("ImageObj");
  PickColour(picture::kIndexTransparent);
  OpenImage(MakeValidRecord(ruv::kTypeManga), "panels.ruv");
  OpenDraw("ImageManga1");
  EXPECT_EQ(Editor()->Colour(), picture::kPanelBlack) << "a panel's own first pen, not index 0 (white)";
  PickColour(picture::kPanelWhite);
  OpenImage(GameWithFrames());
  SelectNode(kKoma1);
  OpenDraw("ImageObj");
  EXPECT_EQ(Editor()->Colour(), picture::kIndexTransparent) << "the frame's pen as it was left";
  PickColour(5);
  OpenDraw("ImageBack");
  EXPECT_EQ(Editor()->Colour(), 5) << "the background shares the frame's colours";
  OpenImage(MakeValidRecord(ruv::kTypeManga), "panels.ruv");
  OpenDraw("ImageManga2");
  EXPECT_EQ(Editor()->Colour(), picture::kPanelWhite);
}

// ---- History -------------------------------------------------------------------

TEST_F(DrawTest, EveryStrokeAndClearIsInTheHistory) {
  OpenImage(GameWithFrames());
  const ruv::Bytes opened = Image();
  OpenDraw("ImageBack");
  std::vector<ruv::Bytes> states{opened};
  for (int i = 0; i < 12; ++i) {
    PickColour(1 + i % 14);
    Stroke({{i * 3, 0}, {i * 3 + 20, 5 + i}, {i, 100}});
    ASSERT_NE(Image(), states.back());
    states.push_back(Image());
  }
  PaintCommand("ImageBack", "KeyPaintClear");
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Clear Background"));
  EXPECT_EQ(Editor()->Picture(), picture::IndexedPicture(kBackW, kBackH, picture::kIndexWhite));
  states.push_back(Image());
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    Undo();
    ASSERT_EQ(Image(), states[i - 1]) << "step " << i;
  }
  EXPECT_EQ(Editor()->Picture(), Stored({kelvane::PaintTarget::Kind::Background, {}, 0}));
  EXPECT_FALSE(Find<QAction>("KeyUndo")->isEnabled());
  EXPECT_FALSE(Form().Doc().Modified());
}

TEST_F(DrawTest, UndoThatRemovesTheFrameLeavesNothingToDrawOn) {
  OpenImage(GameWithFrames());
  SelectNode(kKoma1);
  OpenDraw("ImageObj");
  PickColour(4);
  Stroke({{1, 1}, {5, 1}});
  ASSERT_EQ(Steps(), 1u);
  // Opening another record where the frame does not exist.
  prompts_.answers.push_back(QMessageBox::No);
  OpenImage(MakeValidRecord(ruv::kTypeGame), "empty.ruv");
  EXPECT_EQ(Editor()->Picture().width, 0);
  EXPECT_EQ(InDraw<QLabel>("DrawStatus")->text(), U("Nothing to draw on"));
  QTest::mouseClick(Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(Steps(), 0u);
  // A Manga has no Game pictures: the window goes.
  OpenImage(MakeValidRecord(ruv::kTypeManga), "manga.ruv");
  EXPECT_FALSE(Form().Drawing()->isVisible());
}

// ---- Animation preview -------------------------------------------------------------

TEST_F(DrawTest, PreviewPlaysTheSelectedAnimationInOrderAndLoops) {
  OpenImage(GameWithFrames());
  auto* preview = Find<kelvane::AnimationPreview>("AnimationPreview");
  struct Case {
    const char* name;
    int select;
    int frames;
  };
  const Case cases[] = {{"object: its start animation", kObj1, 2}, {"animation", kAnime1, 2},
                        {"frame: its animation", kKoma2, 2},       {"one-frame animation", kAnime2, 1},
                        {"root", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectNode(c.select);
    EXPECT_EQ(preview->FrameCount(), c.frames);
  }
  SelectNode(kAnime1);
  auto* view = Find<QLabel>("ImageAnimation");
  const auto frameShown = [&](int cell) {
    picture::RgbCanvas drawn;
    picture::RenderFramePicture(Image(), {0, 0, cell}, drawn);
    return editor_test::SameCanvas(Shown(view), drawn);
  };
  EXPECT_EQ(preview->CurrentFrame(), 0);
  EXPECT_TRUE(frameShown(0));
  preview->Step();
  EXPECT_EQ(preview->CurrentFrame(), 1);
  EXPECT_TRUE(frameShown(1));
  EXPECT_EQ(Find<QLabel>("LabelAnimationFrame")->text(), U("2 / 2"));
  preview->Step();
  EXPECT_EQ(preview->CurrentFrame(), 0);

  preview->SetFps(12);
  QTest::mouseClick(Find<QPushButton>("ButtonAnimationPlay"), Qt::LeftButton);
  EXPECT_TRUE(preview->IsPlaying());
  EXPECT_EQ(preview->Fps(), 12);
  EXPECT_EQ(Find<QPushButton>("ButtonAnimationPlay")->text(), U("Stop"));
  // A drawn frame shows in the preview at once.
  SelectNode(kKoma1);
  OpenDraw("ImageObj");
  PickColour(11);
  Stroke({{0, 0}, {15, 0}});
  preview->SetPlaying(false);
  EXPECT_TRUE(frameShown(preview->CurrentFrame()));
  SelectNode(0);
  EXPECT_FALSE(preview->IsPlaying());
}

}  // namespace
