// The Music page of a Record: the piano roll with its pitch names, the
// current track and which tracks show, the tempo and the bar count, and
// Play/Stop with a cursor that follows the sound. The page shows a song and
// reports what the user asks for; the window turns requests into edits.
#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

#include "PianoRoll.h"
#include "music/Song.h"

class QCheckBox;
class QComboBox;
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
  MusicPage(std::function<void(const QString&)> report, QWidget* parent = nullptr);
  ~MusicPage() override;

  // Shows song: the roll, the tempo and the bar count. Emits nothing.
  void ShowSong(const music::Song& song);
  const music::Song& Song() const { return roll_->Song(); }
  int CurrentTrack() const;
  PianoRoll* Roll() const { return roll_; }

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

 private:
  void FollowSound();

  std::function<void(const QString&)> report_;
  PianoRoll* roll_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QComboBox* comboTrack_ = nullptr;
  std::array<QCheckBox*, music::kTrackCount> trackShown_{};
  QSpinBox* spinTempo_ = nullptr;
  QSpinBox* spinBars_ = nullptr;
  QPushButton* buttonPlay_ = nullptr;
  MusicPlayback* playback_ = nullptr;
  QTimer* cursorTimer_ = nullptr;
  int cursorUnit_ = 0;
};

}  // namespace kelvane
