// The piano roll's geometry and hit-testing, with no toolkit: where units,
// pitch rows and the header lie at any cell size, the cell under a point,
// what a click on a cell does, and the cell size that fits a roll into the
// room a page gives it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "music/Song.h"

namespace kelvane {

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

// What a click on a cell does for the current track:
// - on the pitch of the track's note that sounds there: remove that note;
// - at the unit where one of the track's notes starts, on another pitch:
//   change that note to the clicked pitch (a value without a pitch row that
//   starts there is removed);
// - anywhere else: place a note of the cell's pitch at the cell's unit.
struct RollClick {
  enum class Action { Place, Remove, Change };
  Action action = Action::Place;
  int unit = 0;   // where to place, or the start of the note to remove or change
  int pitch = 0;  // Place and Change
  friend constexpr bool operator==(const RollClick&, const RollClick&) = default;
};
RollClick ClickOn(const music::Song& song, int track, RollCell cell);

// Which shown tracks have a note sounding in each cell of the roll, so that
// notes of several tracks in one cell can share it, each in a band of its own.
class RollOccupancy {
 public:
  // The in-range notes of the tracks with shown[t] set; a note of length 0
  // (past the last bar) takes its first unit.
  RollOccupancy(const music::Song& song, const std::array<bool, music::kTrackCount>& shown);
  // Bit t set: track t sounds at the cell. 0 outside the roll.
  std::uint8_t TracksAt(int unit, int pitch) const;

 private:
  std::vector<std::uint8_t> bits_;  // pitch-major, kUnitCount a row
};

// The band of a cell that track draws in, counted from the top: its place
// among the tracks of the cell (bit set in tracks) and how many there are.
// {0, 1} when track is not in tracks.
struct CellBand {
  int index = 0;
  int count = 1;
  friend constexpr bool operator==(const CellBand&, const CellBand&) = default;
};
CellBand BandOf(std::uint8_t tracks, int track);

// The cell size of a roll shown in a viewport of width x height pixels
// (the room right of the pitch names, above the scroll bar). Up to the room
// the window gives at its default size the cells keep their 5 x 7 pixels and
// the roll scrolls; a wider room shows all 24 bars once it can give each
// unit 2 pixels or more, and a taller one grows the rows to fill it (up to 24
// pixels).
RollGeometry FitRoll(int width, int height);

}  // namespace kelvane
