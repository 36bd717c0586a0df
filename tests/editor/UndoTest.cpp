// Undo and redo through the real window: every kind of change is one step,
// undoing everything gives back the record as opened, the caption and the
// close question follow the saved state, and the Edit menu names the step.
#include <random>

#include <QTreeWidget>

#include "PaintTestSupport.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::PaletteBitmap;
using editor_test::PickItem;
using editor_test::Q;
using editor_test::TypeText;
using editor_test::U;
using testing_support::MakeValidRecord;

// Returns the index of the first byte where a and b differ, or the shorter length when one is a
// prefix of the other; for a = {1,2,3} and b = {1,5,3} it gives 1. A failed comparison uses it to
// name the byte to look at.
std::size_t FirstDifference(const ruv::Bytes& a, const ruv::Bytes& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// The fixture opens a record through the real Open menu and drives undo, redo and edits through
// the window's own actions and widgets. path_ keeps the last file opened, so a test can open it
// again.
class UndoTest : public EditorFormTest {
 protected:
  void OpenImage(ruv::Bytes image, const char* name = "undo.ruv") {
    // Callers such as GameWithFrame and ClearOfAPictureIsTakenBack change bytes after
    // MakeValidRecord, so the record is sealed again with its own type byte before it is written.
    ruv::SealRecord(image, image[ruv::kOffsetType]);
    // An existing form_ is reused; the first test resets it so that each case gets a new window.
    if (!form_) MakeForm();
    path_ = WriteRecord(name, image);
    OpenThroughMenu(path_);
    ASSERT_TRUE(DocumentOpen());
    // Focus, and so the end of a run of typing, needs the window active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  }

  // A Game with one 16 x 16 object whose first frame is selected in the tree.
  static ruv::Bytes GameWithFrame() {
    ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
    editor_test::SetObject(image, 0, 0, "cat");
    // FillFrame writes frame 3, the index handed to SetAnimation, with (x + y) % 15, so its values
    // run from 0 to 14 and the frame is not blank.
    editor_test::SetAnimation(image, 0, 0, {3});
    editor_test::FillFrame(image, 3, 16, [](int x, int y) { return (x + y) % 15; });
    return image;
  }

  // Undo and redo go through the Edit menu's KeyUndo and KeyRedo actions, so the enabled state and
  // text checked here are the ones the menu shows.
  void Undo() { Find<QAction>("KeyUndo")->trigger(); }
  void Redo() { Find<QAction>("KeyRedo")->trigger(); }
  QString UndoText() { return Find<QAction>("KeyUndo")->text(); }
  bool CanUndo() { return Find<QAction>("KeyUndo")->isEnabled(); }
  bool CanRedo() { return Find<QAction>("KeyRedo")->isEnabled(); }

  // Right-click on a picture view, then one popup command; Load reads path.
  void PaintCommand(const char* view, const char* action, const std::filesystem::path& path = {}) {
    auto* label = Find<QLabel>(view);
    // The view's tab page is two parents up. It is made current first, so the press lands on a
    // view of the page being shown.
    Find<QTabWidget>("PageControl1")->setCurrentWidget(label->parentWidget()->parentWidget());
    QTest::mousePress(label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The right-click is what sets the popup's target view. The menu is then hidden and the action
    // triggered directly.
    Find<QMenu>("PopupMenuPaint")->hide();
    // The file name is queued before the trigger, because Load asks the open prompt for a name
    // while it runs.
    if (!path.empty()) prompts_.openNames.push_back(Q(path));
    Find<QAction>(action)->trigger();
  }

  std::filesystem::path Bitmap(int seed) {
    const auto path = dir_ / ("pic" + std::to_string(seed) + ".bmp");
    // The pixel values lie from 1 to 14 and depend on seed, so seeds 0 to 4 give different 200 x
    // 130 pictures and the same seed always writes the same file.
    testing_support::WriteFileBytes(path, PaletteBitmap(200, 130, [seed](int x, int y) { return 1 + (x / 7 + y / 5 + seed) % 14; }));
    return path;
  }

  // Ctrl+A then Delete empty the field first, so the new text replaces the old value instead of
  // joining it.
  void Retype(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
  }

  std::filesystem::path path_;
};

// For Game and Manga, three seeds each: twelve random edits, then one recorded edit undone at a
// time back to the opened bytes.
TEST_F(UndoTest, UndoingEverythingGivesBackTheRecordAsOpened) {
  for (const int type : {ruv::kTypeGame, ruv::kTypeManga}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(seed));
      // A new window for each case, so no history carries over from the case before.
      form_.reset();
      OpenImage(type == ruv::kTypeGame ? GameWithFrame() : MakeValidRecord(type));
      if (type == ruv::kTypeGame) {
        auto* tree = Find<QTreeWidget>("TreeViewObj");
        // The item four levels under the first top-level item is selected, so ImageObj has a frame
        // that KeyPaintLoad can load into.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0)->child(0));
      }
      const ruv::Bytes opened = Image();
      // Seeding with seed makes a case's edit sequence repeat exactly, so the SCOPED_TRACE label
      // is enough to replay a failure.
      std::mt19937 random(seed);
      const auto edit = [&](int kind) {
        // A number below 100000 makes a retyped field differ from its old value in most cases.
        const QString text = QString::number(random() % 100000);
        switch (kind) {
          case 0: Retype(Find<QLineEdit>("EditTitle"), U("ｱｲ") + text); break;
          case 1: Retype(Find<QPlainTextEdit>("MemoComment"), text + U("ねこ")); break;
          case 2: Retype(Find<QLineEdit>("EditAuthor"), text); break;
          case 3:
            // Only a Game has ComboTime, and a coin flip chooses between it and ComboBrand; a
            // Manga always picks a brand.
            if (type == ruv::kTypeGame && random() % 2 == 0)
              PickItem(Find<QComboBox>("ComboTime"), static_cast<int>(random() % 3));
            else
              PickItem(Find<QComboBox>("ComboBrand"), static_cast<int>(random() % 5));
            break;
          // Types into the editable brand combo's own line edit instead of picking from its list.
          case 4: Retype(Find<QComboBox>("ComboBrand")->lineEdit(), text); break;
          case 5:
            if (type == ruv::kTypeGame) {
              Retype(Find<QLineEdit>("EditMission"), text);
            } else {
              // A Manga has no mission field, so kind 5 loads a bitmap into the ImageManga2 panel
              // instead.
              PaintCommand("ImageManga2", "KeyPaintLoad", Bitmap(static_cast<int>(random() % 5)));
            }
            break;
          case 6:
            PaintCommand(type == ruv::kTypeGame ? "ImageBack" : "ImageManga1", "KeyPaintLoad",
                         Bitmap(static_cast<int>(random() % 5)));
            break;
          default:
            if (type == ruv::kTypeGame && random() % 2 == 0)
              PaintCommand("ImageObj", "KeyPaintLoad", Bitmap(static_cast<int>(random() % 5)));
            else
              PaintCommand(type == ruv::kTypeGame ? "ImageBack" : "ImageManga1", "KeyPaintClear");
            break;
        }
        // Focus moves on, as when the user goes to the next field.
        Find<QTabWidget>("PageControl1")->setFocus();
      };
      std::vector<ruv::Bytes> states{opened};
      std::vector<std::size_t> steps{0};
      for (int step = 0; step < 12; ++step) {
        const int kind = static_cast<int>(random() % 8);
        edit(kind);
        // Only edits that changed bytes are recorded. Picking the current item or clearing a blank
        // picture adds no state. steps holds UndoCount after each recorded edit, so two neighbours
        // differ by that edit's number of undo steps.
        if (Image() != states.back()) {
          states.push_back(Image());
          steps.push_back(Form().Doc().History().UndoCount());
        }
        // Going back to TabSetting puts every edit on the same starting page, whatever page the
        // last one left current.
        Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabSetting"));
      }
      // The edits must run without any message box.
      ASSERT_TRUE(prompts_.boxes.empty());
      const ruv::Bytes edited = Image();
      // If all twelve edits left the record as opened, the undo checks below would prove nothing.
      ASSERT_NE(edited, opened);

      // Each edit is undone by its own steps (a pick with the arrow keys is
      // one per key) and gives back the record as it was before it.
      for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_GT(steps[i], steps[i - 1]);
        // Five steps at most per edit leaves room for a combo pick made with several arrow keys.
        ASSERT_LE(steps[i] - steps[i - 1], 5u);
        for (std::size_t n = steps[i]; n > steps[i - 1]; --n) {
          ASSERT_TRUE(CanUndo());
          Undo();
        }
        ASSERT_EQ(Image(), states[i - 1]) << "step " << i << ", first difference at " << FirstDifference(Image(), states[i - 1]);
      }
      EXPECT_FALSE(CanUndo());
      EXPECT_FALSE(Form().Doc().Modified());
      // With everything undone, the caption loses its [*] modified marker.
      EXPECT_EQ(Form().Caption().endsWith(QStringLiteral("[*]")), false);
      // The fields show the record again.
      EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), U("fixture"));

      while (CanRedo()) Redo();
      // Redoing every step gives back the bytes as they were after the last edit.
      EXPECT_EQ(Image(), edited);
      EXPECT_TRUE(Form().Doc().Modified());

      // Halfway back, then a new change: nothing is left to redo.
      for (std::size_t i = 0; i < steps.back() / 2 + 1; ++i) Undo();
      EXPECT_TRUE(CanRedo());
      Retype(Find<QLineEdit>("EditAuthor"), QStringLiteral("new"));
      // A new change after an undo drops the redo steps.
      EXPECT_FALSE(CanRedo());
      EXPECT_EQ(ruv::ReadText(Image(), ruv::kSlotAuthor), "new");
    }
  }
  form_.reset();
}

TEST_F(UndoTest, CaptionAndCloseQuestionFollowTheSavedState) {
  OpenImage(MakeValidRecord(ruv::kTypeGame), "state.ruv");
  auto* title = Find<QLineEdit>("EditTitle");
  TypeText(title, QStringLiteral("xy"));
  // The [*] ending marks unsaved changes. Undoing back to the opened state removes it, and the
  // close query then asks nothing.
  EXPECT_EQ(Form().Caption(), U("kelvane - state.ruv <Game> [*]"));
  Undo();
  EXPECT_EQ(title->text(), U("fixture"));
  EXPECT_EQ(Form().Caption(), U("kelvane - state.ruv <Game>"));
  EXPECT_TRUE(Form().FormCloseQuery());
  EXPECT_TRUE(prompts_.boxes.empty());
  Redo();
  EXPECT_EQ(Form().Caption(), U("kelvane - state.ruv <Game> [*]"));
  // Cancel to the save question makes FormCloseQuery return false, which keeps the window.
  prompts_.answers.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(Form().FormCloseQuery());
  EXPECT_EQ(prompts_.BoxTexts(), std::vector<std::string>{"it has modified. save?"});

  // After a save, the saved state is the one undo leads back to.
  prompts_.answers.push_back(QMessageBox::Yes);  // overwrite?
  // Save asks "overwrite?" first, and the queued Yes answers it.
  Save();
  title->setFocus();
  TypeText(title, QStringLiteral("z"));
  EXPECT_TRUE(Form().Doc().Modified());
  // Undoing the new typing reaches the state just saved, which is unmodified. One more undo goes
  // past the save, so the document is modified again even though the title matches the opened
  // file.
  Undo();
  EXPECT_FALSE(Form().Doc().Modified());
  Undo();
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(title->text(), U("fixture"));
}

TEST_F(UndoTest, EditMenuNamesTheStepAndOpeningStartsANewHistory) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  OpenImage(image);
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  // Undo carries the platform's standard undo key sequence.
  EXPECT_EQ(Find<QAction>("KeyUndo")->shortcut(), QKeySequence(QKeySequence::Undo));
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("abc"));
  // The text is "&Undo " plus the name of the step; the ampersand marks the mnemonic letter.
  EXPECT_EQ(UndoText(), U("&Undo Title"));
  PaintCommand("ImageBack", "KeyPaintLoad", Bitmap(1));
  EXPECT_EQ(UndoText(), U("&Undo Load Background"));
  PaintCommand("ImageBack", "KeyPaintClear");
  EXPECT_EQ(UndoText(), U("&Undo Clear Background"));
  Undo();
  EXPECT_EQ(Find<QAction>("KeyRedo")->text(), U("&Redo Clear Background"));
  // Typing the three letters was one step.
  Undo();
  // The third undo takes back the whole typing of "abc", which leaves nothing to undo.
  Undo();
  EXPECT_FALSE(CanUndo());
  EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), U("fixture"));

  Redo();
  // The redo left the document modified, so reopening asks the save question, and No discards the
  // change.
  prompts_.answers.push_back(QMessageBox::No);
  OpenThroughMenu(path_);
  // Opening starts a new history: nothing to undo or redo, and the action text has no step name.
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(UndoText(), U("&Undo"));
}

TEST_F(UndoTest, ClearOfAPictureIsTakenBack) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeManga);
  // Panel 2 is flagged and filled with i * 7 truncated to a byte, so clearing it visibly changes
  // both the bytes and the picture.
  image[ruv::kOffsetMangaPanelFlags + 2] = 1;
  for (std::size_t i = 0; i < ruv::kMangaPanelSize; ++i)
    image[ruv::kOffsetMangaPanels + 2 * ruv::kMangaPanelSize + i] = static_cast<std::uint8_t>(i * 7);
  OpenImage(image);
  const ruv::Bytes opened = Image();
  // The shown pixels are kept so the undo can be checked on screen as well as in the bytes.
  const picture::RgbCanvas shown = editor_test::Shown(Find<QLabel>("ImageManga2"));
  PaintCommand("ImageManga2", "KeyPaintClear");
  EXPECT_NE(Image(), opened);
  Undo();
  EXPECT_EQ(Image(), opened);
  EXPECT_TRUE(editor_test::SameCanvas(editor_test::Shown(Find<QLabel>("ImageManga2")), shown));
  // Undoing the only step also gives back the unmodified state.
  EXPECT_FALSE(Form().Doc().Modified());
}

TEST_F(UndoTest, UndoKeysInAFieldUndoTheRecord) {
  OpenImage(MakeValidRecord(ruv::kTypeGame));
  auto* author = Find<QLineEdit>("EditAuthor");
  author->setFocus();
  // The window must be active for the key presses to reach the focused field.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  TypeText(author, QStringLiteral("me"));
  const std::string typed = ruv::ReadText(Image(), ruv::kSlotAuthor);
  ASSERT_EQ(typed, "me");
  // Ctrl+Z inside the line edit undoes the record's step: the stored author and the field are both
  // empty again.
  QTest::keyClick(author, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ruv::ReadText(Image(), ruv::kSlotAuthor), "");
  EXPECT_EQ(author->text(), QString());
  // Ctrl+Y in the field redoes the step, giving back the typed author.
  QTest::keyClick(author, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(ruv::ReadText(Image(), ruv::kSlotAuthor), typed);
}

}  // namespace
