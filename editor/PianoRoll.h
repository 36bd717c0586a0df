// The piano roll of a Record: 25 pitch rows, 24 bars of 32 units, the notes
// of the eight tracks as bars of their colours, bars past the bar count
// shaded, and a play cursor. It shows a song and reports clicks on cells;
// what a click does to the record is decided outside (RollClick).
#pragma once

#include <array>
#include <optional>

#include <QColor>
#include <QWidget>

#include "music/Song.h"

namespace kelvane {

// ---- Rules without a window ---------------------------------------------------

// Where things are drawn, in pixels.
struct RollGeometry {
  int labelWidth = 0;    // room left of unit 0 (the pitch names sit in a PitchRuler beside the roll)
  int headerHeight = 12; // bar numbers at the top; a click there moves the play cursor
  int unitWidth = 5;
  int rowHeight = 7;
  int markerHeight = 5;  // strip under the header for values that have no pitch row

  int RollTop() const { return headerHeight + markerHeight; }
  int Width() const { return labelWidth + music::kUnitCount * unitWidth; }
  int Height() const { return RollTop() + (music::kMaxPitch + 1) * rowHeight; }
  // Left edge of unit u and top edge of pitch p (pitch 24 on top).
  int UnitX(int unit) const { return labelWidth + unit * unitWidth; }
  int PitchY(int pitch) const { return RollTop() + (music::kMaxPitch - pitch) * rowHeight; }
};

struct RollCell {
  int unit = 0;   // 0..767
  int pitch = 0;  // 0..24
  friend constexpr bool operator==(const RollCell&, const RollCell&) = default;
};

// The cell under a point of the roll; nullopt on the labels, the header or
// outside the grid.
std::optional<RollCell> CellAt(const RollGeometry& geometry, int x, int y);

// What a click on a cell does for the current track: remove the note of that
// track that sounds there (or starts there, for a value without pitch row),
// else place a note of the cell's pitch at the cell's unit.
struct RollClick {
  enum class Action { Place, Remove };
  Action action = Action::Place;
  int unit = 0;   // where to place, or the start of the note to remove
  int pitch = 0;  // Place only
  friend constexpr bool operator==(const RollClick&, const RollClick&) = default;
};
RollClick ClickOn(const music::Song& song, int track, RollCell cell);

// The colour of track 0..7.
QColor TrackColour(int track);

// ---- The widget ------------------------------------------------------------------

class PianoRoll : public QWidget {
  Q_OBJECT

 public:
  explicit PianoRoll(QWidget* parent = nullptr);

  const RollGeometry& Geometry() const { return geometry_; }
  void SetSong(const music::Song& song);
  const music::Song& Song() const { return song_; }
  void SetTrackVisible(int track, bool visible);
  bool IsTrackVisible(int track) const { return visible_[static_cast<std::size_t>(track)]; }
  // The play cursor at a unit (with fraction); a negative value hides it.
  void SetCursorUnit(double unit);
  double CursorUnit() const { return cursor_; }

  QSize sizeHint() const override;

 signals:
  // A left click on a cell of the grid.
  void CellClicked(kelvane::RollCell cell);
  // A left click on the bar numbers above the grid, at unit 0..767.
  void HeaderClicked(int unit);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  RollGeometry geometry_;
  music::Song song_;
  std::array<bool, music::kTrackCount> visible_{};
  double cursor_ = -1;
};

// The pitch names beside a piano roll, rows lined up with it; it stays in
// view while the roll scrolls.
class PitchRuler : public QWidget {
  Q_OBJECT

 public:
  explicit PitchRuler(const RollGeometry& geometry, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RollGeometry geometry_;
};

}  // namespace kelvane
