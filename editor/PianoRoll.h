// The piano roll of a Record: 25 pitch rows, 24 bars of 32 units, the notes
// of the eight tracks as bars of their colours, bars past the bar count
// shaded, and a play cursor. It shows a song and reports clicks on cells;
// what a click does to the record is decided outside (RollClick).
#pragma once

#include <array>
#include <optional>

#include <QColor>
#include <QWidget>

#include "editing/RollGeometry.h"
#include "music/Selection.h"
#include "music/Song.h"

namespace kelvane {

// The colour of track 0..7.
QColor TrackColour(int track);

// ---- The widget ------------------------------------------------------------------

class PianoRoll : public QWidget {
  Q_OBJECT

 public:
  explicit PianoRoll(QWidget* parent = nullptr);

  const RollGeometry& Geometry() const { return geometry_; }
  // Draws at geometry's cell size from now on; the roll takes its size.
  void SetGeometry(const RollGeometry& geometry);
  void SetSong(const music::Song& song);
  const music::Song& Song() const { return song_; }
  void SetTrackVisible(int track, bool visible);
  bool IsTrackVisible(int track) const { return visible_[static_cast<std::size_t>(track)]; }
  // The units selected (across the tracks of its mask), drawn shaded;
  // empty for none.
  void SetSelection(music::UnitRange selection);
  const music::UnitRange& Selection() const { return selection_; }
  // The play cursor at a unit (with fraction); a negative value hides it.
  void SetCursorUnit(double unit);
  double CursorUnit() const { return cursor_; }

  QSize sizeHint() const override;

 signals:
  // A left click on a cell of the grid.
  void CellClicked(kelvane::RollCell cell);
  // A left click on the bar numbers above the grid, at unit 0..767.
  void HeaderClicked(int unit);
  // A drag over the bar numbers (Shift extends the selection there was):
  // the units from where it started to where the mouse is, whole sixteenths.
  void HeaderDragged(int firstUnit, int endUnit);
  // A right click on the roll, at the screen point global.
  void MenuRequested(QPoint global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  RollGeometry geometry_;
  music::Song song_;
  std::array<bool, music::kTrackCount> visible_{};
  double cursor_ = -1;
  music::UnitRange selection_{0, 0, 0};
  int dragAnchor_ = -1;  // unit where a drag over the bar numbers began
};

// The pitch names beside a piano roll, rows lined up with it; it stays in
// view while the roll scrolls.
class PitchRuler : public QWidget {
  Q_OBJECT

 public:
  explicit PitchRuler(const RollGeometry& geometry, QWidget* parent = nullptr);
  void SetGeometry(const RollGeometry& geometry);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RollGeometry geometry_;
};

}  // namespace kelvane
