#include "editing/RollGeometry.h"

#include <algorithm>

namespace kelvane {

std::optional<RollCell> CellAt(const RollGeometry& geometry, int x, int y) {
  if (x < geometry.labelWidth || y < geometry.RollTop()) return std::nullopt;
  const int unit = (x - geometry.labelWidth) / geometry.unitWidth;
  const int row = (y - geometry.RollTop()) / geometry.rowHeight;
  if (unit >= music::kUnitCount || row > music::kMaxPitch) return std::nullopt;
  return RollCell{unit, music::kMaxPitch - row};
}

RollClick ClickOn(const music::Song& song, int track, RollCell cell) {
  if (track >= 0 && track < music::kTrackCount) {
    for (const music::Note& note : song.tracks[static_cast<std::size_t>(track)]) {
      const bool covers = note.start == cell.unit || (note.start < cell.unit && cell.unit < note.start + note.length);
      if (covers && (note.value == cell.pitch || !note.InRange() || note.start == cell.unit))
        return {RollClick::Action::Remove, note.start, 0};
    }
  }
  return {RollClick::Action::Place, cell.unit, cell.pitch};
}

RollGeometry FitRoll(int width, int height) {
  RollGeometry geometry;
  constexpr int kMinFitUnit = 2;
  constexpr int kMaxRow = 24;
  if (width >= music::kUnitCount * kMinFitUnit)
    geometry.unitWidth = std::min(geometry.unitWidth, width / music::kUnitCount);
  const int rows = music::kMaxPitch + 1;
  const int rowRoom = (height - geometry.RollTop()) / rows;
  geometry.rowHeight = std::clamp(rowRoom, geometry.rowHeight, kMaxRow);
  return geometry;
}

}  // namespace kelvane
