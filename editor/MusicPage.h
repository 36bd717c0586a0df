// The Music page of a Record: the piano roll with its pitch names, the
// current track and which tracks show, the tempo and the bar count, and
// Play/Stop with a cursor that follows the sound. Clicks, the tempo and the
// bar count become commands of the editing core; the page shows the song
// again whenever a change notice says the music changed.
#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

#include "PianoRoll.h"
#include "editing/EditingCore.h"
#include "music/Song.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace kelvane {

class MusicPlayback;

class MusicPage : public QWidget {
  Q_OBJECT

 public:
  // report shows a message to the user (playback that can't start).
  MusicPage(EditingCore& core, std::function<void(const QString&)> report, QWidget* parent = nullptr);
  ~MusicPage() override;

  // Shows song: the roll, the tempo and the bar count. Emits nothing.
  void ShowSong(const music::Song& song);

  // A click on a cell of the piano roll: removes the current track's note
  // there or places one; the tempo and bar count fields. Each change is one
  // command; nothing happens without a full-size Record.
  void MusicRollClick(RollCell cell);

  // Editing by selection: drag over the bar numbers to select units of the
  // shown tracks (Shift extends); these act on the selection (Paste at the
  // play cursor, Insert and Delete Bar at the selection's first bar or the
  // cursor's), each one undoable step. A refused edit says why under the roll.
  void SelectUnits(int firstUnit, int endUnit);
  const music::UnitRange& SelectedUnits() const;
  void TransposeSelection(int semitones);
  void CutSelection();
  void CopySelection();
  void PasteAtCursor();
  void DeleteSelection();
  void InsertBarAtSelection();
  void DeleteBarAtSelection();
  void SpinTempoChange(int code);
  void SpinBarsChange(int bars);
  const music::Song& Song() const { return roll_->Song(); }
  int CurrentTrack() const;
  PianoRoll* Roll() const { return roll_; }

  // Lays the page out for extra pixels of room beyond the window's default
  // size: the piano roll fills what it gets (see FitRoll) and scrolls when
  // it needs more.
  void Grow(QSize extra);

  // Play from the play cursor (the start unless moved); Stop keeps the
  // cursor where the sound was.
  void PlayOrStop();
  void Stop();
  bool IsPlaying() const;
  int CursorUnit() const { return cursorUnit_; }

 signals:
  void CellClicked(kelvane::RollCell cell);
  void TempoCodeChosen(int code);
  void BarCountChosen(int bars);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildSelectionActions();
  std::uint8_t ShownTracks() const;
  int SelectionBar() const;
  // Says why an edit changed nothing, or clears the line.
  void Tell(music::EditStatus status, const QString& what);
  void FollowSound();
  void Hear(const ChangeNotice& notice);
  // The song as the record holds it now.
  void ShowRecord();

  EditingCore& core_;
  std::function<void(const QString&)> report_;
  PianoRoll* roll_ = nullptr;
  PitchRuler* ruler_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QComboBox* comboTrack_ = nullptr;
  std::array<QCheckBox*, music::kTrackCount> trackShown_{};
  QSpinBox* spinTempo_ = nullptr;
  QSpinBox* spinBars_ = nullptr;
  QPushButton* buttonPlay_ = nullptr;
  QLabel* labelStatus_ = nullptr;  // why a click changed nothing
  music::MusicClip clip_;           // what Copy and Cut took
  QMenu* selectionMenu_ = nullptr;
  MusicPlayback* playback_ = nullptr;
  QTimer* cursorTimer_ = nullptr;
  int cursorUnit_ = 0;
};

}  // namespace kelvane
