/*
 * Maps the piano roll between pixels and (unit, pitch) cells and decides what a click does to a
 * track's notes. RollOccupancy keeps a bitmask of shown tracks for each cell, BandOf splits a cell
 * among those tracks, and FitRoll sizes units and rows to the space given.
 */
#include "editing/RollGeometry.h"

#include <algorithm>
#include <bit>

namespace kelvane {

std::optional<RollCell> CellAt(const RollGeometry& geometry, int x, int y) {
  if (x < geometry.labelWidth || y < geometry.RollTop()) return std::nullopt;
  const int unit = (x - geometry.labelWidth) / geometry.unitWidth;
  const int row = (y - geometry.RollTop()) / geometry.rowHeight;
  if (unit >= music::kUnitCount || row > music::kMaxPitch) return std::nullopt;
  // Rows run downward from the top pitch: row 0 is kMaxPitch and row 1 is kMaxPitch - 1.
  return RollCell{unit, music::kMaxPitch - row};
}

RollClick ClickOn(const music::Song& song, int track, RollCell cell) {
  if (track >= 0 && track < music::kTrackCount) {
    // The first note in track order that matches decides. A note starting at the clicked unit is
    // removed when it is out of range or already at that pitch, and otherwise moved to it. A note
    // that only covers the unit is removed only when it has the same pitch.
    for (const music::Note& note : song.tracks[static_cast<std::size_t>(track)]) {
      if (note.start == cell.unit) {
        if (!note.InRange() || note.value == cell.pitch) return {RollClick::Action::Remove, note.start, 0};
        return {RollClick::Action::Change, note.start, cell.pitch};
      }
      if (note.start < cell.unit && cell.unit < note.start + note.length && note.value == cell.pitch)
        return {RollClick::Action::Remove, note.start, 0};
    }
  }
  return {RollClick::Action::Place, cell.unit, cell.pitch};
}

RollOccupancy::RollOccupancy(const music::Song& song, const std::array<bool, music::kTrackCount>& shown)
    : bits_(static_cast<std::size_t>((music::kMaxPitch + 1) * music::kUnitCount), 0) {
  for (int track = 0; track < music::kTrackCount; ++track) {
    if (!shown[static_cast<std::size_t>(track)]) continue;
    for (const music::Note& note : song.tracks[static_cast<std::size_t>(track)]) {
      if (!note.InRange()) continue;
      // A note of length 0 still marks one unit, and the run is cut at the roll's last unit.
      const int end = std::min(music::kUnitCount, note.start + std::max(note.length, 1));
      std::uint8_t* row = &bits_[static_cast<std::size_t>(note.value * music::kUnitCount)];
      for (int unit = std::max(0, note.start); unit < end; ++unit) row[unit] |= static_cast<std::uint8_t>(1u << track);
    }
  }
}

std::uint8_t RollOccupancy::TracksAt(int unit, int pitch) const {
  if (unit < 0 || unit >= music::kUnitCount || pitch < 0 || pitch > music::kMaxPitch) return 0;
  return bits_[static_cast<std::size_t>(pitch * music::kUnitCount + unit)];
}

CellBand BandOf(std::uint8_t tracks, int track) {
  if (track < 0 || track >= music::kTrackCount || !(tracks & (1u << track))) return {};
  // Example: tracks 0b1011 and track 3 give {2, 3}. There are two lower shown tracks and three in
  // all, so track 3 takes the third band.
  return {std::popcount(static_cast<unsigned>(tracks & ((1u << track) - 1))), std::popcount(static_cast<unsigned>(tracks))};
}

RollGeometry FitRoll(int width, int height) {
  RollGeometry geometry;
  constexpr int kMinFitUnit = 2;
  constexpr int kMaxRow = 24;
  // Units shrink only when at least two pixels each still fit, and they never grow past the
  // default width. Rows grow to fill the height, up to 24 pixels and never below the default.
  if (width >= music::kUnitCount * kMinFitUnit)
    geometry.unitWidth = std::min(geometry.unitWidth, width / music::kUnitCount);
  const int rows = music::kMaxPitch + 1;
  const int rowRoom = (height - geometry.RollTop()) / rows;
  geometry.rowHeight = std::clamp(rowRoom, geometry.rowHeight, kMaxRow);
  return geometry;
}

}  // namespace kelvane
