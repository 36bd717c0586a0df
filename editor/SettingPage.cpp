/*
 * Shows a record's text settings (title, comment, brand, author, and for Games the mission and
 * time) and turns the user's edits into calls on EditingCore. Build lays out the fields, and Wire
 * connects their change signals so that each handler runs inside the guard. Fill copies the record
 * into the fields when it is opened, or when undo or redo changed fields. While Fill runs,
 * refilling_ makes the handlers skip storing. Each text field keeps its last accepted text in
 * typing_, so that only the part of an insertion that goes past the limit is cut away.
 */
#include "SettingPage.h"

#include <algorithm>
#include <initializer_list>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "EditorRules.h"
#include "OneLineMemo.h"
#include "PageLayout.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

namespace {

// A field shows a new text from its start, as it reads; a text it already
// shows stays as it is, cursor included.
void ShowText(QLineEdit* edit, const QString& text) {
  // Leaving equal text alone keeps the user's cursor and sends no textChanged.
  if (edit->text() == text) return;
  edit->setText(text);
  edit->setCursorPosition(0);
}

void ShowText(QPlainTextEdit* memo, const QString& text) {
  if (memo->toPlainText() == text) return;
  memo->setPlainText(text);
  memo->moveCursor(QTextCursor::Start);
}

// The slot's bytes are read as UTF-8 and converted to the form the fields show.
QString SlotText(const ruv::Bytes& image, ruv::TextSlot slot) { return Utf8ToDisplay(ruv::ReadText(image, slot)); }

}  // namespace

// typing_ is in FieldId order (title, comment, author, mission), each with its limit and an empty
// accepted text. Build must run before Wire, because Wire connects widgets that Build creates.
SettingPage::SettingPage(EditingCore& core, Guard guard, QWidget* parent)
    : QWidget(parent),
      core_(core),
      guard_(std::move(guard)),
      typing_{{{kTitleLimit, {}}, {kCommentLimit, {}}, {kAuthorLimit, {}}, {kMissionLimit, {}}}} {
  setObjectName(QStringLiteral("TabSetting"));
  Build();
  Wire();
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
}

void SettingPage::Build() {
  const QFont fieldFont = FieldFont();

  EditTitle = Place(new QLineEdit(this), "EditTitle", 55, 5, 100, 20);
  MemoComment = Place(new OneLineMemo(this), "MemoComment", 55, 30, 150, 30);
  MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoComment->document()->setDocumentMargin(1);
  ComboBrand = Place(new QComboBox(this), "ComboBrand", 55, 70, 120, 20);
  // NoInsert keeps typed brands out of the list, and the missing completer stops typing from
  // jumping to a preset.
  ComboBrand->setEditable(true);
  ComboBrand->setInsertPolicy(QComboBox::NoInsert);
  ComboBrand->setCompleter(nullptr);
  for (int item = 0; item < kBrandItemCount; ++item) ComboBrand->addItem(BrandItemText(item));
  // No preset is selected until Fill reads the record's brand code.
  ComboBrand->setCurrentIndex(-1);
  LabelBrandSuffix = MakeLabel(this, "LabelBrandSuffix", "ソフト", 180, 75, 36, false);
  LabelBrandSuffix->setFont(fieldFont);
  // Wide enough for the longest suffix in the field font.
  int suffixWidth = 36;
  // Each type's suffix is measured with item -1, the custom-brand case, and the label gets the
  // widest of these or 36.
  for (const int type : {ruv::kTypeGame, ruv::kTypeRecord, ruv::kTypeManga})
    suffixWidth = std::max(suffixWidth, LabelBrandSuffix->fontMetrics().horizontalAdvance(BrandSuffix(type, -1)));
  LabelBrandSuffix->resize(suffixWidth, 12);
  EditAuthor = Place(new QLineEdit(this), "EditAuthor", 55, 95, 80, 20);

  MakeLabel(this, "LabelTitle", "Title", 5, 10, 50, true, EditTitle);
  QLabel* comment = MakeLabel(this, "LabelComment", "Comment", 5, 40, 48, false, MemoComment);
  // Its caption nearly fills its box; it keeps the gap the centred captions
  // leave before their fields (about 5 pixels at "Mission").
  constexpr int kLabelGap = 5;
  // For example, a memo at x = 55 gives commentRight = 50. A 48-pixel caption at x = 5 would end
  // at 53, so it moves to x = 2.
  const int commentRight = MemoComment->x() - kLabelGap;
  const int commentText = comment->fontMetrics().horizontalAdvance(comment->text());
  if (comment->x() + commentText > commentRight) comment->move(std::max(0, commentRight - commentText), comment->y());
  MakeLabel(this, "LabelBrand", "Brand", 5, 75, 50, true);
  MakeLabel(this, "LabelAuthor", "Author", 5, 100, 50, true, EditAuthor);

  // This panel holds the Game-only fields, and Fill shows it only for Game records.
  PanelSettingGame = Place(new QFrame(this), "PanelSettingGame", 0, 125, 300, 30);
  PanelSettingGame->setFrameShape(QFrame::NoFrame);
  EditMission = Place(new QLineEdit(PanelSettingGame), "EditMission", 55, 5, 100, 20);
  ComboTime = Place(new QComboBox(PanelSettingGame), "ComboTime", 200, 5, 75, 20);
  ComboTime->addItems({QStringLiteral("Normal"), QStringLiteral("Long"), QStringLiteral("Boss")});
  ComboTime->setCurrentIndex(-1);
  MakeLabel(PanelSettingGame, "LabelMission", "Mission", 5, 10, 50, true, EditMission);
  MakeLabel(PanelSettingGame, "LabelTime", "Time", 170, 10, 25, true, ComboTime);

  for (QWidget* field :
       std::initializer_list<QWidget*>{EditTitle, MemoComment, ComboBrand, EditAuthor, EditMission, ComboTime}) {
    field->setFont(fieldFont);
  }
  // Files dropped on a text control belong to the window, as on the desktop.
  for (QWidget* field : std::initializer_list<QWidget*>{EditTitle, MemoComment, ComboBrand, EditAuthor, EditMission})
    field->setAcceptDrops(false);
  // The combo's line edit is a widget of its own and accepts drops separately from the combo.
  ComboBrand->lineEdit()->setAcceptDrops(false);
  // The record's history is the one undo: the fields' own would bypass it.
  MemoComment->setUndoRedoEnabled(false);
  // The filter sees focus-out on each field, and key presses on the memo.
  for (QWidget* field : std::initializer_list<QWidget*>{EditTitle, MemoComment, EditAuthor, EditMission, ComboBrand,
                                                        ComboBrand->lineEdit()}) {
    field->installEventFilter(this);
    SendUndoKeysToTheMenu(field);
  }

  // Tab goes Title, Author, Comment, Mission, Time, Brand, which is not the order they stand on
  // the page.
  setTabOrder(EditTitle, EditAuthor);
  setTabOrder(EditAuthor, MemoComment);
  setTabOrder(MemoComment, EditMission);
  setTabOrder(EditMission, ComboTime);
  setTabOrder(ComboTime, ComboBrand);
}

void SettingPage::Wire() {
  // Every handler runs through guard_, which wraps each user edit that reaches the core.
  const auto wire = [this](auto* sender, auto signal, void (SettingPage::*handler)()) {
    connect(sender, signal, this, [this, handler] { guard_([this, handler] { (this->*handler)(); }); });
  };
  wire(EditTitle, &QLineEdit::textChanged, &SettingPage::EditTitleChange);
  wire(MemoComment, &QPlainTextEdit::textChanged, &SettingPage::MemoCommentChange);
  wire(EditAuthor, &QLineEdit::textChanged, &SettingPage::EditAuthorChange);
  wire(EditMission, &QLineEdit::textChanged, &SettingPage::EditMissionChange);
  // A pick from the list, or typed text; filling from the record runs the
  // handler explicitly.
  wire(ComboBrand, &QComboBox::activated, &SettingPage::ComboBrandChange);
  // textEdited fires only for the user's typing, so the setText calls in Fill and in the trimming
  // code do not reach this handler.
  wire(ComboBrand->lineEdit(), &QLineEdit::textEdited, &SettingPage::ComboBrandTyped);
  // currentIndexChanged also fires when Fill sets the index, so ComboTimeChange checks Refilling
  // itself.
  wire(ComboTime, &QComboBox::currentIndexChanged, &SettingPage::ComboTimeChange);
}

// ---- Following the record ------------------------------------------------------

void SettingPage::Hear(const ChangeNotice& notice) {
  // Edits made from this page are shown already. Only opening the record, or an undo or redo that
  // touched fields, needs a refill.
  switch (notice.cause) {
    case ChangeNotice::Cause::Opened: Fill(); break;
    case ChangeNotice::Cause::Undo:
    case ChangeNotice::Cause::Redo:
      // The fields show what the history put back; fields an edit came from
      // already show it.
      if (notice.feeds.fields != 0) Fill();
      break;
    default: break;
  }
}

void SettingPage::Fill() {
  // Every setText and setCurrentIndex below fires the handlers, and this flag keeps them from
  // storing anything back.
  refilling_ = true;
  const ruv::Bytes& image = core_.Doc().Image;
  const int type = core_.Doc().RecordType;
  ShowText(EditTitle, SlotText(image, ruv::kSlotTitle));
  ShowText(MemoComment, SlotText(image, ruv::kSlotComment));
  // Codes 1..kBrandItemCount select preset code - 1, so code 3 shows item 2. Code 0 shows the
  // record's own brand text, and any other code shows an empty custom brand.
  const int brandCode = image[ruv::kOffsetBrandCode];
  if (brandCode >= 1 && brandCode <= kBrandItemCount) {
    if (ComboBrand->currentIndex() != brandCode - 1) {
      ComboBrand->setCurrentIndex(brandCode - 1);
      ComboBrand->lineEdit()->setCursorPosition(0);
    }
  } else {
    const QString text = brandCode == 0 ? SlotText(image, ruv::kSlotBrandText) : QString();
    if (ComboBrand->currentIndex() != -1 || ComboBrand->currentText() != text) {
      ComboBrand->setCurrentIndex(-1);
      ComboBrand->setEditText(text);
      ComboBrand->lineEdit()->setCursorPosition(0);
    }
  }
  // Setting the index or text from code does not emit activated, so the call is made here to
  // update the suffix. Its store is skipped while refilling.
  ComboBrandChange();
  ShowText(EditAuthor, SlotText(image, ruv::kSlotAuthor));
  PanelSettingGame->setVisible(type == ruv::kTypeGame);
  if (type == ruv::kTypeGame) {
    ShowText(EditMission, SlotText(image, ruv::kSlotMission));
    const int length = image[ruv::kOffsetGameLength];
    // A stored length of kGameLengthItemCount or more shows no item.
    ComboTime->setCurrentIndex(length < kGameLengthItemCount ? length : -1);
  }
  refilling_ = false;
}

// ---- Keys and focus -------------------------------------------------------------

bool SettingPage::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a field ends its run of typing as one undo step.
  if (event->type() == QEvent::FocusOut) core_.CloseMerge();
  // On the memo, a key whose typed text is "\n" is swallowed, and other keys reach the memo.
  if (watched == MemoComment && event->type() == QEvent::KeyPress)
    return MemoCommentKeyPress(static_cast<QKeyEvent*>(event)->text());
  return QWidget::eventFilter(watched, event);
}

// Returning true stops the key, so no line break gets in this way.
bool SettingPage::MemoCommentKeyPress(const QString& typed) { return typed == QStringLiteral("\n"); }

// ---- Field handlers ----------------------------------------------------------------

void SettingPage::LimitTyping(QLineEdit* edit, TypingLimit& limit) {
  // LimitTypedText compares the new text with the last accepted one. If it reports position 8,
  // keep 2, drop 1 on an 11-character text, the character at 10 is removed and the cursor goes to
  // 10.
  const QString now = edit->text();
  // While refilling, or with no record open, the text is taken as it is, so the refilled text
  // becomes the baseline for later typing.
  if (core_.Doc().IsOpen() && !Refilling()) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.limit);
    if (cut.drop > 0) {
      QString fitted = now;
      fitted.remove(cut.position + cut.keep, cut.drop);
      // The blocker stops setText from calling the handler again, and the handler goes on with the
      // trimmed text.
      const QSignalBlocker blocker(edit);
      edit->setText(fitted);
      edit->setCursorPosition(cut.position + cut.keep);
      limit.accepted = fitted;
      return;
    }
  }
  limit.accepted = now;
}

void SettingPage::LimitTyping(OneLineMemo* memo, TypingLimit& limit) {
  const QString now = memo->toPlainText();
  if (core_.Doc().IsOpen() && !Refilling()) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.limit);
    if (cut.drop > 0) {
      // Only the part of the insertion that does not fit goes; the memo's
      // own cursor follows the removal.
      const QSignalBlocker blocker(memo);
      // Removing with a document cursor takes out just the excess, so the memo keeps its own
      // cursor and scroll instead of being reset by setPlainText.
      QTextCursor excess(memo->document());
      excess.setPosition(cut.position + cut.keep);
      excess.setPosition(cut.position + cut.keep + cut.drop, QTextCursor::KeepAnchor);
      excess.removeSelectedText();
      limit.accepted = memo->toPlainText();
      return;
    }
  }
  limit.accepted = now;
}

// kFieldCount is not a field and gives an empty string.
QString SettingPage::FieldText(FieldId id) const {
  switch (id) {
    case kFieldTitle: return EditTitle->text();
    case kFieldComment: return MemoComment->toPlainText();
    case kFieldAuthor: return EditAuthor->text();
    case kFieldMission: return EditMission->text();
    case kFieldCount: break;
  }
  return {};
}

void SettingPage::TextFieldChange(FieldId id) {
  // The baseline is updated even while refilling, but in that case nothing is stored below.
  TypingLimit& typing = typing_[static_cast<std::size_t>(id)];
  if (id == kFieldComment)
    LimitTyping(MemoComment, typing);
  else
    LimitTyping(id == kFieldTitle ? EditTitle : id == kFieldAuthor ? EditAuthor : EditMission, typing);
  if (Refilling()) return;
  // These are in FieldId order, so the id picks the matching core field.
  static constexpr TextField kFields[] = {TextField::Title, TextField::Comment, TextField::Author, TextField::Mission};
  core_.SetText(kFields[id], DisplayToUtf8(FieldText(id)));
}

void SettingPage::EditTitleChange() { TextFieldChange(kFieldTitle); }

void SettingPage::MemoCommentChange() { TextFieldChange(kFieldComment); }

void SettingPage::EditAuthorChange() { TextFieldChange(kFieldAuthor); }

void SettingPage::EditMissionChange() { TextFieldChange(kFieldMission); }

void SettingPage::ComboBrandTyped() {
  // Typing turns a picked preset into a brand of the user's own: no item is
  // selected any more, the typed text and the cursor stay.
  QLineEdit* edit = ComboBrand->lineEdit();
  // On an editable combo, index -1 clears the edit text. So the text and cursor are saved first
  // and put back, and the blockers stop these steps from calling the handlers.
  if (ComboBrand->currentIndex() >= 0) {
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker comboBlocker(ComboBrand);
    const QSignalBlocker editBlocker(edit);
    ComboBrand->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  ComboBrandChange();
}

void SettingPage::ComboBrandChange() {
  const int item = ComboBrand->currentIndex();
  // The suffix follows the combo even when storing is skipped below.
  LabelBrandSuffix->setText(BrandSuffix(core_.Doc().RecordType, item));
  // If the core does not allow edits, the fields change but the record does not.
  if (Refilling() || core_.MayEdit() != EditRule::Ok) return;
  if (item >= 0) {
    core_.SetBrandItem(item);
    return;
  }
  QLineEdit* edit = ComboBrand->lineEdit();
  const QString text = edit->text();
  // The cursor is held within the cut text. A cursor at 12, cut to 10 characters, ends at 10.
  const QString fitted = CutToLimit(text, kBrandLimit);
  if (fitted != text) {
    const int cursor = std::min(edit->cursorPosition(), static_cast<int>(fitted.size()));
    const QSignalBlocker blocker(edit);
    edit->setText(fitted);
    edit->setCursorPosition(cursor);
  }
  core_.SetBrandText(DisplayToUtf8(fitted));
}

void SettingPage::ComboTimeChange() {
  // During Fill the index comes from the record, so nothing is stored.
  if (Refilling()) return;
  core_.SetGameLength(ComboTime->currentIndex());
}

}  // namespace kelvane
