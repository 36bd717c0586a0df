// Typing into the Setting page: every edit lands in the record image at
// once, within its byte limit and inside its slot.
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QTextDocument>

#include "EditorTestSupport.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::TypeText;
using editor_test::U;
using testing_support::MakeValidRecord;

// Fixture for edits on the Setting page. Each test opens a record through the File menu, then
// reads the live image the form edits, comparing it with original_ to see which bytes changed.
class FieldEditTest : public EditorFormTest {
 protected:
  // Opens a fresh record of the type; the window shows its Setting page.
  void OpenRecordOfType(int type, ruv::Bytes image = {}) {
    // Without an explicit image, a valid record of the type is generated. Tests that pass their
    // own image write their texts and seal it first.
    if (image.empty()) image = MakeValidRecord(type);
    MakeForm();
    OpenThroughMenu(WriteRecord("edit.ruv", image));
    ASSERT_TRUE(DocumentOpen());
    // Stored only after the open succeeds, so original_ holds exactly the bytes written to the
    // file.
    original_ = image;
  }

  // Reads the slot from the current image, not from the widget, so each check proves the edit
  // reached the record.
  std::string SlotText(ruv::TextSlot slot) { return ruv::ReadText(Image(), slot); }

  ruv::Bytes original_;
};

TEST_F(FieldEditTest, EightJapaneseCharactersFillTheTitleSlotExactly) {
  OpenRecordOfType(ruv::kTypeManga);
  auto* title = Find<QLineEdit>("EditTitle");
  title->selectAll();
  TypeText(title, U("あいうえおかきく"));
  EXPECT_EQ(title->text(), U("あいうえおかきく"));
  EXPECT_EQ(SlotText(ruv::kSlotTitle), "あいうえおかきく");
  // Eight three-byte characters make 24 UTF-8 bytes and 16 display bytes, the title's full size.
  // Byte 52 must be the terminator and byte 53 must keep its old value, so the write stays inside
  // the slot.
  EXPECT_EQ(Image()[52], 0);
  EXPECT_EQ(Image()[53], original_[53]);
  EXPECT_TRUE(Form().Doc().Modified());
  // The modified mark must reach both the form's caption and the native window title.
  EXPECT_EQ(Form().Caption(), U("kelvane - edit.ruv <Manga> [*]"));
  EXPECT_EQ(Form().windowHandle()->title(), U("kelvane - edit.ruv <Manga> [*]"));
}

TEST_F(FieldEditTest, TypingStopsAtEachFieldsByteLimit) {
  struct Case {
    const char* name;
    const char* control;
    ruv::TextSlot slot;
    const char* typed;
    const char* kept;
  };
  // Limits are counted in display bytes, one per ASCII character and two per Japanese one: title
  // 16, author 12, mission 16, comment 48. In the odd-byte case, a plus seven characters make 15
  // bytes; the eighth would reach 17, so it is dropped whole.
  const Case cases[] = {
      {"title ascii", "EditTitle", ruv::kSlotTitle, "abcdefghijklmnopq", "abcdefghijklmnop"},
      {"title japanese", "EditTitle", ruv::kSlotTitle, "あいうえおかきくけ", "あいうえおかきく"},
      {"title odd byte left", "EditTitle", ruv::kSlotTitle, "aあいうえおかきく", "aあいうえおかき"},
      {"author", "EditAuthor", ruv::kSlotAuthor, "みどりのゆびさき", "みどりのゆび"},
      {"mission", "EditMission", ruv::kSlotMission, "0123456789abcdefXYZ", "0123456789abcdef"},
      {"comment", "MemoComment", ruv::kSlotComment,
       "あいうえおかきくけこさしすせそたちつてとなにぬねのはひ", "あいうえおかきくけこさしすせそたちつてとなにぬね"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh form and record for each case keep one case's typing from carrying into the next.
    OpenRecordOfType(ruv::kTypeGame);
    QWidget* control = Find<QWidget>(c.control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->clear();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->clear();
    TypeText(control, U(c.typed));
    const QString shown = qobject_cast<QLineEdit*>(control) ? qobject_cast<QLineEdit*>(control)->text()
                                                            : qobject_cast<QPlainTextEdit*>(control)->toPlainText();
    EXPECT_EQ(shown, U(c.kept));
    EXPECT_EQ(SlotText(c.slot), c.kept);
  }
}

// A field takes no more than its slot keeps: half-width katakana count one
// display byte but three UTF-8 bytes, so the slot fills before the display
// limit. What the field shows is exactly what the record holds.
TEST_F(FieldEditTest, FieldsTakeOnlyWhatTheirSlotKeeps) {
  struct Case {
    const char* name;
    const char* control;
    ruv::TextSlot slot;
    const char* entered;
    const char* kept;
  };
  // Each field has two limits, display bytes and UTF-8 bytes, and whichever fills first wins. In
  // the mixed title, ab plus four katakana plus three kana make 2 + 12 + 9 = 23 UTF-8 bytes, and
  // the next kana would reach 26. Six four-byte emoji fill 24 bytes exactly.
  const Case cases[] = {
      // Title: 16 display bytes, 24 UTF-8 bytes.
      {"title half-width", "EditTitle", ruv::kSlotTitle, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸ"},
      {"title mixed", "EditTitle", ruv::kSlotTitle, "abｱｲｳｴあいうえおか", "abｱｲｳｴあいう"},
      {"title beyond the BMP", "EditTitle", ruv::kSlotTitle, "😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀"},
      // Author: 12 display bytes, 18 UTF-8 bytes.
      {"author half-width", "EditAuthor", ruv::kSlotAuthor, "ｱｲｳｴｵｶｷｸｹｺｻｼ", "ｱｲｳｴｵｶ"},
      {"author mixed", "EditAuthor", ruv::kSlotAuthor, "xyzｱｲｳｴｵ", "xyzｱｲｳｴｵ"},
      // Mission: 16 display bytes, 39 UTF-8 bytes.
      {"mission half-width", "EditMission", ruv::kSlotMission, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽ"},
      {"mission mixed", "EditMission", ruv::kSlotMission, "ab0ｱｲｳｴｵｶｷｸｹｺｻｼ", "ab0ｱｲｳｴｵｶｷｸｹｺｻｼ"},
      // Comment: 48 display bytes, 72 UTF-8 bytes.
      {"comment half-width", "MemoComment", ruv::kSlotComment,
       "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈ"},
      {"comment mixed", "MemoComment", ruv::kSlotComment,
       "abcdefghijklmnopｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ", "abcdefghijklmnopｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂ"},
  };
  // Every case runs both typed and pasted, because a paste inserts the whole text in one edit and
  // must be cut at the same point.
  for (const bool paste : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (paste ? ", pasted" : ", typed"));
      OpenRecordOfType(ruv::kTypeGame);
      QWidget* control = Find<QWidget>(c.control);
      auto* edit = qobject_cast<QLineEdit*>(control);
      auto* memo = qobject_cast<QPlainTextEdit*>(control);
      if (edit) edit->clear();
      if (memo) memo->clear();
      if (paste) {
        QGuiApplication::clipboard()->setText(U(c.entered));
        if (edit) edit->paste();
        if (memo) memo->paste();
      } else {
        TypeText(control, U(c.entered));
      }
      EXPECT_EQ(edit ? edit->text() : memo->toPlainText(), U(c.kept));
      EXPECT_EQ(SlotText(c.slot), c.kept);
      // The byte right after the kept text must be zero, so the stored string ends exactly where
      // the field's text does.
      EXPECT_EQ(Image()[c.slot.offset + std::string(c.kept).size()], 0);
    }
  }
}

TEST_F(FieldEditTest, TypedBrandIsCutToWhatItsSlotKeeps) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* combo = Find<QComboBox>("ComboBrand");
  combo->lineEdit()->clear();
  // 12 display bytes, 36 UTF-8 bytes; the slot keeps 18.
  TypeText(combo->lineEdit(), U("ｱｲｳｴｵｶｷｸｹｺｻｼ"));
  // Six katakana already fill the 18-byte slot, so only half the display limit is used. A typed
  // brand also stores code zero.
  EXPECT_EQ(combo->currentText(), U("ｱｲｳｴｵｶ"));
  EXPECT_EQ(SlotText(ruv::kSlotBrandText), "ｱｲｳｴｵｶ");
  EXPECT_EQ(Image()[ruv::kOffsetBrandCode], 0);
}

TEST_F(FieldEditTest, LongTextsFromARecordShowTheirStart) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  // These ASCII texts exceed the display limits (16, 12, 16) but fit their slots, and they are
  // sealed into the record before it is opened.
  ruv::WriteText(image, ruv::kSlotTitle, "WWWWWWWWWWWWWWWWWWWWWWWW");
  ruv::WriteText(image, ruv::kSlotAuthor, "WWWWWWWWWWWWWWWWWW");
  ruv::WriteText(image, ruv::kSlotMission, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  ruv::SealRecord(image, ruv::kTypeGame);
  OpenRecordOfType(ruv::kTypeGame, image);
  for (const char* name : {"EditTitle", "EditAuthor", "EditMission"}) {
    SCOPED_TRACE(name);
    // Each cursor sits at 0 so the start of the text is visible, and loading such texts does not
    // mark the document modified.
    EXPECT_EQ(Find<QLineEdit>(name)->cursorPosition(), 0);
  }
  EXPECT_EQ(Find<QPlainTextEdit>("MemoComment")->textCursor().position(), 0);
  EXPECT_FALSE(Form().Doc().Modified());
}

TEST_F(FieldEditTest, CaptionsKeepAGapBeforeTheirFields) {
  MakeForm();
  for (const auto& [label, field] : {std::pair{"LabelTitle", "EditTitle"}, std::pair{"LabelComment", "MemoComment"},
                                     std::pair{"LabelAuthor", "EditAuthor"}}) {
    SCOPED_TRACE(label);
    auto* caption = Find<QLabel>(label);
    const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    // For a centred label, the text's right edge lies half the spare width in from the box. With x
    // 10, width 60 and text 40, the edge is 10 + (60 + 40) / 2 = 60; otherwise the text starts at
    // x. Either way it must end at least 5 pixels before its field.
    const int textRight = caption->alignment() & Qt::AlignHCenter ? caption->x() + (caption->width() + textWidth) / 2
                                                                  : caption->x() + textWidth;
    EXPECT_LE(textRight + 5, Find<QWidget>(field)->x());
    EXPECT_GE(caption->x(), 0);
  }
}

TEST_F(FieldEditTest, TypingIntoAFullFieldKeepsTextAndCursor) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* title = Find<QLineEdit>("EditTitle");
  title->clear();
  TypeText(title, QStringLiteral("abcdefghijklmnop"));
  title->setCursorPosition(3);
  // Sixteen ASCII bytes fill the title, so the X is refused and the cursor stays at 3 instead of
  // moving.
  TypeText(title, QStringLiteral("X"));
  EXPECT_EQ(title->text(), QStringLiteral("abcdefghijklmnop"));
  EXPECT_EQ(title->cursorPosition(), 3);
  // Deleting one character makes room for one.
  QTest::keyClick(title, Qt::Key_Delete);
  // Delete removes the d after the cursor and frees one byte, so X fits, Y is refused, and the
  // cursor ends at 4.
  TypeText(title, QStringLiteral("XY"));
  EXPECT_EQ(title->text(), QStringLiteral("abcXefghijklmnop"));
  EXPECT_EQ(title->cursorPosition(), 4);
  EXPECT_EQ(SlotText(ruv::kSlotTitle), "abcXefghijklmnop");
}

TEST_F(FieldEditTest, DeletingTheTitleStoresOneZeroAndKeepsTheRestOfTheSlot) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* title = Find<QLineEdit>("EditTitle");
  title->clear();
  TypeText(title, QStringLiteral("abcdefghij"));
  // Snapshot of bytes 29 to 52, the title slot past its first byte, taken while the slot still
  // holds abcdefghij.
  const ruv::Bytes before = ImageBytes(29, 24);
  QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(title, Qt::Key_Delete);
  EXPECT_TRUE(title->text().isEmpty());
  EXPECT_EQ(Image()[28], 0);
  EXPECT_EQ(ImageBytes(29, 24), before);
  // Clearing writes a single terminator at 28 and leaves the old bytes behind it, so b is still at
  // 29.
  EXPECT_EQ(Image()[29], 'b');
}

TEST_F(FieldEditTest, CommentRefusesLineBreaks) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* memo = Find<QPlainTextEdit>("MemoComment");
  memo->clear();
  memo->setFocus();
  TypeText(memo, QStringLiteral("ab"));
  // Return and Enter, plain, with Shift or with Control, and Control+J are all refused. The memo
  // stays one block and the slot holds only abcd.
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClick(memo, Qt::Key_Enter);
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_Return, QStringLiteral("\n"), Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
  TypeText(memo, QStringLiteral("cd"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcd"));
  EXPECT_EQ(SlotText(ruv::kSlotComment), "abcd");
  EXPECT_EQ(memo->document()->blockCount(), 1);
}

TEST_F(FieldEditTest, PastedLineBreaksBecomeSpaces) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* memo = Find<QPlainTextEdit>("MemoComment");
  memo->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\nthree"));
  memo->paste();
  // Pasted CR LF and LF each become a single space, so the two-character break does not turn into
  // two spaces.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("one two three"));
  EXPECT_EQ(SlotText(ruv::kSlotComment), "one two three");
}

TEST_F(FieldEditTest, PastingPastTheLimitKeepsWhatFits) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* memo = Find<QPlainTextEdit>("MemoComment");
  memo->clear();
  TypeText(memo, QStringLiteral("0123456789"));
  QGuiApplication::clipboard()->setText(QString(50, QLatin1Char('x')));
  memo->paste();
  // Ten typed characters plus 38 of the 50 pasted fill the 48-byte comment. The rest of the paste
  // is dropped, and the cursor ends after the last kept character.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("0123456789") + QString(38, QLatin1Char('x')));
  EXPECT_EQ(memo->textCursor().position(), 48);
  EXPECT_EQ(SlotText(ruv::kSlotComment).size(), 48u);
}

TEST_F(FieldEditTest, PickingAPresetBrandSetsItsCodeAndSuffix) {
  struct Case {
    const char* name;
    int type;
    int item;
    const char* suffix;
  };
  const Case cases[] = {
      {"ミルテスタジオ in a game", ruv::kTypeGame, 1, ""},
      {"ルミナード in a manga", ruv::kTypeManga, 0, "しゅっぱん"},
      {"ゴロンボー in a record", ruv::kTypeRecord, 2, "レコード"},
      {"ルーメンソフト in a game", ruv::kTypeGame, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(c.type);
    ruv::WriteText(image, ruv::kSlotBrandText, "mine");
    ruv::SealRecord(image, c.type);
    OpenRecordOfType(c.type, image);
    editor_test::PickItem(Find<QComboBox>("ComboBrand"), c.item);
    // The stored code is the list index plus one, so item 2 stores 3, while the free brand text
    // mine is left as it was. The suffix label follows BrandSuffix and is empty for items 1 and 4
    // here.
    EXPECT_EQ(Image()[ruv::kOffsetBrandCode], c.item + 1);
    EXPECT_EQ(Find<QLabel>("LabelBrandSuffix")->text(), U(c.suffix));
    EXPECT_EQ(SlotText(ruv::kSlotBrandText), "mine");
    EXPECT_TRUE(Form().Doc().Modified());
  }
}

TEST_F(FieldEditTest, TypingABrandAfterAPresetStoresTheTextWithCodeZero) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* combo = Find<QComboBox>("ComboBrand");
  editor_test::PickItem(combo, 1);
  ASSERT_EQ(Image()[ruv::kOffsetBrandCode], 2);
  ASSERT_EQ(Find<QLabel>("LabelBrandSuffix")->text(), QString());
  combo->lineEdit()->selectAll();
  TypeText(combo->lineEdit(), U("ねじまき"));
  // Typing over a preset leaves no item selected (index -1) and resets the code to zero. The
  // suffix then falls back to the one for the record's type, the game suffix here.
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->currentText(), U("ねじまき"));
  EXPECT_EQ(Image()[ruv::kOffsetBrandCode], 0);
  EXPECT_EQ(SlotText(ruv::kSlotBrandText), "ねじまき");
  EXPECT_EQ(Find<QLabel>("LabelBrandSuffix")->text(), U("ソフト"));
}

TEST_F(FieldEditTest, TypedBrandIsCutToTwelveBytes) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* combo = Find<QComboBox>("ComboBrand");
  combo->lineEdit()->clear();
  TypeText(combo->lineEdit(), QStringLiteral("abcdefghijklmn"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("abcdefghijkl"));
  EXPECT_EQ(SlotText(ruv::kSlotBrandText), "abcdefghijkl");
  EXPECT_EQ(Image()[ruv::kOffsetBrandCode], 0);
}

TEST_F(FieldEditTest, ChoosingBossStoresTwoAndMarksTheCaption) {
  OpenRecordOfType(ruv::kTypeGame);
  auto* time = Find<QComboBox>("ComboTime");
  EXPECT_EQ(time->currentText(), QStringLiteral("Normal"));
  editor_test::PickItem(time, 2);
  EXPECT_EQ(time->currentText(), QStringLiteral("Boss"));
  // The time list index is stored as is: Boss at index 2 stores 2, and moving back to index 1
  // stores 1.
  EXPECT_EQ(Image()[ruv::kOffsetGameLength], 2);
  EXPECT_EQ(Form().Caption(), U("kelvane - edit.ruv <Game> [*]"));
  editor_test::PickItem(time, 1);
  EXPECT_EQ(Image()[ruv::kOffsetGameLength], 1);
}

TEST_F(FieldEditTest, GameFieldsDoNothingForOtherTypes) {
  for (const int type : {ruv::kTypeRecord, ruv::kTypeManga}) {
    SCOPED_TRACE(type);
    OpenRecordOfType(type);
    EXPECT_TRUE(Find<QFrame>("PanelSettingGame")->isHidden());
    Find<QLineEdit>("EditMission")->setText(QStringLiteral("hidden"));
    // Setting the hidden game fields directly still leaves the image equal to the file, byte for
    // byte, and the document unmodified.
    Find<QComboBox>("ComboTime")->setCurrentIndex(2);
    EXPECT_FALSE(Form().Doc().Modified());
    EXPECT_EQ(Image(), original_);
  }
}

TEST_F(FieldEditTest, NothingIsWrittenWithoutADocument) {
  MakeForm();
  ASSERT_FALSE(DocumentOpen());
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("abc"));
  TypeText(Find<QPlainTextEdit>("MemoComment"), QStringLiteral("abc"));
  TypeText(Find<QComboBox>("ComboBrand")->lineEdit(), QStringLiteral("abc"));
  Find<QComboBox>("ComboTime")->setCurrentIndex(2);
  // With no document open, the image stays empty. Typing or picking in any field changes neither
  // the modified flag nor the plain caption.
  EXPECT_TRUE(Image().empty());
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane"));
}

}  // namespace
