// The window made larger: each page grows, pictures by whole factors with
// square pixels, the piano roll to fill its page, and every click still lands
// on the picture, panel or cell under it. Keys reach only the pages the open
// record shows, and the picture views answer the keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <set>

#include "Form1.h"
#include "MusicPage.h"
#include "PaintTestSupport.h"
#include "editing/PageScale.h"
#include "mml/Compiler.h"
#include "mml/MusicRecord.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::FillFrame;
using editor_test::SetAnimation;
using editor_test::SetObject;
using testing_support::MakeValidRecord;

// The client-area size the window opens at, which is also its minimum.
constexpr QSize kDefaultClient(410, 305);
// The client area of a maximised window on a 1600 x 900 screen.
constexpr QSize kLargeClient(1600, 860);

// A Game with a striped background and one 16 x 16 frame.
ruv::Bytes StripedGame() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i)
    image[ruv::kOffsetGameBackground + i] = static_cast<std::uint8_t>(0x12 + 0x11 * (i % 5));
  SetObject(image, 0, 0, "one");
  SetAnimation(image, 0, 0, {0});
  FillFrame(image, 0, 16, [](int x, int y) { return 1 + (x + 2 * y) % 13; });
  // The record is sealed again after the edits so it still opens.
  ruv::SealRecord(image, ruv::kTypeGame);
  return image;
}

// Every panel is flagged and gets 0x5A in every third byte, so all four panels show something.
ruv::Bytes DottedManga() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    image[ruv::kOffsetMangaPanelFlags + k] = 1;
    for (std::size_t i = 0; i < ruv::kMangaPanelSize; i += 3) image[ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * k + i] = 0x5A;
  }
  ruv::SealRecord(image, ruv::kTypeManga);
  return image;
}

ruv::Bytes Song() {
  mml::MmlReader reader("t120 c4 d4 e4 f4");
  auto score = std::make_unique<mml::Score>();
  // The four-note score must read without error before it is built into a music record.
  EXPECT_EQ(mml::ReadScore(reader, *score), mml::MmlStatus::Ok);
  return mml::BuildMusicRecord(*score, "song.mml");
}

class WindowGrowsTest : public EditorFormTest {
 protected:
  void Open(const ruv::Bytes& record, const char* page) {
    MakeForm();
    OpenThroughMenu(WriteRecord("grow.ruv", record));
    ASSERT_TRUE(DocumentOpen());
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>(page));
  }

  void GrowClientTo(QSize client) {
    // frame is the window size minus the client size. For a 430 x 350 window around a 410 x 305
    // client it is 20 x 45, and client plus frame gives the window size to set.
    const QSize frame = Form().size() - Find<QWidget>("ClientArea")->size();
    Form().resize(client + frame);
    // processEvents lets the layout run before the client size is read back.
    QApplication::processEvents();
    ASSERT_EQ(Find<QWidget>("ClientArea")->size(), client);
  }

  // What view shows on screen, pixel for pixel.
  QImage OnScreen(const char* view) { return Find<QWidget>(view)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The bitmap view holds, before any stretching.
  QImage Bitmap(const char* view) { return Find<QLabel>(view)->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

  // Every screen pixel of view is the bitmap pixel under it at scale k.
  void ExpectSquarePixels(const char* view, int k) {
    const QImage screen = OnScreen(view);
    const QImage bitmap = Bitmap(view);
    // The screen image must be exactly the bitmap's size times k.
    ASSERT_EQ(screen.size(), bitmap.size() * k) << view;
    int wrong = 0;
    // Every third pixel in each direction is sampled. At k = 3, screen pixel (7, 5) must equal
    // bitmap pixel (2, 1).
    for (int y = 0; y < screen.height(); y += 3)
      for (int x = 0; x < screen.width(); x += 3) wrong += screen.pixel(x, y) != bitmap.pixel(x / k, y / k);
    EXPECT_EQ(wrong, 0) << view << " at " << k << "x";
  }

  // A press at a point of view, inside its bottom-right picture pixel.
  void PressBottomRight(const char* view) {
    QWidget* widget = Find<QWidget>(view);
    // The last screen pixel lies inside the bitmap's bottom-right pixel at any whole scale.
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, QPoint(widget->width() - 1, widget->height() - 1));
  }
};

TEST_F(WindowGrowsTest, OpensAtTheDefaultSizeAndMayGrowButNotShrink) {
  MakeForm();
  EXPECT_EQ(Find<QWidget>("ClientArea")->size(), kDefaultClient);
  EXPECT_TRUE(Form().windowFlags() & Qt::WindowMaximizeButtonHint);
  // A maximum above the current width lets the window grow, and the default minimum client size
  // keeps it from shrinking.
  EXPECT_GT(Form().maximumWidth(), Form().width());
  EXPECT_EQ(Find<QWidget>("ClientArea")->minimumSize(), kDefaultClient);

  // Maximised on whatever screen the platform has, a Game's pictures grow.
  OpenThroughMenu(WriteRecord("max.ruv", StripedGame()));
  Form().showMaximized();
  QApplication::processEvents();
  const QSize client = Find<QWidget>("ClientArea")->size();
  // GamePictureScale takes the extra width and height beyond the default client size and gives the
  // whole factor the 192 x 128 background is drawn at.
  const int k = kelvane::GamePictureScale(client.width() - kDefaultClient.width(), client.height() - kDefaultClient.height());
  EXPECT_GT(client.width(), kDefaultClient.width());
  EXPECT_EQ(Find<QWidget>("ImageBack")->size(), QSize(192 * k, 128 * k));
  Form().showNormal();
}

TEST_F(WindowGrowsTest, GamePicturesScaleByWholeFactorsAndPressesFindThem) {
  Open(StripedGame(), "TabPaintGame");
  Find<QTreeWidget>("TreeViewObj")->setCurrentItem(Find<QTreeWidget>("TreeViewObj")->topLevelItem(0)->child(0));
  ExpectSquarePixels("ImageBack", 1);
  GrowClientTo(kLargeClient);
  // At 1600 x 860 the factor is 3: 576 x 384 for the background and 192 x 192 for the object view.
  EXPECT_EQ(Find<QWidget>("ImageBack")->size(), QSize(192 * 3, 128 * 3));
  EXPECT_EQ(Find<QWidget>("ImageObj")->size(), QSize(64 * 3, 64 * 3));
  EXPECT_GT(Find<QWidget>("TreeViewObj")->height(), 265 + 500);
  ExpectSquarePixels("ImageBack", 3);
  // The 16 x 16 frame fills the 192 x 192 view, 12 screen pixels a pixel.
  const QImage frame = OnScreen("ImageObj");
  const QImage bitmap = Bitmap("ImageObj");
  for (int y = 0; y < 192; y += 5)
    for (int x = 0; x < 192; x += 5) ASSERT_EQ(frame.pixel(x, y), bitmap.pixel(x / 12, y / 12)) << x << "," << y;

  PressBottomRight("ImageBack");
  EXPECT_EQ(Form().ResolvedPaintTarget().kind, kelvane::PaintTarget::Kind::Background);
  PressBottomRight("ImageObj");
  EXPECT_EQ(Form().ResolvedPaintTarget(), (kelvane::PaintTarget{kelvane::PaintTarget::Kind::Frame, {0, 0, 0}, 0}));
  Find<QMenu>("PopupMenuPaint")->close();

  // Back to the default size, back to the designed layout.
  GrowClientTo(kDefaultClient);
  // Back at the default size, the panel and tree return to their designed geometry.
  EXPECT_EQ(Find<QWidget>("PanelImageObj")->geometry(), QRect(200, 200, 66, 66));
  EXPECT_EQ(Find<QWidget>("TreeViewObj")->geometry(), QRect(5, 5, 190, 265));
}

TEST_F(WindowGrowsTest, MangaPanelsStayTwoByTwoAndEachPressFindsItsPanel) {
  Open(DottedManga(), "TabPaintManga");
  GrowClientTo(kLargeClient);
  for (int k = 0; k < 4; ++k) {
    // Names ImageManga0 to ImageManga3, one for each loop index.
    const QByteArray view = QStringLiteral("ImageManga%1").arg(k).toLatin1();
    SCOPED_TRACE(view.constData());
    EXPECT_EQ(Find<QWidget>(view.constData())->size(), QSize(192 * 3, 128 * 3));
    ExpectSquarePixels(view.constData(), 3);
    PressBottomRight(view.constData());
    // A panel target carries the panel index in its last field and an empty middle field.
    EXPECT_EQ(Form().ResolvedPaintTarget(), (kelvane::PaintTarget{kelvane::PaintTarget::Kind::Panel, {}, k}));
    Find<QMenu>("PopupMenuPaint")->close();
  }
  const QRect first = Find<QWidget>("PanelManga0")->geometry();
  const QRect last = Find<QWidget>("PanelManga3")->geometry();
  // Panel 3 sits diagonally past panel 0's bottom-right corner, so the panels keep their 2 x 2
  // grid when they grow.
  EXPECT_EQ(last.topLeft(), first.bottomRight() + QPoint(6, 6));
  EXPECT_LE(last.bottom(), Find<QWidget>("TabPaintManga")->height());
}

TEST_F(WindowGrowsTest, ThePianoRollFillsItsPageAndClicksLandOnTheirCell) {
  Open(Song(), "TabMusicRoll");
  auto* page = Form().findChild<kelvane::MusicPage*>("MusicPage");
  kelvane::PianoRoll* roll = page->Roll();
  // At the default size a unit is 5 pixels wide and a row 7 pixels high.
  EXPECT_EQ(roll->Geometry().unitWidth, 5);
  EXPECT_EQ(roll->Geometry().rowHeight, 7);
  GrowClientTo(kLargeClient);
  const auto* scroll = Find<QScrollArea>("MusicScroll");
  // All 24 bars in view, rows of at least 12 pixels.
  EXPECT_LE(roll->width(), scroll->viewport()->width());
  EXPECT_GE(roll->Geometry().rowHeight, 12);
  EXPECT_LE(scroll->geometry().bottom(), page->height());

  const kelvane::RollGeometry& g = roll->Geometry();
  // Each click hits the bottom-right pixel of its cell. The byte at that unit of track 0 must then
  // hold the cell's pitch.
  for (const kelvane::RollCell cell : {kelvane::RollCell{700, 3}, kelvane::RollCell{301, 20}}) {
    QTest::mouseClick(roll, Qt::LeftButton, Qt::NoModifier,
                      QPoint(g.UnitX(cell.unit) + g.unitWidth - 1, g.PitchY(cell.pitch) + g.rowHeight - 1));
    EXPECT_EQ(Image()[ruv::UnitOffset(0, cell.unit)], cell.pitch);
  }
}

// Ctrl+Tab, Ctrl+PgDn and the tab bar's arrows visit only the open record's
// pages, however many records were open before.
TEST_F(WindowGrowsTest, KeysReachOnlyThePagesOfTheOpenRecord) {
  MakeForm();
  auto* pages = Find<QTabWidget>("PageControl1");
  struct Case {
    const char* name;
    ruv::Bytes record;
    std::vector<const char*> shown;
  };
  // Each record type shows two pages, and every key route must reach those two and no other.
  const Case cases[] = {
      {"Game", StripedGame(), {"TabPaintGame", "TabSetting"}},
      {"Record", Song(), {"TabSetting", "TabMusicRoll"}},
      {"Manga", DottedManga(), {"TabPaintManga", "TabSetting"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThroughMenu(WriteRecord("keys.ruv", c.record));
    std::set<QString> reached;
    // Ctrl+Shift+Tab reaches the widget as Ctrl+Shift+Backtab.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}) {
      // Eight presses per key sequence is enough to go round two pages several times.
      for (int press = 0; press < 8; ++press) {
        QTest::keySequence(pages->currentWidget(), keys);
        reached.insert(pages->currentWidget()->objectName());
      }
    }
    QTabBar* bar = pages->tabBar();
    bar->setFocus();
    for (int press = 0; press < 8; ++press) {
      // Four presses right, then four left, on the focused tab bar.
      QTest::keyClick(bar, press < 4 ? Qt::Key_Right : Qt::Key_Left);
      reached.insert(pages->currentWidget()->objectName());
    }
    std::set<QString> expected;
    for (const char* name : c.shown) expected.insert(QString::fromLatin1(name));
    EXPECT_EQ(reached, expected);
  }
}

TEST_F(WindowGrowsTest, PictureViewsOpenTheirPopupFromTheKeyboard) {
  Open(StripedGame(), "TabPaintGame");
  auto* menu = Find<QMenu>("PopupMenuPaint");
  QWidget* view = Find<QWidget>("ImageBack");
  // StrongFocus lets the view take focus, which it needs to receive the keys below.
  EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
  // Both the Menu key and Shift+F10 must open the popup aimed at the background.
  for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT, Qt::Key_F10)}) {
    view->setFocus();
    QTest::keyClick(view, key.key(), key.keyboardModifiers());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(Form().ResolvedPaintTarget().kind, kelvane::PaintTarget::Kind::Background);
    EXPECT_TRUE(Find<QAction>("KeyPaintLoad")->isVisible());
    menu->close();
  }
}

// Space toggles a focused track box; elsewhere on the page it is Play/Stop.
TEST_F(WindowGrowsTest, SpaceTogglesAFocusedTrackBox) {
  Open(Song(), "TabMusicRoll");
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  auto* page = Form().findChild<kelvane::MusicPage*>("MusicPage");
  const auto asked = [&] { return page->IsPlaying() || !prompts_.boxes.empty(); };  // no audio output: a box says so
  auto* box = Find<QCheckBox>("CheckTrack2");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  // Space on the focused box only toggles it and starts nothing.
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(asked());
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->isChecked());

  page->Roll()->setFocus();
  QTest::keyClick(page->Roll(), Qt::Key_Space);
  EXPECT_TRUE(asked()) << "Space elsewhere plays";
  // Playback is stopped so that it does not run on after the test.
  page->Stop();
}

}  // namespace
