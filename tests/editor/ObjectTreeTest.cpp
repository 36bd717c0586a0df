// The object tree of the Game page: its fixed nodes, labels from the record,
// image indices and lazily built icons, what a selection shows in the object
// view, frame import and export through it, and the page layouts.
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTreeWidget>

#include "editing/ObjectTree.h"
#include "editing/PaintTarget.h"
#include "PaintTestSupport.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::PaletteBitmap;
using editor_test::PaletteCanvas;
using editor_test::Q;
using editor_test::SameCanvas;
using editor_test::SetAnimation;
using editor_test::SetObject;
using editor_test::Shown;
using editor_test::U;
using editor_test::WhiteCanvas;
using kelvane::TForm1;
using kelvane::TreeLevel;
using kelvane::TreeNode;
using testing_support::MakeValidRecord;

// ---- Without a window ----------------------------------------------------------

TEST(ObjectTree, AbsoluteIndicesFollowTheTreeOrder) {
  // The table pins the tree's pre-order numbering. The root is 0, and each object spans 21 rows:
  // itself, then four animations of one row plus four frames each. So object i sits at 1 + 21*i,
  // and its animation a sits one row after the object plus 5*a.
  struct Case {
    const char* name;
    TreeNode node;
    int index;
  };
  const Case cases[] = {
      {"root", {TreeLevel::Root, 0, 0, 0}, 0},
      {"Obj1", {TreeLevel::Object, 0, 0, 0}, 1},
      {"Anime1 of Obj1", {TreeLevel::Animation, 0, 0, 0}, 2},
      {"Koma1 of Anime1 of Obj1", {TreeLevel::Frame, 0, 0, 0}, 3},
      {"Anime2 of Obj1", {TreeLevel::Animation, 0, 1, 0}, 7},
      {"Obj2", {TreeLevel::Object, 1, 0, 0}, 22},
      {"Obj15", {TreeLevel::Object, 14, 0, 0}, 295},
      {"Koma4 of Anime4 of Obj15", {TreeLevel::Frame, 14, 3, 3}, 315},
  };
  // Each case is checked both ways: the index from the node, and the node from the index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::AbsoluteIndex(c.node), c.index);
    EXPECT_EQ(kelvane::NodeAt(c.index), c.node);
  }
  // This round trip runs over every index. AbsoluteIndex and NodeAt must stay inverse on 0..315,
  // so a change to one numbering has to be mirrored in the other.
  for (int index = 0; index < kelvane::kTreeNodeCount; ++index) ASSERT_EQ(kelvane::AbsoluteIndex(*kelvane::NodeAt(index)), index);
  // 316 is one root plus 15 objects of 21 rows each.
  EXPECT_EQ(kelvane::kTreeNodeCount, 316);
  // Outside 0..kTreeNodeCount-1, NodeAt gives an empty optional instead of clamping.
  EXPECT_FALSE(kelvane::NodeAt(-1));
  EXPECT_FALSE(kelvane::NodeAt(316));
}

// Image indices here follow object*16 + animation*4 + frame. For example, the second frame of
// object 2's first animation is 2*16 + 1 = 33.
TEST(ObjectTree, NodeRulesGiveIconIndexLabelAndPaintTarget) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  SetObject(image, 2, 1, "dog");                   // usable, 32 x 32
  SetAnimation(image, 2, 0, {10, 14}, "walk");
  SetAnimation(image, 2, 3, {20}, "jump");
  SetAnimation(image, 2, 1, {}, "unused");         // no frames: keeps its initial label
  editor_test::SetStartBytes(image, 2, 0x04, 0x30);  // starts with Anime4
  SetObject(image, 5, 4, "big");                   // size code 4: not usable
  SetAnimation(image, 5, 0, {1});
  struct Case {
    const char* name;
    TreeNode node;
    int imageIndex;
    const char* label;
  };
  // Only nodes whose object is usable and whose frame lies within its animation's frame count get
  // an index. Everything else is -1, and an animation without frames keeps its fixed "AnimeN"
  // label.
  const Case cases[] = {
      {"root", {TreeLevel::Root, 0, 0, 0}, -1, "Objects"},
      {"object: its start animation's first frame", {TreeLevel::Object, 2, 0, 0}, 2 * 16 + 3 * 4, "dog"},
      {"animation with frames", {TreeLevel::Animation, 2, 0, 0}, 2 * 16, "walk"},
      {"second frame", {TreeLevel::Frame, 2, 0, 1}, 2 * 16 + 1, "Koma2"},
      {"frame past the count", {TreeLevel::Frame, 2, 0, 2}, -1, "Koma3"},
      {"animation without frames", {TreeLevel::Animation, 2, 1, 0}, -1, "Anime2"},
      {"unusable object", {TreeLevel::Object, 5, 0, 0}, -1, "Obj6"},
      {"its animation", {TreeLevel::Animation, 5, 0, 0}, -1, "Anime1"},
      {"absent object", {TreeLevel::Object, 0, 0, 0}, -1, "Obj1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::NodeImageIndex(image, c.node), c.imageIndex);
    EXPECT_EQ(kelvane::NodeLabel(image, c.node), c.label);
    // The frame a paint command on the node's object view would act on.
    const std::optional<picture::FrameAddress> shown = kelvane::ShownFrame(image, c.node);
    // ShownFrame exists exactly when the node has an image index, and it encodes back to that same
    // index, so the tree icon and the paint target name one frame.
    EXPECT_EQ(shown.has_value(), c.imageIndex >= 0);
    if (shown) {
      EXPECT_EQ(picture::EncodeImageIndex(*shown), c.imageIndex);
    }
  }
}

// The start animation needs bit 2 of the flag byte set; only then do bits 4 and 5 of the number
// byte pick it. For example, 0xEF gives (0xEF >> 4) & 3 = 2.
TEST(ObjectTree, StartAnimationComesFromBothBitFields) {
  struct Case {
    const char* name;
    std::uint8_t flagByte, numberByte;
    int start;
  };
  const Case cases[] = {
      {"flag clear, number ignored", 0x00, 0x30, 0},
      {"flag set, 0x30", 0x04, 0x30, 3},
      {"flag set, 0x10", 0x04, 0x10, 1},
      {"only bit 2 of the flag byte counts", 0xFB, 0x30, 0},
      {"only bits 4 and 5 of the number byte count", 0xFF, 0xEF, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh record, so bytes set for object 7 by an earlier case can't leak into
    // it.
    ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
    editor_test::SetStartBytes(image, 7, c.flagByte, c.numberByte);
    EXPECT_EQ(kelvane::StartAnimation(image, 7), c.start);
    // Objects 6 and 8 stay at 0, which shows the two bytes are read per object.
    EXPECT_EQ(kelvane::StartAnimation(image, 6), 0);
    EXPECT_EQ(kelvane::StartAnimation(image, 8), 0);
  }
  // An image of only 100 bytes with every bit set still gives animation 0.
  EXPECT_EQ(kelvane::StartAnimation(ruv::Bytes(100, 0xFF), 0), 0);
}

// ---- In the window ---------------------------------------------------------------

class ObjectTreeTest : public EditorFormTest {
 protected:
  // Sealing happens after the caller's edits, so the written file carries them. The form is made
  // only on the first call, so later calls reopen in the same window; the label and reopening
  // tests rely on that.
  void OpenImage(ruv::Bytes image, const char* name = "tree.ruv") {
    ruv::SealRecord(image, ruv::kTypeGame);
    if (!form_) MakeForm();
    OpenThroughMenu(WriteRecord(name, image));
    ASSERT_TRUE(DocumentOpen());
  }

  QTreeWidget* Tree() { return Find<QTreeWidget>("TreeViewObj"); }

  // QTreeWidgetItemIterator walks every item in pre-order, collapsed children included, so the
  // position matches the absolute index. Past the last item it yields null.
  QTreeWidgetItem* Node(int absoluteIndex) {
    QTreeWidgetItemIterator it(Tree());
    for (int i = 0; i < absoluteIndex && *it; ++i) ++it;
    return *it;
  }

  // Reads the image index stored on the item; -1 means it has not been worked out yet, or the node
  // has no picture.
  int ImageIndex(int absoluteIndex) { return Node(absoluteIndex)->data(0, TForm1::kImageIndexRole).toInt(); }

  // Brings the Game page to front and has the tree drawn once.
  void PaintTree() {
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabPaintGame"));
    // grab() paints the tree once. The tests below show that image indices and icons are worked
    // out only for rows painted this way.
    Tree()->grab();
  }

  picture::RgbCanvas IconCanvas(int entry) {
    const QIcon icon = Form().ImageListObjEntry(entry);
    // An entry without an icon gives an empty canvas, which compares unequal to any expected
    // picture.
    if (icon.isNull()) return {};
    return kelvane::ImageToCanvas(icon.pixmap(24, 24).toImage());
  }

  void Select(int absoluteIndex) { Tree()->setCurrentItem(Node(absoluteIndex)); }

  // The object view's Tag holds the absolute index of the node it shows; it is 0 when nothing is
  // selected.
  int ObjTag() { return Find<QLabel>("ImageObj")->property("Tag").toInt(); }
};

TEST_F(ObjectTreeTest, TreeHoldsItsFixedNodesInOrder) {
  // MakeForm alone, with no record open, already builds all 316 fixed rows.
  MakeForm();
  std::vector<std::string> expected{"Objects"};
  for (int i = 1; i <= 15; ++i) {
    expected.push_back("Obj" + std::to_string(i));
    for (int a = 1; a <= 4; ++a) {
      expected.push_back("Anime" + std::to_string(a));
      for (int f = 1; f <= 4; ++f) expected.push_back("Koma" + std::to_string(f));
    }
  }
  std::vector<std::string> labels;
  int position = 0;
  // Each row stores its pre-order position under kAbsoluteIndexRole and starts with image index
  // -1. No label can be edited in place.
  for (QTreeWidgetItemIterator it(Tree()); *it; ++it, ++position) {
    labels.push_back((*it)->text(0).toStdString());
    EXPECT_EQ((*it)->data(0, TForm1::kAbsoluteIndexRole).toInt(), position);
    EXPECT_EQ((*it)->data(0, TForm1::kImageIndexRole).toInt(), -1);
    EXPECT_FALSE((*it)->flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  // The root starts expanded and all fifteen objects start collapsed.
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(root->child(i)->isExpanded());
  EXPECT_EQ(Node(315)->text(0), U("Koma4"));
  // Node 315's grandparent is the fifteenth object, which ties the last index to the last branch.
  EXPECT_EQ(Node(315)->parent()->parent(), root->child(14));
  EXPECT_EQ(Tree()->indentation(), 27);
  EXPECT_EQ(Tree()->iconSize(), QSize(24, 24));
  EXPECT_FALSE(Tree()->rootIsDecorated());
  // Before any record there are no icons, drawn or not.
  PaintTree();
  // Entries 0..239 are the 15 x 16 frames. Entry 240 is past the end and must also come back null.
  for (int entry = 0; entry < 240; ++entry) EXPECT_TRUE(Form().ImageListObjEntry(entry).isNull()) << entry;
  EXPECT_TRUE(Form().ImageListObjEntry(240).isNull());
}

TEST_F(ObjectTreeTest, PagesAreLaidOutAsDesigned) {
  MakeForm();
  struct Case {
    const char* name;
    QRect geometry;
  };
  // geometry() is relative to each widget's parent; the parents are checked after the loop.
  const Case cases[] = {
      {"TreeViewObj", {5, 5, 190, 265}},      {"PanelImageBack", {200, 5, 194, 130}},
      {"ImageBack", {1, 0, 192, 128}},        {"PanelImageObj", {200, 200, 66, 66}},
      {"ImageObj", {0, 0, 64, 64}},           {"PanelManga0", {5, 5, 194, 130}},
      {"PanelManga1", {204, 5, 194, 130}},    {"PanelManga2", {5, 140, 194, 130}},
      {"PanelManga3", {204, 140, 194, 130}},  {"ImageManga0", {0, 0, 192, 128}},
      {"ImageManga3", {0, 0, 192, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find<QWidget>(c.name)->geometry(), c.geometry);
  }
  EXPECT_EQ(Find<QWidget>("TreeViewObj")->parentWidget(), Find<QWidget>("TabPaintGame"));
  EXPECT_EQ(Find<QWidget>("ImageBack")->parentWidget(), Find<QWidget>("PanelImageBack"));
  EXPECT_EQ(Find<QWidget>("ImageObj")->parentWidget(), Find<QWidget>("PanelImageObj"));
  for (int k = 0; k < 4; ++k) {
    const QByteArray panel = QStringLiteral("PanelManga%1").arg(k).toLatin1();
    const QByteArray view = QStringLiteral("ImageManga%1").arg(k).toLatin1();
    EXPECT_EQ(Find<QWidget>(panel.constData())->parentWidget(), Find<QWidget>("TabPaintManga"));
    EXPECT_EQ(Find<QWidget>(view.constData())->parentWidget(), Find<QWidget>(panel.constData()));
    // Each manga view's Tag is its panel number 0..3. The background view uses -1 and the object
    // view starts at 0.
    EXPECT_EQ(Find<QWidget>(view.constData())->property("Tag").toInt(), k);
    EXPECT_EQ(Find<QFrame>(panel.constData())->frameShadow(), QFrame::Sunken);
  }
  EXPECT_EQ(Find<QWidget>("ImageBack")->property("Tag").toInt(), -1);
  EXPECT_EQ(Find<QWidget>("ImageObj")->property("Tag").toInt(), 0);
  EXPECT_TRUE(Find<QLabel>("ImageObj")->hasScaledContents());
  for (const char* view : {"ImageBack", "ImageObj", "ImageManga0", "ImageManga1", "ImageManga2", "ImageManga3"})
    EXPECT_EQ(Find<QWidget>(view)->cursor().shape(), Qt::PointingHandCursor) << view;
}

TEST_F(ObjectTreeTest, LabelsComeFromTheRecord) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // The Japanese names check that labels reach the tree as the same text that was stored.
  SetObject(image, 0, 1, "ねこ");
  SetAnimation(image, 0, 0, {0, 4}, "あるく");
  SetAnimation(image, 0, 1, {}, "ごみ");      // empty: keeps "Anime2"
  SetAnimation(image, 0, 2, {8}, "");         // frames but no name: empty label
  SetObject(image, 1, 4, "だめ");              // size code 4: unusable
  SetAnimation(image, 1, 0, {0}, "あ");
  SetObject(image, 2, 0, "いない", 0);          // not present
  SetObject(image, 14, 3, "さいご");
  SetAnimation(image, 14, 3, {0}, "おわり");
  OpenImage(image);
  struct Case {
    int node;
    const char* label;
  };
  // Node 12 is Anime3 of Obj1, which has frames but an empty name. Node 17 is Anime4, with nothing
  // set. Node 23 is Anime1 of the unusable Obj2, and node 296 is the frameless Anime1 of Obj15.
  const Case cases[] = {
      {0, "Objects"}, {1, "ねこ"}, {2, "あるく"}, {3, "Koma1"}, {7, "Anime2"}, {12, ""}, {17, "Anime4"},
      {22, "Obj2"}, {23, "Anime1"}, {43, "Obj3"}, {295, "さいご"}, {296, "Anime1"}, {311, "おわり"}, {315, "Koma4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Node(c.node)->text(0), U(c.label)) << c.node;

  // Another record puts the fixed labels back where it has no names.
  OpenImage(MakeValidRecord(ruv::kTypeGame), "empty.ruv");
  // The fixed labels come back, so nothing of the first record's names is cached past the reopen.
  EXPECT_EQ(Node(1)->text(0), U("Obj1"));
  EXPECT_EQ(Node(2)->text(0), U("Anime1"));
  EXPECT_EQ(Node(12)->text(0), U("Anime3"));
  EXPECT_EQ(Node(295)->text(0), U("Obj15"));
}

TEST_F(ObjectTreeTest, ObjectNodeShowsTheFirstFrameOfItsStartAnimation) {
  struct Case {
    const char* name;
    std::uint8_t flagByte, numberByte;
    int imageIndex;
    int colour;
  };
  // Frame cell 1 is filled with colour 5 and cell 2 with colour 8. With the start bit clear the
  // object shows Anime1 (index 0, colour 5). With 0x04/0x30 it shows Anime4 (index 3*4 = 12,
  // colour 8).
  const Case cases[] = {{"start bit clear", 0x00, 0x30, 0, 5}, {"start animation 4", 0x04, 0x30, 12, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
    SetObject(image, 0, 0, "a");
    SetAnimation(image, 0, 0, {1});
    SetAnimation(image, 0, 3, {2});
    editor_test::FillFrame(image, 1, 16, [](int, int) { return 5; });
    editor_test::FillFrame(image, 2, 16, [](int, int) { return 8; });
    editor_test::SetStartBytes(image, 0, c.flagByte, c.numberByte);
    // Dropping the form gives each case a fresh window, so icons and the selection from the
    // previous case can't satisfy this one.
    form_.reset();
    OpenImage(image);
    Select(1);
    EXPECT_EQ(ObjTag(), 1);
    EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(16, 16, [&](int, int) { return c.colour; })));
    PaintTree();
    EXPECT_EQ(ImageIndex(1), c.imageIndex);
    // The 16 x 16 frame sits unscaled at the icon's top-left; the rest of the 24 x 24 icon is
    // palette index 14.
    EXPECT_TRUE(SameCanvas(IconCanvas(c.imageIndex),
                           PaletteCanvas(24, 24, [&](int x, int y) { return x < 16 && y < 16 ? c.colour : 14; })));
  }
}

TEST_F(ObjectTreeTest, NodesWithoutAPictureHaveNoIconAndClearTheView) {
  // Nodes used below: 5 is Koma3 of Obj1's two-frame Anime1, 22 is Obj2, 24 is Koma1 of Obj2's
  // Anime1, and 43 is Obj3.
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  SetObject(image, 0, 0, "ok");
  SetAnimation(image, 0, 0, {0, 0});
  editor_test::FillFrame(image, 0, 16, [](int, int) { return 3; });
  SetObject(image, 1, 4, "big");  // present, size code 4
  SetAnimation(image, 1, 0, {0});
  SetObject(image, 2, 0, "late");  // start animation empty, another one full
  SetAnimation(image, 2, 1, {0});
  // 0x20 makes the empty Anime3 the start animation of Obj3 while Anime2 holds a frame. So the
  // object row has no picture even though one of its animations does.
  editor_test::SetStartBytes(image, 2, 0x04, 0x20);
  OpenImage(image);
  struct Case {
    const char* name;
    int node;
  };
  const Case cases[] = {
      {"frame beyond the frame count", 5},
      {"unusable object", 22},
      {"frame of an unusable object", 24},
      {"object whose start animation is empty", 43},
      {"root", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(4);  // a picture first, so clearing shows
    ASSERT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(16, 16, [](int, int) { return 3; })));
    Select(c.node);
    EXPECT_EQ(ObjTag(), c.node);
    EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), WhiteCanvas(16, 16)));
    // The index handler is called directly, so the row's index is worked out without drawing the
    // tree.
    Form().TreeViewObjGetImageIndex(Node(c.node));
    EXPECT_EQ(ImageIndex(c.node), -1);
  }
  EXPECT_EQ(Node(22)->text(0), U("Obj2"));
  // The other animation of object 3 has its picture.
  Form().TreeViewObjGetImageIndex(Node(43 + 6));
  // 43 + 6 is Anime2 of Obj3, whose entry is 2*16 + 1*4 = 36.
  EXPECT_EQ(ImageIndex(43 + 6), 2 * 16 + 4);
  // No selection at all clears the view and its Tag.
  Select(4);
  Tree()->setCurrentItem(nullptr);
  EXPECT_EQ(ObjTag(), 0);
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), WhiteCanvas(16, 16)));
}

TEST_F(ObjectTreeTest, IconsAreTheFramesAtTwentyFourPixels) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // 16 x 16: a red square on transparent ground.
  SetObject(image, 0, 0, "small");
  SetAnimation(image, 0, 0, {0});
  editor_test::FillFrame(image, 0, 16, [](int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12 ? 5 : 0; });
  // 64 x 64: red left half, blue right half.
  SetObject(image, 1, 3, "large");
  SetAnimation(image, 1, 0, {16});
  editor_test::FillFrame(image, 16, 64, [](int x, int) { return x < 32 ? 5 : 8; });
  OpenImage(image);
  PaintTree();
  ASSERT_EQ(ImageIndex(1), 0);
  ASSERT_EQ(ImageIndex(22), 16);
  // A 16 x 16 frame is placed unscaled, so the square stays at 4..11 and index 0 keeps the canvas
  // default. The 64 x 64 frame is scaled down to 24, so its halves split at column 12.
  picture::RgbCanvas small(24, 24);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) small.Set(x, y, picture::PaintPalette[5]);
  EXPECT_TRUE(SameCanvas(IconCanvas(0), small));
  EXPECT_TRUE(SameCanvas(IconCanvas(16), PaletteCanvas(24, 24, [](int x, int) { return x < 12 ? 5 : 8; })));
  // The tree shows the same icons on its rows.
  EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(Node(22)->icon(0).pixmap(24, 24).toImage()), IconCanvas(16)));
}

TEST_F(ObjectTreeTest, IconsAreBuiltOnlyForNodesTheTreeDraws) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // Every object is 64 x 64, with four four-frame animations on cells 0, 16, 32 and 48; only frame
  // 0's cells get a pattern.
  for (int i = 0; i < 15; ++i) {
    SetObject(image, i, 3, "o");
    for (int a = 0; a < 4; ++a) SetAnimation(image, i, a, {0, 16, 32, 48});
  }
  editor_test::FillFrame(image, 0, 64, [](int x, int y) { return 1 + (x + y) % 14; });
  OpenImage(image);
  // Opened but not drawn: nothing worked out.
  for (int node = 0; node < kelvane::kTreeNodeCount; ++node) ASSERT_EQ(ImageIndex(node), -1) << node;
  for (int entry = 0; entry < 240; ++entry) ASSERT_TRUE(Form().ImageListObjEntry(entry).isNull()) << entry;

  // Drawn: the 15 object rows, each through its first animation's first frame.
  PaintTree();
  int built = 0;
  // Fifteen entries are built, one per object row, because with only the root expanded those are
  // the rows drawn.
  for (int entry = 0; entry < 240; ++entry) built += !Form().ImageListObjEntry(entry).isNull();
  EXPECT_EQ(built, 15);
  for (int i = 0; i < 15; ++i) {
    const int object = 1 + 21 * i;
    EXPECT_EQ(ImageIndex(object), 16 * i);
    // Anime1 and its Koma1 share entry 16*i with the object row, so they come out filled, while
    // rows below them stay -1.
    EXPECT_EQ(ImageIndex(object + 1), 16 * i);  // Anime1
    EXPECT_EQ(ImageIndex(object + 2), 16 * i);  // its Koma1
    EXPECT_EQ(ImageIndex(object + 3), -1);      // its Koma2, hidden
    EXPECT_EQ(ImageIndex(object + 6), -1);      // Anime2, hidden
  }

  // Everything expanded and drawn: only rows on screen (and the few the
  // scroll range is measured with) get icons. A row in the middle gets its
  // own when it is scrolled into view.
  Tree()->expandAll();
  PaintTree();
  built = 0;
  for (int entry = 0; entry < 240; ++entry) built += !Form().ImageListObjEntry(entry).isNull();
  EXPECT_LT(built, 60);
  // 3 is Koma1 of Anime1 of Obj1. Adding 21*7 reaches Obj8, 5*3 reaches Anime4, and 3 more reaches
  // Koma4, whose entry is 16*7 + 4*3 + 3 = 127.
  const int middle = 3 + 21 * 7 + 5 * 3 + 3;  // Koma4 of Anime4 of Obj8
  EXPECT_EQ(ImageIndex(middle), -1);
  Tree()->scrollToItem(Node(middle));
  PaintTree();
  EXPECT_EQ(ImageIndex(middle), 16 * 7 + 4 * 3 + 3);
  Tree()->scrollToItem(Node(315));
  PaintTree();
  // The last row's entry, 14*16 + 3*4 + 3 = 239, is the last of the 240.
  EXPECT_EQ(ImageIndex(315), 239);
  EXPECT_FALSE(Form().ImageListObjEntry(239).isNull());
}

TEST_F(ObjectTreeTest, RootCannotBeCollapsed) {
  MakeForm();
  OpenImage(MakeValidRecord(ruv::kTypeGame));
  PaintTree();
  QTreeWidgetItem* root = Node(0);
  // Collapsing the root is undone whether done in code or with the Left key. TreeViewObjCollapsing
  // answers false for the root and true for the object row below.
  root->setExpanded(false);
  EXPECT_TRUE(root->isExpanded());
  Tree()->setFocus();
  Tree()->setCurrentItem(root);
  QTest::keyClick(Tree(), Qt::Key_Left);
  EXPECT_TRUE(root->isExpanded());
  EXPECT_FALSE(Form().TreeViewObjCollapsing(root));
  // Other nodes collapse as usual.
  QTreeWidgetItem* object = Node(1);
  object->setExpanded(true);
  EXPECT_TRUE(Form().TreeViewObjCollapsing(object));
  object->setExpanded(false);
  EXPECT_FALSE(object->isExpanded());
}

TEST_F(ObjectTreeTest, FrameImportRewritesExactlyItsCells) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  SetObject(image, 0, 0, "a");
  SetAnimation(image, 0, 0, {7});
  // Filling every picture cell with 0x5A makes any stray write outside frame cell 7 show up in the
  // byte comparison below.
  for (std::size_t at = ruv::kOffsetGameCells; at < ruv::kOffsetGameObjects; ++at) image[at] = 0x5A;
  OpenImage(image);
  Select(3);
  PaintTree();
  ASSERT_EQ(ImageIndex(3), 0);
  const ruv::Bytes before = Image();

  // 64 x 64 with every colour, teal included; only its top-left 16 x 16 is kept.
  const auto pattern = [](int x, int y) { return (x + 3 * y) % 15; };
  auto* menu = Find<QMenu>("PopupMenuPaint");
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabPaintGame"));
  // A press on the object view pops up the paint menu, whose Tag records node 3 for the later
  // Load. The menu is hidden so the test can go on.
  QTest::mousePress(Find<QLabel>("ImageObj"), Qt::LeftButton);
  menu->hide();
  EXPECT_EQ(menu->property("Tag").toInt(), 3);
  prompts_.openNames.push_back(Q(dir_ / "frame.bmp"));
  testing_support::WriteFileBytes(dir_ / "frame.bmp", PaletteBitmap(64, 64, pattern));
  Find<QAction>("KeyPaintLoad")->trigger();
  EXPECT_TRUE(prompts_.boxes.empty());

  // One 16 x 16 frame is 128 bytes, 256 four-bit pixels, starting at cell 7; only those bytes may
  // differ.
  const std::size_t cell = picture::CellOffset(7);
  for (std::size_t at = 0; at < Image().size(); ++at) {
    if (at >= cell && at < cell + 128) continue;
    ASSERT_EQ(Image()[at], before[at]) << "offset " << at;
  }
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) wrong += editor_test::Pixel4(Image(), cell, 16, x, y) != pattern(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(Form().Doc().Modified());
  // The view shows the frame opaque at 16 x 16; the icon shows it over white.
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(16, 16, pattern)));
  picture::RgbCanvas icon(24, 24);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (pattern(x, y) != 0) icon.Set(x, y, picture::PaintPalette[static_cast<std::size_t>(pattern(x, y))]);
  EXPECT_TRUE(SameCanvas(IconCanvas(0), icon));
}

TEST_F(ObjectTreeTest, FrameExportIsTheFrameAtItsOwnSize) {
  struct Case {
    const char* name;
    int sizeCode;
    int side;
  };
  // Size codes 0, 2 and 3 give frames of side 16, 48 and 64, and the exported bitmap must keep
  // that side.
  const Case cases[] = {{"16 x 16", 0, 16}, {"48 x 48", 2, 48}, {"64 x 64", 3, 64}};
  const auto pattern = [](int x, int y) { return (x / 2 + y) % 15; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
    SetObject(image, 4, c.sizeCode, "e");
    SetAnimation(image, 4, 1, {0, 20});
    editor_test::FillFrame(image, 20, c.side, pattern);
    OpenImage(image);
    // 3 + 21*4 + 5*1 + 1 = 93, the row whose frame uses cell 20.
    const int node = 3 + 21 * 4 + 5 * 1 + 1;  // Koma2 of Anime2 of Obj5
    Select(node);
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabPaintGame"));
    // A right-button press opens the same paint menu as the left one.
    QTest::mousePress(Find<QLabel>("ImageObj"), Qt::RightButton);
    Find<QMenu>("PopupMenuPaint")->hide();
    const auto out = dir_ / "frame-out.bmp";
    prompts_.saveNames.push_back(Q(out));
    Find<QAction>("KeyPaintSave")->trigger();
    const QImage exported(Q(out), "BMP");
    EXPECT_EQ(exported.size(), QSize(c.side, c.side));
    // Index 0 comes out as the palette's teal.
    EXPECT_TRUE(SameCanvas(kelvane::ImageToCanvas(exported), PaletteCanvas(c.side, c.side, pattern)));
    // Exporting reads the frame only, so the document stays unmodified.
    EXPECT_FALSE(Form().Doc().Modified());
  }
}

TEST_F(ObjectTreeTest, FrameThatRunsPastTheLastCellIsRefused) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  SetObject(image, 0, 3, "edge");
  // Cells hold 128 bytes each, so at side 64 one cell is four rows and six cells make 24 rows.
  // 0x11 sets both pixels of each byte to index 1.
  SetAnimation(image, 0, 0, {250});  // 16 cells from 250: six exist
  for (std::size_t at = picture::CellOffset(250); at < ruv::kOffsetGameObjects; ++at) image[at] = 0x11;
  OpenImage(image);
  Select(3);
  // Only the six existing cells (the top 24 rows) are drawn; the rest is index 0.
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(64, 64, [](int, int y) { return y < 24 ? 1 : 0; })));
  const ruv::Bytes before = Image();
  const auto bitmap = dir_ / "edge.bmp";
  testing_support::WriteFileBytes(bitmap, PaletteBitmap(64, 64, [](int, int) { return 5; }));
  // SetPaintView picks the object view directly instead of going through the popup menu, which
  // leaves the menu's Tag out of this test.
  Form().SetPaintView({kelvane::PictureView::Kind::Object, 0});  // the object view, showing node 3
  prompts_.openNames.push_back(Q(bitmap));
  Find<QAction>("KeyPaintLoad")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, U("The frame does not fit in the picture cells"));
  EXPECT_EQ(prompts_.boxes[0].caption, U("Load"));
  EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Warning);
  // The refusal comes before any write, so every byte is as it was.
  EXPECT_EQ(Image(), before);
  EXPECT_FALSE(Form().Doc().Modified());
}

// A node with no frame to draw on shows the arrow, and the view's tooltip
// says why; a frame that exists keeps the hand.
TEST_F(ObjectTreeTest, AViewWithNothingToDrawSaysWhy) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  SetObject(image, 0, 0, "cat");
  SetAnimation(image, 0, 0, {0, 1}, "walk");
  OpenImage(image);
  auto* view = Find<QLabel>("ImageObj");
  Select(3);  // Koma1
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(view->toolTip().isEmpty());
  Select(5);  // Koma3 of a two-frame animation
  // A frame past the animation's count gets the arrow, and the tooltip names the animation and its
  // frame count.
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(view->toolTip(), U("Koma3 is not used: walk has 2 frames"));
  Select(22);  // Obj2, not in the game
  EXPECT_EQ(view->toolTip(), U("Obj2 is not in this game"));
}

TEST_F(ObjectTreeTest, ReopeningKeepsTheSelectionAndShowsTheNewPicture) {
  // The two records differ only in the object's name and frame 1's colour, so anything still
  // showing colour 5 after reopening is stale.
  const auto record = [](int colour, const char* name) {
    ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
    SetObject(image, 0, 0, name);
    SetAnimation(image, 0, 0, {0, 1});
    editor_test::FillFrame(image, 1, 16, [colour](int, int) { return colour; });
    return image;
  };
  OpenImage(record(5, "first"), "first.ruv");
  Select(4);  // Koma2 of Anime1 of Obj1
  PaintTree();
  Tree()->expandAll();
  PaintTree();
  // Entry 1 is Koma2 of Anime1 of Obj1: 0*16 + 0*4 + 1.
  ASSERT_EQ(ImageIndex(4), 1);
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(16, 16, [](int, int) { return 5; })));

  OpenImage(record(8, "second"), "second.ruv");
  // The selection survives the reopen by absolute index, and the object view is redrawn from the
  // new record.
  EXPECT_EQ(Tree()->currentItem(), Node(4));
  EXPECT_EQ(ObjTag(), 4);
  EXPECT_EQ(Node(1)->text(0), U("second"));
  EXPECT_TRUE(SameCanvas(Shown(Find<QLabel>("ImageObj")), PaletteCanvas(16, 16, [](int, int) { return 8; })));
  // Every icon of the first record is dropped; the expansion stays.
  for (int node = 0; node < kelvane::kTreeNodeCount; ++node) ASSERT_EQ(ImageIndex(node), -1) << node;
  EXPECT_TRUE(Node(2)->isExpanded());
  PaintTree();
  EXPECT_TRUE(SameCanvas(IconCanvas(1), PaletteCanvas(24, 24, [](int x, int y) { return x < 16 && y < 16 ? 8 : 14; })));
}

TEST_F(ObjectTreeTest, TreeDoesNothingForOtherDocuments) {
  MakeForm();
  // No document: the handlers leave everything alone.
  Form().TreeViewObjGetImageIndex(Node(1));
  Form().TreeViewObjChange(Node(1));
  EXPECT_EQ(ObjTag(), 0);
  ruv::Bytes manga = MakeValidRecord(ruv::kTypeManga);
  ruv::SealRecord(manga, ruv::kTypeManga);
  OpenThroughMenu(WriteRecord("m.ruv", manga));
  Form().TreeViewObjChange(Node(3));
  EXPECT_EQ(ObjTag(), 0);
  EXPECT_EQ(Node(1)->text(0), U("Obj1"));
}

}  // namespace
