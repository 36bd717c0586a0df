/*
 * Paints a song as a grid of pitch rows and time units and turns mouse presses into signals; the
 * roll itself never changes the song. Setters store state and request repaints. SetCursorUnit
 * repaints only the thin strips under the old and new cursor. paintEvent redraws only the dirty
 * rectangle's units in a fixed order: background, key shading, unplayed-bar shading, grid, notes,
 * selection, cursor. PitchRuler draws the pitch names using its own copy of the same geometry, so
 * both must receive each SetGeometry to stay aligned.
 */
#include "PianoRoll.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "thumbnail/Thumbnail.h"

namespace kelvane {

QColor TrackColour(int track) {
  // An out-of-range track takes the nearest end colour instead of reading past the table.
  const picture::Rgb c = thumbnail::kTrackColours[std::clamp(track, 0, music::kTrackCount - 1)];
  return QColor(c.r, c.g, c.b);
}

PianoRoll::PianoRoll(QWidget* parent) : QWidget(parent) {
  // Every track starts shown.
  visible_.fill(true);
  setFixedSize(sizeHint());
  // Opaque painting is allowed because paintEvent fills the whole dirty rectangle before drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

void PianoRoll::SetGeometry(const RollGeometry& geometry) {
  geometry_ = geometry;
  setFixedSize(sizeHint());
  update();
}

QSize PianoRoll::sizeHint() const { return {geometry_.Width(), geometry_.Height()}; }

void PianoRoll::SetSong(const music::Song& song) {
  song_ = song;
  update();
}

void PianoRoll::SetTrackVisible(int track, bool visible) {
  if (track < 0 || track >= music::kTrackCount) return;
  visible_[static_cast<std::size_t>(track)] = visible;
  update();
}

void PianoRoll::SetCursorUnit(double unit) {
  if (unit == cursor_) return;
  const RollGeometry& g = geometry_;
  // Only the strips the cursor leaves and enters are drawn again.
  const auto strip = [&g, this](double u) {
    // This uses the same x formula as the cursor line in paintEvent, so the strip covers it, with
    // one pixel of margin on each side.
    const int x = g.UnitX(0) + static_cast<int>(std::floor(u * g.unitWidth));
    return QRect(x - 1, 0, 3, height());
  };
  // Both the old and the new position are repainted; a negative value has no strip to repaint.
  if (cursor_ >= 0) update(strip(cursor_));
  cursor_ = unit;
  if (cursor_ >= 0) update(strip(cursor_));
}

void PianoRoll::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const RollGeometry& g = geometry_;
  const QRect dirty = event->rect();
  p.fillRect(dirty, palette().color(QPalette::Base));
  // The unit span is widened by one unit on the left and two on the right, so notes and lines cut
  // by the dirty edges are still drawn. For example, with labelWidth 30, unitWidth 4 and
  // dirty.left 110: (80 / 4) − 1 = 19.
  const int firstUnit = std::max(0, (dirty.left() - g.labelWidth) / g.unitWidth - 1);
  const int lastUnit = std::min(music::kUnitCount, (dirty.right() - g.labelWidth) / g.unitWidth + 2);
  // The grid ends where a row for pitch −1 would begin.
  const int gridBottom = g.PitchY(-1);

  // Rows: black keys a little darker, as on a keyboard.
  for (int pitch = 0; pitch <= music::kMaxPitch; ++pitch) {
    const std::string name = music::PitchName(pitch);
    // A row counts as a black key when its pitch name contains '#'.
    if (name.find('#') != std::string::npos)
      p.fillRect(QRect(g.UnitX(firstUnit), g.PitchY(pitch), (lastUnit - firstUnit) * g.unitWidth, g.rowHeight),
                 QColor(0xEE, 0xEE, 0xF2));
  }
  // Bars past the bar count are shaded: they don't play.
  const int endX = g.UnitX(song_.Bars() * music::kUnitsPerBar);
  // Shading runs from the end of the last playing bar to the widget's right edge.
  if (endX < dirty.right()) p.fillRect(QRect(endX, g.RollTop(), g.Width() - endX, gridBottom - g.RollTop()), QColor(0xD8, 0xD8, 0xD8));

  // Beat lines every 4 units, bar lines every 32, bar numbers above.
  for (int unit = firstUnit - firstUnit % 4; unit <= lastUnit; unit += 4) {
    const bool bar = unit % music::kUnitsPerBar == 0;
    p.setPen(bar ? QColor(0x70, 0x70, 0x70) : QColor(0xD0, 0xD0, 0xD0));
    // Bar lines reach up through the header; beat lines start at the roll.
    p.drawLine(g.UnitX(unit), bar ? 0 : g.RollTop(), g.UnitX(unit), gridBottom);
    // The closing line at kUnitCount gets no bar number.
    if (bar && unit < music::kUnitCount) {
      p.setPen(palette().color(QPalette::Text));
      p.drawText(QRect(g.UnitX(unit) + 3, 0, 40, g.headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::number(unit / music::kUnitsPerBar + 1));
    }
  }
  p.setPen(QColor(0xE4, 0xE4, 0xE4));
  // There are kMaxPitch + 2 lines, from pitch −1 upward, so every row has a line at both edges.
  for (int pitch = 0; pitch <= music::kMaxPitch + 1; ++pitch) p.drawLine(g.labelWidth, g.PitchY(pitch - 1), g.Width(), g.PitchY(pitch - 1));

  // Notes. Where notes of several shown tracks sound in one cell, each
  // takes a band of the row, track 1 on top, so every one of them is seen.
  const RollOccupancy occupancy(song_, visible_);
  const int inner = g.rowHeight - 2;
  for (int track = 0; track < music::kTrackCount; ++track) {
    if (!visible_[static_cast<std::size_t>(track)]) continue;
    const QColor colour = TrackColour(track);
    for (const music::Note& note : song_.tracks[static_cast<std::size_t>(track)]) {
      // A length below 1 still counts as one unit, so such notes are tested and drawn.
      if (note.start > lastUnit || note.start + std::max(note.length, 1) < firstUnit) continue;
      if (!note.InRange()) {
        // No pitch row for it: a mark in the strip under the bar numbers.
        p.fillRect(QRect(g.UnitX(note.start), g.headerHeight, g.unitWidth, g.markerHeight), QColor(0xFF, 0x00, 0x00));
        continue;
      }
      // Notes that don't sound are drawn in a lighter shade of their track colour.
      const QColor fill = note.Sounds() ? colour : colour.lighter(170);
      const int top = g.PitchY(note.value) + 1;
      // The note's end is clipped to the song's last unit.
      const int end = std::min(music::kUnitCount, note.start + std::max(note.length, 1));
      // One rectangle per run of units that share the same tracks.
      for (int unit = std::max(note.start, firstUnit - 1); unit < std::min(end, lastUnit + 1);) {
        const std::uint8_t tracks = occupancy.TracksAt(unit, note.value);
        int runEnd = unit + 1;
        while (runEnd < end && occupancy.TracksAt(runEnd, note.value) == tracks) ++runEnd;
        const CellBand band = BandOf(tracks, track);
        // With rowHeight 12, inner is 10, so with 2 tracks band 0 spans top..top+5 and band 1
        // spans top+5..top+10.
        const int bandTop = top + inner * band.index / band.count;
        const int bandBottom = top + inner * (band.index + 1) / band.count;
        // The note's last run stops one pixel short, leaving a gap before the next note on the
        // row.
        const int right = g.UnitX(runEnd) - (runEnd == end ? 1 : 0);
        p.fillRect(QRect(QPoint(g.UnitX(unit), bandTop), QPoint(right - 1, bandBottom - 1)), fill);
        if (unit == note.start)  // the note's start
          p.fillRect(QRect(g.UnitX(unit), bandTop, 2, bandBottom - bandTop), colour.darker(150));
        unit = runEnd;
      }
    }
  }

  // The selection is a translucent fill over every row, from the roll's top to the grid bottom.
  if (!selection_.Empty())
    p.fillRect(QRect(g.UnitX(selection_.first), g.RollTop(), (selection_.end - selection_.first) * g.unitWidth,
                     gridBottom - g.RollTop()),
               QColor(0x30, 0x60, 0xE0, 0x40));

  if (cursor_ >= 0) {
    const int x = g.UnitX(0) + static_cast<int>(std::floor(cursor_ * g.unitWidth));
    p.setPen(QPen(QColor(0xFF, 0x60, 0x00), 1));
    p.drawLine(x, 0, x, gridBottom);
  }
}

void PianoRoll::SetSelection(music::UnitRange selection) {
  if (selection == selection_) return;
  selection_ = selection;
  update();
}

void PianoRoll::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    emit MenuRequested(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (const std::optional<RollCell> cell = CellAt(geometry_, at.x(), at.y())) {
    // A cell click clears the anchor, so a following move does not drag the header.
    dragAnchor_ = -1;
    emit CellClicked(*cell);
  } else if (at.y() < geometry_.RollTop() && at.x() >= geometry_.labelWidth) {
    // A click right of the last unit is taken as the last unit.
    const int unit = std::min(music::kUnitCount - 1, (at.x() - geometry_.labelWidth) / geometry_.unitWidth);
    if (event->modifiers() & Qt::ShiftModifier && !selection_.Empty()) {
      // Shift extends the selection there was to the unit clicked.
      dragAnchor_ = unit < selection_.first ? selection_.end - 1 : selection_.first;
      emit HeaderDragged(std::min(dragAnchor_, unit), std::max(dragAnchor_, unit) + 1);
      return;
    }
    dragAnchor_ = unit;
    emit HeaderClicked(unit);
  }
}

void PianoRoll::mouseMoveEvent(QMouseEvent* event) {
  // Moves count only while the left button is down after a header press set the anchor.
  if (!(event->buttons() & Qt::LeftButton) || dragAnchor_ < 0) return;
  const QPoint at = event->position().toPoint();
  // Clamping keeps a drag past either edge inside 0..kUnitCount − 1.
  const int unit = std::clamp((at.x() - geometry_.labelWidth) / geometry_.unitWidth, 0, music::kUnitCount - 1);
  emit HeaderDragged(std::min(dragAnchor_, unit), std::max(dragAnchor_, unit) + 1);
}

PitchRuler::PitchRuler(const RollGeometry& geometry, QWidget* parent) : QWidget(parent), geometry_(geometry) {
  // The width is a fixed 30 pixels, and SetGeometry keeps it.
  setFixedSize(30, geometry_.Height());
}

void PitchRuler::SetGeometry(const RollGeometry& geometry) {
  geometry_ = geometry;
  setFixedSize(width(), geometry_.Height());
  update();
}

void PitchRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  QFont small = font();
  // Names stay inside the ruler's width however tall the rows grow.
  constexpr int kLargestName = 12;
  // The font follows the row height within 7..12 pixels: rowHeight 20 gives 12, and rowHeight 5
  // gives 7.
  small.setPixelSize(std::clamp(geometry_.rowHeight, 7, kLargestName));
  p.setFont(small);
  for (int pitch = 0; pitch <= music::kMaxPitch; ++pitch)
    p.drawText(QRect(0, geometry_.PitchY(pitch), width() - 3, geometry_.rowHeight), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(music::PitchName(pitch)));
}

}  // namespace kelvane
