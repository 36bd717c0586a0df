/*
 * Builds the Music page of a Record: a track combo, per-track Show boxes, tempo and bar spin
 * boxes, Play and To start buttons, and a pitch ruler beside a horizontally scrolling piano roll
 * with a status line under it. Roll clicks and the tempo and bar fields leave as signals. The
 * selection actions call the editing core after MayChangeMusic allows it, and they report refusals
 * through Tell. Hear reloads the song on open or on a music change. MusicPlayback holds the play
 * state, a timer moves the roll's cursor, and cursorUnit_ keeps where playing starts.
 */
#include "MusicPage.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include "MusicPlayback.h"
#include "PageLayout.h"

namespace kelvane {

namespace {

constexpr int kTempoStep = 10;
constexpr int kRollLeft = 0;
constexpr int kRollTop = 52;
constexpr int kRulerWidth = 30;
constexpr int kRollWidth = 374;  // the room right of the ruler at the default size
constexpr int kScrollBarHeight = 16;
constexpr int kCursorFramesPerSecond = 30;

// The tempo field: steps of 10, and a typed tempo between two steps is
// taken to the nearest, so the field always shows what the record holds.
class TempoBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Text that parses is Acceptable only when the tempo survives NearestTempoCode then TempoOfCode
  // unchanged. Any other tempo is Intermediate, which makes the spin box call fixup when editing
  // finishes.
  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Acceptable) return state;
    const int tempo = QSpinBox::valueFromText(text);
    return tempo == music::TempoOfCode(music::NearestTempoCode(tempo)) ? state : QValidator::Intermediate;
  }
  // Parses with the widget's locale, ignoring surrounding spaces, and replaces a number with the
  // tempo of its nearest code. Text that isn't a number is left for the spin box to reject.
  void fixup(QString& text) const override {
    bool number = false;
    const int tempo = locale().toInt(text.trimmed(), &number);
    if (number) text = textFromValue(music::TempoOfCode(music::NearestTempoCode(tempo)));
  }
};

// A solid 10 by 10 icon, shown beside each track number in the combo.
QIcon Swatch(const QColor& colour) {
  QPixmap pixmap(10, 10);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

}  // namespace

MusicPage::MusicPage(EditingCore& core, std::function<void(const QString&)> report, QWidget* parent)
    : QWidget(parent), core_(core), report_(std::move(report)) {
  setObjectName(QStringLiteral("MusicPage"));
  // Captions take the width of their text; each control follows its caption.
  const auto caption = [this](const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->adjustSize();
    label->move(x, y);
    return x + label->width() + 4;
  };
  const int trackX = caption("Track", 5, 6);
  const int tempoX = caption("Tempo", 5, 30);
  // Both fields start after the wider caption, so the Track and Tempo controls line up.
  const int fieldX = std::max(trackX, tempoX);
  comboTrack_ = new QComboBox(this);
  comboTrack_->setObjectName(QStringLiteral("ComboTrack"));
  comboTrack_->setGeometry(fieldX, 3, 52, 20);
  // Item index t is track t, shown 1-based; CurrentTrack reads currentIndex as the track number.
  for (int t = 0; t < music::kTrackCount; ++t) comboTrack_->addItem(Swatch(TrackColour(t)), QString::number(t + 1));
  const int showX = caption("Show", fieldX + 58, 6);
  for (int t = 0; t < music::kTrackCount; ++t) {
    auto* box = new QCheckBox(QString::number(t + 1), this);
    box->setObjectName(QStringLiteral("CheckTrack%1").arg(t + 1));
    box->setGeometry(showX + 33 * t, 4, 33, 18);
    box->setChecked(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, TrackColour(t));
    box->setPalette(palette);
    // Clears the status line on each toggle, since a hidden-track message may no longer hold.
    connect(box, &QCheckBox::toggled, this, [this, t](bool on) {
      roll_->SetTrackVisible(t, on);
      labelStatus_->clear();
    });
    // Space toggles a focused box, as everywhere; Play/Stop keeps it elsewhere.
    box->installEventFilter(this);
    trackShown_[static_cast<std::size_t>(t)] = box;
  }

  spinTempo_ = new TempoBox(this);
  spinTempo_->setObjectName(QStringLiteral("SpinTempo"));
  spinTempo_->setGeometry(fieldX, 27, 52, 20);
  // The range spans the tempos of codes 0 and kMaxTempoCode, so any value in it maps to a valid
  // code.
  spinTempo_->setRange(music::TempoOfCode(0), music::TempoOfCode(music::kMaxTempoCode));
  spinTempo_->setSingleStep(kTempoStep);
  // Without keyboard tracking, valueChanged fires once when typing is finished or a step is taken,
  // not on every keystroke. Each commit therefore becomes one command.
  spinTempo_->setKeyboardTracking(false);
  const int barsX = caption("Bars", fieldX + 58, 30);
  spinBars_ = new QSpinBox(this);
  spinBars_->setObjectName(QStringLiteral("SpinBars"));
  spinBars_->setGeometry(barsX, 27, 44, 20);
  spinBars_->setRange(1, music::kMaxBars);
  spinBars_->setKeyboardTracking(false);
  // The record's history is the one undo, as in the Setting page's fields.
  // A spin box has the focus and hands keys to its text itself.
  for (QSpinBox* field : {spinTempo_, spinBars_}) SendUndoKeysToTheMenu(field);
  buttonPlay_ = new QPushButton(QStringLiteral("Play"), this);
  buttonPlay_->setObjectName(QStringLiteral("ButtonPlay"));
  buttonPlay_->setGeometry(barsX + 52, 26, 60, 22);
  buttonPlay_->setToolTip(QStringLiteral("Play or stop (Space); click the bar numbers to play from there"));
  auto* buttonRewind = new QPushButton(QStringLiteral("To start"), this);
  buttonRewind->setObjectName(QStringLiteral("ButtonRewind"));
  buttonRewind->setGeometry(barsX + 116, 26, 60, 22);

  const RollGeometry geometry;
  ruler_ = new PitchRuler(geometry, this);
  ruler_->move(kRollLeft, kRollTop);
  roll_ = new PianoRoll;
  roll_->setObjectName(QStringLiteral("MusicRoll"));
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("MusicScroll"));
  // Sits right of the ruler, as tall as the roll plus the always-on horizontal bar, so the roll
  // never scrolls vertically.
  scroll_->setGeometry(kRollLeft + kRulerWidth, kRollTop, kRollWidth, geometry.Height() + kScrollBarHeight);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setWidget(roll_);
  // Matches the cursor shown on the roll to cursorUnit_'s initial 0.
  roll_->SetCursorUnit(0);

  // Under the roll, in the room the page has at the window's default size.
  labelStatus_ = new QLabel(this);
  labelStatus_->setObjectName(QStringLiteral("LabelRollStatus"));
  labelStatus_->setGeometry(5, kRollTop + geometry.Height() + kScrollBarHeight + 2, kRollWidth + kRulerWidth - 10, 14);

  playback_ = new MusicPlayback(this);
  cursorTimer_ = new QTimer(this);
  cursorTimer_->setInterval(1000 / kCursorFramesPerSecond);

  connect(roll_, &PianoRoll::CellClicked, this, &MusicPage::CellClicked);
  // A click on the bar numbers stops playing, moves the play cursor there and empties the
  // selection, so the next Play starts at that unit.
  connect(roll_, &PianoRoll::HeaderClicked, this, [this](int unit) {
    if (IsPlaying()) Stop();
    cursorUnit_ = unit;
    roll_->SetCursorUnit(unit);
    roll_->SetSelection({0, 0, 0});
  });
  connect(roll_, &PianoRoll::HeaderDragged, this, &MusicPage::SelectUnits);
  BuildSelectionActions();
  connect(spinTempo_, &QSpinBox::valueChanged, this,
          [this](int tempo) { emit TempoCodeChosen(music::NearestTempoCode(tempo)); });
  connect(spinBars_, &QSpinBox::valueChanged, this, [this](int bars) { emit BarCountChosen(bars); });
  connect(buttonPlay_, &QPushButton::clicked, this, &MusicPage::PlayOrStop);
  // Stops playing, puts the cursor back at unit 0 and scrolls the roll to its left edge.
  connect(buttonRewind, &QPushButton::clicked, this, [this] {
    Stop();
    cursorUnit_ = 0;
    roll_->SetCursorUnit(0);
    scroll_->horizontalScrollBar()->setValue(0);
  });
  connect(cursorTimer_, &QTimer::timeout, this, &MusicPage::FollowSound);
  // Playback has already stopped itself here, and playing never changes cursorUnit_, so the roll's
  // cursor goes back to where playing began.
  connect(playback_, &MusicPlayback::Finished, this, [this] {
    cursorTimer_->stop();
    buttonPlay_->setText(QStringLiteral("Play"));
    roll_->SetCursorUnit(cursorUnit_);
  });
  // Space plays or stops from anywhere on the page; eventFilter lets a focused Show box keep it.
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
  space->setContext(Qt::WidgetWithChildrenShortcut);
  connect(space, &QShortcut::activated, this, &MusicPage::PlayOrStop);
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
}

MusicPage::~MusicPage() = default;

void MusicPage::ShowSong(const music::Song& song) {
  roll_->SetSong(song);
  const QSignalBlocker tempoBlocker(spinTempo_);
  const QSignalBlocker barsBlocker(spinBars_);
  // Codes above kMaxTempoCode are clamped into the field's range. The blockers keep these updates
  // from emitting TempoCodeChosen or BarCountChosen back into the core.
  spinTempo_->setValue(music::TempoOfCode(std::min(song.tempoCode, music::kMaxTempoCode)));
  spinBars_->setValue(song.Bars());
}

bool MusicPage::eventFilter(QObject* watched, QEvent* event) {
  // Only a bare Space is claimed; Space with modifiers and all other keys go through as usual.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    // Accepting the override hands the key to the box instead of the shortcut.
    event->accept();
    // Returning true ends filtering of the override event, so the box receives Space as a normal
    // key.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MusicPage::Grow(QSize extra) {
  const RollGeometry standard;
  const RollGeometry fitted =
      FitRoll(kRollWidth + std::max(0, extra.width()), standard.Height() + std::max(0, extra.height()));
  roll_->SetGeometry(fitted);
  ruler_->SetGeometry(fitted);
  // The width follows the room given, and the height follows the fitted roll plus the scroll bar.
  scroll_->resize(kRollWidth + std::max(0, extra.width()), fitted.Height() + kScrollBarHeight);
  // The status line sits 3 pixels under the scroll area and spans the ruler too, minus the 5 pixel
  // margins.
  labelStatus_->setGeometry(5, scroll_->geometry().bottom() + 3, scroll_->width() + kRulerWidth - 10, 14);
}

void MusicPage::Hear(const ChangeNotice& notice) {
  // Other record types, and records that aren't full size, leave the page as it is.
  if (core_.Doc().RecordType != ruv::kTypeRecord || !core_.Doc().IsFullSize()) return;
  if (notice.cause == ChangeNotice::Cause::Opened || notice.feeds.music) ShowRecord();
}

void MusicPage::ShowRecord() {
  music::Song song;
  // A song that fails to read leaves the page showing the previous one.
  if (music::ReadSong(core_.Doc().Image, song) == music::SongStatus::Ok) ShowSong(song);
}

// ---- Editing by selection -------------------------------------------------------

void MusicPage::BuildSelectionActions() {
  selectionMenu_ = new QMenu(this);
  selectionMenu_->setObjectName(QStringLiteral("MenuRollSelection"));
  // Each action is both a menu item and an action of the page, so its shortcut works while the
  // menu is closed.
  const auto item = [this](const char* name, const char* text, QKeySequence keys, auto handler) {
    QAction* action = selectionMenu_->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // The keys work wherever the focus is on the page.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  item("KeyRollCut", "Cu&t", QKeySequence::Cut, [this] { CutSelection(); });
  item("KeyRollCopy", "&Copy", QKeySequence::Copy, [this] { CopySelection(); });
  item("KeyRollPaste", "&Paste at the Cursor", QKeySequence::Paste, [this] { PasteAtCursor(); });
  item("KeyRollDelete", "&Delete", QKeySequence::Delete, [this] { DeleteSelection(); });
  selectionMenu_->addSeparator();
  item("KeyRollUp", "Transpose &Up", QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { TransposeSelection(1); });
  item("KeyRollDown", "Transpose Do&wn", QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { TransposeSelection(-1); });
  item("KeyRollOctaveUp", "&Octave Up", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up),
       [this] { TransposeSelection(12); });
  item("KeyRollOctaveDown", "Octave Dow&n", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down),
       [this] { TransposeSelection(-12); });
  selectionMenu_->addSeparator();
  item("KeyRollInsertBar", "&Insert Bar", QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { InsertBarAtSelection(); });
  item("KeyRollDeleteBar", "Delete &Bar", QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteBarAtSelection(); });
  // The roll's context menu pops up the same actions, at the global point it reports.
  connect(roll_, &PianoRoll::MenuRequested, this, [this](QPoint global) { selectionMenu_->popup(global); });
}

std::uint8_t MusicPage::ShownTracks() const {
  std::uint8_t tracks = 0;
  for (int t = 0; t < music::kTrackCount; ++t)
    if (roll_->IsTrackVisible(t)) tracks = static_cast<std::uint8_t>(tracks | 1u << t);
  return tracks;
}

void MusicPage::SelectUnits(int firstUnit, int endUnit) {
  // The selection covers only the tracks now shown. The cursor moves to its first unit, so Paste
  // and Play begin there.
  roll_->SetSelection({firstUnit, endUnit, ShownTracks()});
  cursorUnit_ = firstUnit;
  roll_->SetCursorUnit(firstUnit);
}

const music::UnitRange& MusicPage::SelectedUnits() const { return roll_->Selection(); }

int MusicPage::SelectionBar() const {
  const music::UnitRange& s = roll_->Selection();
  // Returns the bar of the selection's first unit, or of the cursor when nothing is selected. For
  // example, with 16 units per bar, unit 37 is in bar 2.
  return (s.Empty() ? cursorUnit_ : s.first) / music::kUnitsPerBar;
}

// Only OutOfRange and BadRange get a message; Ok and any other status clear the line.
void MusicPage::Tell(music::EditStatus status, const QString& what) {
  if (status == music::EditStatus::OutOfRange)
    labelStatus_->setText(QStringLiteral("Can't %1: a note would leave G3..G5").arg(what));
  else if (status == music::EditStatus::BadRange)
    labelStatus_->setText(QStringLiteral("Can't %1: select units first (drag over the bar numbers)").arg(what));
  else
    labelStatus_->clear();
}

void MusicPage::TransposeSelection(int semitones) {
  // When the core refuses music edits, the command does nothing and says nothing.
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  Tell(core_.TransposeUnits(roll_->Selection(), semitones), QStringLiteral("transpose"));
}

void MusicPage::CopySelection() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  // Copying reads the document without a command; the clip stays on the page only.
  const music::MusicClip taken = music::CopyUnits(core_.Doc().Image, roll_->Selection());
  // An empty clip means nothing usable was selected, and clip_ keeps what it held before.
  if (taken.Empty()) {
    Tell(music::EditStatus::BadRange, QStringLiteral("copy"));
    return;
  }
  clip_ = taken;
  Tell(music::EditStatus::Ok, {});
}

void MusicPage::CutSelection() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  const music::MusicClip taken = music::CopyUnits(core_.Doc().Image, roll_->Selection());
  if (taken.Empty()) {
    Tell(music::EditStatus::BadRange, QStringLiteral("cut"));
    return;
  }
  clip_ = taken;
  // Cut copies first, so clip_ holds the units even when ClearUnits then reports a status.
  Tell(core_.ClearUnits("Cut", roll_->Selection()), QStringLiteral("cut"));
}

void MusicPage::PasteAtCursor() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  if (clip_.Empty()) {
    labelStatus_->setText(QStringLiteral("Nothing to paste: copy or cut units first"));
    return;
  }
  // Pastes at the play cursor's unit, not at the selection.
  Tell(core_.PasteUnits(clip_, cursorUnit_), QStringLiteral("paste"));
}

void MusicPage::DeleteSelection() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  Tell(core_.ClearUnits("Delete", roll_->Selection()), QStringLiteral("delete"));
}

void MusicPage::InsertBarAtSelection() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  // Acts on the selection's tracks, or on all shown tracks when nothing is selected.
  const std::uint8_t tracks = roll_->Selection().Empty() ? ShownTracks() : roll_->Selection().tracks;
  Tell(core_.InsertBar(SelectionBar(), tracks), QStringLiteral("insert a bar"));
}

void MusicPage::DeleteBarAtSelection() {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  const std::uint8_t tracks = roll_->Selection().Empty() ? ShownTracks() : roll_->Selection().tracks;
  Tell(core_.DeleteBar(SelectionBar(), tracks), QStringLiteral("delete a bar"));
}

void MusicPage::MusicRollClick(RollCell cell) {
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  const int track = CurrentTrack();
  // The current track is the combo's, which may be a track whose Show box is off.
  if (!roll_->IsTrackVisible(track)) {
    // Its notes can't be seen, so a click must not change them.
    labelStatus_->setText(QStringLiteral("Track %1 is hidden: tick its Show box to edit its notes").arg(track + 1));
    return;
  }
  labelStatus_->clear();
  // ClickOn decides from the roll's song, the track and the cell whether to place, change or
  // remove a note.
  const RollClick click = ClickOn(Song(), track, cell);
  switch (click.action) {
    case RollClick::Action::Place: core_.PlaceNote(track, click.unit, click.pitch); break;
    case RollClick::Action::Change: core_.ChangeNote(track, click.unit, click.pitch); break;
    case RollClick::Action::Remove: core_.RemoveNote(track, click.unit); break;
  }
}

// Unlike the signals, this and SpinBarsChange send the value straight to the core as a command.
void MusicPage::SpinTempoChange(int code) { core_.SetTempoCode(code); }

void MusicPage::SpinBarsChange(int bars) { core_.SetBarCount(bars); }

int MusicPage::CurrentTrack() const { return comboTrack_->currentIndex(); }

bool MusicPage::IsPlaying() const { return playback_->IsPlaying(); }

void MusicPage::PlayOrStop() {
  if (IsPlaying()) {
    Stop();
    return;
  }
  // Starts at the cursor unless it is at or past the song's end, and then from unit 0. For
  // example, a cursor at 64 with EndUnit 64 plays from the start.
  const int from = cursorUnit_ < roll_->Song().EndUnit() ? cursorUnit_ : 0;
  QString error;
  if (!playback_->Start(roll_->Song(), from, error)) {
    // A playback that can't start is reported through report_, and the button keeps its Play text.
    report_(error);
    return;
  }
  buttonPlay_->setText(QStringLiteral("Stop"));
  cursorTimer_->start();
}

void MusicPage::Stop() {
  if (!IsPlaying()) return;
  // Read before stopping, since CurrentUnit returns -1 once the sink is gone.
  const double heard = playback_->CurrentUnit();
  playback_->Stop();
  cursorTimer_->stop();
  buttonPlay_->setText(QStringLiteral("Play"));
  // Rounds down to the unit being heard. A negative reading leaves cursorUnit_ where it was.
  if (heard >= 0) cursorUnit_ = static_cast<int>(std::floor(heard));
  roll_->SetCursorUnit(cursorUnit_);
}

void MusicPage::FollowSound() {
  const double unit = playback_->CurrentUnit();
  if (unit < 0) return;
  // The roll takes the fractional unit, so the cursor moves smoothly between cells.
  roll_->SetCursorUnit(unit);
  // Keep the cursor in view, a page at a time.
  const int x = roll_->Geometry().UnitX(0) + static_cast<int>(unit * roll_->Geometry().unitWidth);
  QScrollBar* bar = scroll_->horizontalScrollBar();
  // Jumps only when x leaves the view or comes within 10 pixels of its right edge, then puts x 10
  // pixels from the left. For example, with a viewport of 374, value 0 and x 370, it scrolls to
  // 360.
  if (x < bar->value() || x > bar->value() + scroll_->viewport()->width() - 10) bar->setValue(x - 10);
}

}  // namespace kelvane
