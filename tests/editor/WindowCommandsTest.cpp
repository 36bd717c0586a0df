// The close question, dropped files, the Open command's question, Exit and
// About.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "PaintTestSupport.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::Q;
using editor_test::TypeText;
using editor_test::U;
using testing_support::MakeValidRecord;
using testing_support::ReadFileBytes;

// OpenChanged leaves a modified document whose file on disk still holds MakeValidRecord's bytes,
// so a test can tell from the file whether a save wrote it.
class WindowCommandsTest : public EditorFormTest {
 protected:
  // Opens an unstamped Game record and edits its title: the state Changed.
  std::filesystem::path OpenChanged() {
    const auto path = WriteRecord("changed.ruv", MakeValidRecord(ruv::kTypeGame));
    MakeForm();
    OpenThroughMenu(path);
    // End puts the cursor after the loaded title, so the "!" makes it "fixture!", the value a
    // later save is checked for.
    QTest::keyClick(Find<QLineEdit>("EditTitle"), Qt::Key_End);  // append to the loaded title
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("!"));
    EXPECT_TRUE(Form().Doc().Modified());
    return path;
  }

  // Drops files on the window at position, as the desktop delivers them.
  void Drop(const std::vector<std::filesystem::path>& files, QPoint position = QPoint(200, 150)) {
    // The mime data sits on the stack and outlives both events, which only point at it.
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& file : files) urls << QUrl::fromLocalFile(Q(file));
    data.setUrls(urls);
    // The enter event must be accepted, as a real drag only reaches the drop when the window takes
    // it.
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form(), &drop);
  }
};

TEST_F(WindowCommandsTest, CloseQuestionDecidesWhetherTheWindowCloses) {
  struct Case {
    const char* name;
    std::vector<QMessageBox::StandardButton> answers;
    bool closes;
    bool written;
    std::vector<std::string> boxes;
  };
  // Each row gives the queued answers, whether close() succeeds, whether the file on disk changes,
  // and the box texts in order.
  const Case cases[] = {
      {"yes then yes to overwrite", {QMessageBox::Yes, QMessageBox::Yes}, true, true,
       {"it has modified. save?", "overwrite?"}},
      {"yes then no to overwrite", {QMessageBox::Yes, QMessageBox::No}, false, false,
       {"it has modified. save?", "overwrite?"}},
      {"no", {QMessageBox::No}, true, false, {"it has modified. save?"}},
      {"cancel", {QMessageBox::Cancel}, false, false, {"it has modified. save?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = OpenChanged();
    prompts_.boxes.clear();
    prompts_.answers.assign(c.answers.begin(), c.answers.end());
    // close() runs the close question, and its result is whether the window closed.
    EXPECT_EQ(Form().close(), c.closes);
    EXPECT_EQ(prompts_.BoxTexts(), c.boxes);
    // In every case the first box is the save question, so its caption, three buttons, icon and
    // default Cancel are checked here.
    const auto& question = prompts_.boxes.front();
    EXPECT_EQ(question.caption, U("modified"));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.icon, QMessageBox::Information);
    EXPECT_EQ(question.defaultButton, QMessageBox::Cancel);
    // The file differs from the opened bytes only when Yes and then Yes to overwrite wrote it.
    EXPECT_EQ(ReadFileBytes(path) != MakeValidRecord(ruv::kTypeGame), c.written);
    // No closes the window and leaves Modified false even though nothing was written.
    EXPECT_EQ(Form().Doc().Modified(), !c.closes);
  }
}

TEST_F(WindowCommandsTest, CleanDocumentClosesWithoutAQuestion) {
  MakeForm();
  OpenThroughMenu(WriteRecord("clean.ruv", MakeValidRecord(ruv::kTypeManga)));
  EXPECT_TRUE(Form().close());
  EXPECT_TRUE(prompts_.boxes.empty());
}

// Exit runs the same close question: Cancel keeps the window visible, No hides it, and each asks
// one box.
TEST_F(WindowCommandsTest, ExitAsksTheCloseQuestion) {
  OpenChanged();
  prompts_.answers.push_back(QMessageBox::Cancel);
  Find<QAction>("KeyExit")->trigger();
  EXPECT_TRUE(Form().isVisible());
  prompts_.answers.push_back(QMessageBox::No);
  Find<QAction>("KeyExit")->trigger();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(prompts_.boxes.size(), 2u);
}

TEST_F(WindowCommandsTest, FailedSaveOnCloseKeepsTheWindowOpen) {
  const auto path = OpenChanged();
  std::filesystem::remove(path);
  // With a folder in the file's place, the write fails after both Yes answers. The error box
  // follows, the window stays open and the document stays modified.
  std::filesystem::create_directory(path);  // the record's file is now a folder
  prompts_.answers = {QMessageBox::Yes, QMessageBox::Yes};
  EXPECT_FALSE(Form().close());
  EXPECT_EQ(prompts_.BoxTexts(),
            (std::vector<std::string>{"it has modified. save?", "overwrite?",
                                      "Can't write \"" + path.string() + "\": Filename refers to a directory"}));
  EXPECT_TRUE(Form().Doc().Modified());
}

TEST_F(WindowCommandsTest, DroppingOneRecordFileOpensIt) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A record is known by its content, whatever its name.
  const Case cases[] = {{"lower case", "drop.ruv"},      {"upper case extension", "DROP.RUV"},
                        {"saved as", "saved.sav"},        {"no extension", "ruv"},
                        {"another extension", "notes.txt"}, {"a picture's name", "picture.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeForm();
    const auto path = WriteRecord(c.file, MakeValidRecord(ruv::kTypeManga));
    Drop({path});
    EXPECT_TRUE(DocumentOpen());
    EXPECT_EQ(Form().FilePath(), Q(path));
    EXPECT_TRUE(prompts_.boxes.empty());
  }
}

TEST_F(WindowCommandsTest, DropsThatAreNotOneRecordFileDoNothing) {
  const auto a = WriteRecord("a.ruv", MakeValidRecord(ruv::kTypeGame));
  const auto b = WriteRecord("b.ruv", MakeValidRecord(ruv::kTypeGame));
  const ruv::Bytes words{'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd', ' ', 'a', 't', ' ', 'a', 'l', 'l'};
  const auto text = WriteRecord("notes.txt", words);
  const auto bitmap = WriteRecord("picture.bmp", ruv::Bytes(10, 0));
  const auto bare = WriteRecord("ruv", words);
  MakeForm();
  // Two records at once are ignored. Neither the text file, the ten zero bytes nor the bare file
  // named ruv holding text is a record, and none of them raises a box.
  Drop({a, b});
  Drop({text});
  Drop({bare});
  Drop({bitmap});
  EXPECT_FALSE(DocumentOpen());
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(WindowCommandsTest, BitmapDroppedOnAPictureViewTargetsThatView) {
  struct Case {
    const char* name;
    int type;
    const char* page;
    const char* view;
    int tag;
    bool imported;  // the object view with nothing selected takes nothing
  };
  const Case cases[] = {
      {"background", ruv::kTypeGame, "TabPaintGame", "ImageBack", -1, true},
      {"object view", ruv::kTypeGame, "TabPaintGame", "ImageObj", 0, false},
      {"manga panel 2", ruv::kTypeManga, "TabPaintManga", "ImageManga2", 2, true},
  };
  // An 8 x 8 bitmap, all palette index 1, with an upper-case extension.
  const auto bitmap = WriteRecord("picture.BMP", editor_test::PaletteBitmap(8, 8, [](int, int) { return 1; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeForm();
    OpenThroughMenu(WriteRecord("paint.ruv", MakeValidRecord(c.type)));
    auto* menu = Find<QMenu>("PopupMenuPaint");
    // 99 is none of the tags the cases expect, so an unchanged 99 shows that the drop set no
    // target.
    menu->setProperty("Tag", 99);
    // Over a text control nothing is targeted.
    Drop({bitmap}, Find<QWidget>("EditTitle")->mapTo(&Form(), QPoint(5, 5)));
    EXPECT_EQ(menu->property("Tag").toInt(), 99);
    Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>(c.page));
    Drop({bitmap}, Find<QWidget>(c.view)->mapTo(&Form(), QPoint(10, 10)));
    EXPECT_EQ(menu->property("Tag").toInt(), c.tag);
    EXPECT_TRUE(prompts_.boxes.empty());
    // Only a drop that imported the bitmap marks the document modified.
    EXPECT_EQ(Form().Doc().Modified(), c.imported);
    // The top-left 8 x 8 of the view turned black.
    EXPECT_EQ(editor_test::Shown(Find<QLabel>(c.view)).Get(7, 7) == picture::kBlack, c.imported);
  }
}

TEST_F(WindowCommandsTest, DropOnAChangedDocumentAsksFirst) {
  const auto path = OpenChanged();
  const auto other = WriteRecord("other.ruv", MakeValidRecord(ruv::kTypeManga));

  // Cancel keeps the changed document and its path and leaves the file unwritten. No then opens
  // the dropped file, still without writing the old one.
  prompts_.answers.push_back(QMessageBox::Cancel);
  Drop({other});
  EXPECT_EQ(Form().FilePath(), Q(path));
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(ReadFileBytes(path), MakeValidRecord(ruv::kTypeGame));
  EXPECT_EQ(prompts_.BoxTexts(), std::vector<std::string>{"it has modified. save?"});

  prompts_.answers.push_back(QMessageBox::No);
  Drop({other});
  EXPECT_EQ(Form().FilePath(), Q(other));
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(ReadFileBytes(path), MakeValidRecord(ruv::kTypeGame));
}

TEST_F(WindowCommandsTest, OpenAsksAboutUnsavedChangesBeforeItsDialog) {
  const auto path = OpenChanged();
  const auto other = WriteRecord("other.ruv", MakeValidRecord(ruv::kTypeRecord));
  prompts_.openDialogs.clear();

  prompts_.answers.push_back(QMessageBox::Cancel);
  Find<QAction>("KeyOpen")->trigger();
  // Cancel to the save question stops before the open dialog is shown.
  EXPECT_TRUE(prompts_.openDialogs.empty());
  EXPECT_TRUE(Form().Doc().Modified());

  // No, then a cancelled dialog: the changes are still in the record and
  // stay marked.
  prompts_.answers.push_back(QMessageBox::No);
  // nullopt makes the queued open dialog return no name, as a cancelled dialog would.
  prompts_.openNames.push_back(std::nullopt);
  Find<QAction>("KeyOpen")->trigger();
  EXPECT_EQ(prompts_.openDialogs.size(), 1u);
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane - changed.ruv <Game> [*]"));

  // Yes saves first, then opens.
  prompts_.answers = {QMessageBox::Yes, QMessageBox::Yes};
  OpenThroughMenu(other);
  EXPECT_EQ(ruv::ReadText(ReadFileBytes(path), ruv::kSlotTitle), "fixture!");
  EXPECT_EQ(Form().FilePath(), Q(other));
  // Each Open trigger asked the save question once, three in all, and only the saving one added
  // "overwrite?".
  EXPECT_EQ(prompts_.BoxTexts(),
            (std::vector<std::string>{"it has modified. save?", "it has modified. save?", "it has modified. save?",
                                      "overwrite?"}));
}

TEST_F(WindowCommandsTest, AboutShowsNameVersionAndPurpose) {
  MakeForm();
  Find<QAction>("KeyAbout")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  // KELVANE_VERSION is joined to the literals by string concatenation, so the box shows the
  // version between name and purpose.
  EXPECT_EQ(prompts_.boxes[0].text, U("kelvane version " KELVANE_VERSION "\nRecord editor for Tinkerloom items"));
  EXPECT_EQ(prompts_.boxes[0].buttons, QMessageBox::Ok);
}

TEST_F(WindowCommandsTest, MenuItemsCarryTheirShortcuts) {
  MakeForm();
  EXPECT_EQ(Find<QAction>("KeyOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(Find<QAction>("KeySave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(Find<QAction>("KeyExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  EXPECT_EQ(Find<QAction>("KeyAbout")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(Find<QAction>("KeyOpen")->text(), U("&Open..."));
  EXPECT_EQ(Find<QAction>("KeySaveAs")->text(), U("Save &As..."));
  EXPECT_EQ(Find<QAction>("KeyExit")->text(), U("E&xit"));
}

}  // namespace
