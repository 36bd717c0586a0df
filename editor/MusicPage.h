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
  MusicPlayback* playback_ = nullptr;
  QTimer* cursorTimer_ = nullptr;
  int cursorUnit_ = 0;
};

}  // namespace kelvane
