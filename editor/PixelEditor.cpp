/*
 * A zoomable widget that edits an indexed picture in place with pencil, line, rectangle, flood
 * fill and eyedropper. SetPicture copies the picture and builds a 256-entry lookup of
 * premultiplied colours; shown_ is the screen image, kept in step with picture_ through
 * UpdateColours, and Touch repaints only the screen rectangle of changed pixels. A stroke keeps a
 * copy of the picture on press, draws on each move to a new pixel, and on release emits
 * StrokeFinished only if the picture differs; Escape restores the copy. paintEvent draws
 * checkerboard, onion skin, picture and grids for the dirty area alone, while HoverChanged reports
 * the pixel and index under the mouse.
 */
#include "PixelEditor.h"

#include <algorithm>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kelvane {

namespace {

constexpr int kCheckerSquare = 6;    // screen pixels per checkerboard square
constexpr int kWheelStep = 120;      // one notch of a common mouse wheel
// Black at alpha 48 of 255, faint over any colour.
const QColor kPixelGridColour(0, 0, 0, 48);
const QColor kTileGridColour(40, 40, 220, 170);

// Called with alpha 255 here, which leaves the colour unchanged, so one value serves both the
// RGB32 and the premultiplied ARGB image.
QRgb Premultiplied(const picture::Rgb& c, int alpha) {
  return qPremultiply(qRgba(c.r, c.g, c.b, alpha));
}

// A 12 × 12 white tile with grey top-left and bottom-right squares; repeated, it gives alternating
// 6-pixel squares.
QBrush CheckerBrush() {
  QPixmap tile(2 * kCheckerSquare, 2 * kCheckerSquare);
  tile.fill(QColor(255, 255, 255));
  QPainter painter(&tile);
  const QColor grey(204, 204, 204);
  painter.fillRect(0, 0, kCheckerSquare, kCheckerSquare, grey);
  painter.fillRect(kCheckerSquare, kCheckerSquare, kCheckerSquare, kCheckerSquare, grey);
  return QBrush(tile);
}

}  // namespace

PixelEditor::PixelEditor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PixelEditor"));
  // Tracking reports moves with no button held, so the hover status follows the mouse; strong
  // focus lets keyPressEvent get the zoom and Escape keys.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  // Every pixel is painted each time, so Qt need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  checker_ = CheckerBrush();
}

void PixelEditor::SetPicture(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                             bool transparentZero) {
  // A stroke in progress is dropped without restoring strokeStart_, since the picture is replaced
  // wholesale.
  stroking_ = false;
  picture_ = picture;
  transparentZero_ = transparentZero;
  // 256 entries so any byte index can be looked up; indices past the palette show as opaque black.
  colours_.assign(256, qRgba(0, 0, 0, 255));
  for (std::size_t k = 0; k < palette.size(); ++k) colours_[k] = Premultiplied(palette[k], 255);
  if (transparentZero) colours_[0] = qRgba(0, 0, 0, 0);
  // An opaque picture is copied when zoomed, not blended: several times faster.
  shown_ = QImage(picture.width, picture.height,
                  transparentZero ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  UpdateColours({0, 0, picture.width, picture.height});
  // The onion layers are rebuilt because their colours come from colours_ and their size from
  // picture_, both just replaced.
  if (!onion_.empty()) SetOnionSkin(std::move(onion_), onionOpacity_);
  // The fixed size is what a surrounding scroll area scrolls over.
  setFixedSize(sizeHint());
  update();
  RefreshHover();
}

void PixelEditor::SetOnionSkin(std::vector<picture::IndexedPicture> layers, int opacity) {
  if (layers.empty() && onion_.empty()) return;  // nothing shown before or after: no redraw
  onion_ = std::move(layers);
  onionOpacity_ = std::clamp(opacity, 0, 100);
  onionShown_ = QImage();
  if (!onion_.empty()) {
    onionShown_ = QImage(picture_.width, picture_.height, QImage::Format_ARGB32_Premultiplied);
    onionShown_.fill(Qt::transparent);
    // Opacity 40 gives alpha 40 × 255 / 100 = 102.
    const int alpha = onionOpacity_ * 255 / 100;
    QPainter painter(&onionShown_);
    for (const picture::IndexedPicture& layer : onion_) {
      QImage faint(layer.width, layer.height, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < layer.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(faint.scanLine(y));
        for (int x = 0; x < layer.width; ++x) {
          const std::uint8_t index = layer.Get(x, y);
          // colours_ is empty only before the first SetPicture; layers are then drawn black.
          const QRgb c = colours_.empty() ? 0 : colours_[index];
          line[x] = index == 0 && transparentZero_ ? 0 : qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
      }
      // Layers go down in list order, so a later layer lies over an earlier one where both have
      // pixels.
      painter.drawImage(0, 0, faint);
    }
  }
  update();
}

void PixelEditor::SetZoom(int zoom) {
  const int clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
  // No signal and no resize when the clamped zoom is unchanged; ZoomBy relies on zoom_ staying put
  // to tell.
  if (clamped == zoom_) return;
  zoom_ = clamped;
  setFixedSize(sizeHint());
  update();
  emit ZoomChanged(zoom_);
  RefreshHover();
}

void PixelEditor::SetTileGrid(bool shown) {
  tileGrid_ = shown;
  update();
}

QSize PixelEditor::sizeHint() const { return QSize(picture_.width * zoom_, picture_.height * zoom_); }

picture::PixelPoint PixelEditor::PixelAt(QPoint position) const {
  // Floor division, so a point just left of or above the picture is -1.
  const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  // At zoom 8, x = -3 gives -((3 + 7) / 8) = -1; plain division would give 0 and put the point in
  // column 0.
  return {floorDiv(position.x(), zoom_), floorDiv(position.y(), zoom_)};
}

// ---- Drawing -----------------------------------------------------------------

void PixelEditor::UpdateColours(const picture::PixelRect& area) {
  // The area must lie inside the picture; nothing here clamps it.
  for (int y = area.top; y < area.bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
    for (int x = area.left; x < area.right; ++x) line[x] = colours_[picture_.Get(x, y)];
  }
}

void PixelEditor::Touch(const picture::PixelRect& area) {
  if (area.Empty()) return;
  UpdateColours(area);
  // At zoom 4, pixels {2, 3, 5, 4} repaint QRect(8, 12, 12, 4).
  update(QRect(area.left * zoom_, area.top * zoom_, (area.right - area.left) * zoom_,
               (area.bottom - area.top) * zoom_));
}

void PixelEditor::DrawShape(picture::PixelPoint to) {
  // The shape so far is taken back from the stroke's start, then drawn anew.
  for (int y = shapeArea_.top; y < shapeArea_.bottom; ++y)
    for (int x = shapeArea_.left; x < shapeArea_.right; ++x) picture_.Set(x, y, strokeStart_.Get(x, y));
  const picture::PixelRect old = shapeArea_;
  shapeArea_ = tool_ == Tool::Line ? picture::DrawLine(picture_, anchor_, to, colour_)
                                   : picture::DrawRectangle(picture_, anchor_, to, colour_, false);
  // The union repaints pixels the old shape covered but the new one no longer does.
  Touch(old.United(shapeArea_));
}

void PixelEditor::mousePressEvent(QMouseEvent* event) {
  const picture::PixelPoint p = PixelAt(event->position().toPoint());
  // Presses outside the picture, or on a read-only one, start nothing.
  if (!editable_ || !picture_.Contains(p.x, p.y)) return;
  hoverAt_ = event->position().toPoint();
  // The right button picks a colour with any tool; the picture itself is not changed.
  if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && tool_ == Tool::Eyedropper)) {
    colour_ = picture_.Get(p.x, p.y);
    emit ColourPicked(colour_);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // A fill is one action with no stroke: it emits StrokeFinished at once, and only if some pixel
  // changed.
  if (tool_ == Tool::Fill) {
    const picture::PixelRect changed = picture::FloodFill(picture_, p, colour_);
    Touch(changed);
    Hover(p);
    if (!changed.Empty()) emit StrokeFinished();
    return;
  }
  stroking_ = true;
  // The copy serves Escape, the changed test on release and each shape redraw.
  strokeStart_ = picture_;
  anchor_ = last_ = p;
  // Empty, so the first DrawShape has nothing to take back.
  shapeArea_ = {};
  if (tool_ == Tool::Pencil)
    Touch(picture::DrawLine(picture_, p, p, colour_));
  else
    DrawShape(p);
  Hover(p);
}

void PixelEditor::mouseMoveEvent(QMouseEvent* event) {
  hoverAt_ = event->position().toPoint();
  const picture::PixelPoint p = PixelAt(*hoverAt_);
  // Only a move to a new pixel draws; the pencil joins last_ to p so a fast move leaves no gaps.
  if (stroking_ && p != last_) {
    if (tool_ == Tool::Pencil)
      Touch(picture::DrawLine(picture_, last_, p, colour_));
    else
      DrawShape(p);
    last_ = p;
  }
  // After the drawing, so the status names the colour the pixel has now.
  Hover(p);
}

void PixelEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (!stroking_ || event->button() != Qt::LeftButton) return;
  stroking_ = false;
  // A whole-picture compare: a stroke that only repaints pixels their own colour emits nothing.
  if (picture_ != strokeStart_) emit StrokeFinished();
  RefreshHover();
}

void PixelEditor::CancelStroke() {
  if (!stroking_) return;
  stroking_ = false;
  picture_ = strokeStart_;
  // The whole picture is repainted since a pencil stroke's changed area is not kept.
  Touch({0, 0, picture_.width, picture_.height});
  RefreshHover();
}

void PixelEditor::RefreshHover() {
  // Under the mouse the cursor's own place counts (a zoom moves the picture
  // under it); otherwise the last place the mouse was seen.
  if (underMouse()) hoverAt_ = mapFromGlobal(QCursor::pos());
  if (hoverAt_) Hover(PixelAt(*hoverAt_));
}

void PixelEditor::Hover(picture::PixelPoint p) {
  if (picture_.Contains(p.x, p.y))
    emit HoverChanged(p.x, p.y, picture_.Get(p.x, p.y));
  else
    emit HoverChanged(-1, -1, -1);
}

void PixelEditor::leaveEvent(QEvent*) {
  // Cleared so a later RefreshHover, with the mouse outside, reports no stale pixel.
  hoverAt_.reset();
  emit HoverChanged(-1, -1, -1);
}

// ---- Zoom --------------------------------------------------------------------

void PixelEditor::ZoomBy(int steps, QPoint anchor) {
  const int before = zoom_;
  // Doubling and halving reach every useful zoom in a few notches.
  int zoom = before;
  // From zoom 4, steps -3 give 2, 1, 0, and SetZoom then clamps 0 to kMinZoom.
  for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? zoom * 2 : zoom / 2;
  SetZoom(zoom);
  if (zoom_ == before) return;
  // A QScrollArea holds its widget inside its viewport, so the scroll area is the grandparent.
  auto* area = parentWidget() ? qobject_cast<QScrollArea*>(parentWidget()->parentWidget()) : nullptr;
  if (!area) return;
  // The same picture point stays under the cursor: where it now lies in the
  // widget, less where the cursor is in the viewport, is the new scroll.
  const QPoint inViewport = anchor + pos();
  // With anchor (100, 50), pos() (-40, 0) and zoom 4 to 8: inViewport is (60, 50), scaled (200,
  // 100), so the bars move to (140, 50).
  const QPoint scaled = anchor * zoom_ / before;
  area->horizontalScrollBar()->setValue(scaled.x() - inViewport.x());
  area->verticalScrollBar()->setValue(scaled.y() - inViewport.y());
}

void PixelEditor::wheelEvent(QWheelEvent* event) {
  // Integer division: a high-resolution wheel's delta of 60 gives no notch and no zoom.
  const int notches = event->angleDelta().y() / kWheelStep;
  if (notches != 0) ZoomBy(notches, event->position().toPoint());
  // Accepted even with no zoom, so the wheel never scrolls the surrounding area.
  event->accept();
}

void PixelEditor::keyPressEvent(QKeyEvent* event) {
  const QPoint centre = rect().center();
  switch (event->key()) {
    case Qt::Key_Plus:
    // Key_Equal as well, since "+" usually needs Shift on the "=" key.
    case Qt::Key_Equal: ZoomBy(1, centre); return;
    case Qt::Key_Minus: ZoomBy(-1, centre); return;
    case Qt::Key_Escape:
      if (stroking_) {
        CancelStroke();
        return;
      }
      // With no stroke to cancel, Escape goes on to the parent.
      QWidget::keyPressEvent(event);
      return;
    default: QWidget::keyPressEvent(event);
  }
}

// ---- Painting ----------------------------------------------------------------

void PixelEditor::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  // The picture pixels under the dirty area, drawn scaled without smoothing.
  const int left = std::max(0, dirty.left() / zoom_);
  const int top = std::max(0, dirty.top() / zoom_);
  // QRect::right() is inclusive, hence + 1: at zoom 4, screen x 10 to 21 covers pixels 2 to 5.
  const int right = std::min(picture_.width, dirty.right() / zoom_ + 1);
  const int bottom = std::min(picture_.height, dirty.bottom() / zoom_ + 1);
  if (right <= left || bottom <= top) return;
  const QRect source(left, top, right - left, bottom - top);
  const QRect target(left * zoom_, top * zoom_, source.width() * zoom_, source.height() * zoom_);
  // Only a transparent-zero picture needs the checker; otherwise shown_ is opaque and covers the
  // target.
  if (transparentZero_) painter.fillRect(target, checker_);
  // The onion skin lies under the drawing: it shows only through the
  // drawing's transparent pixels and never tints its colours.
  if (!onionShown_.isNull()) painter.drawImage(target, onionShown_, source);
  painter.drawImage(target, shown_, source);

  QList<QLine> lines;
  const auto gridLines = [&](int every) {
    lines.clear();
    // Starts at the first multiple of every at or after left: every 8 and left 5 give 8; the line
    // at right, the edge of the range, is included.
    for (int x = (left + every - 1) / every * every; x <= right; x += every)
      lines.append(QLine(x * zoom_, target.top(), x * zoom_, target.bottom()));
    for (int y = (top + every - 1) / every * every; y <= bottom; y += every)
      lines.append(QLine(target.left(), y * zoom_, target.right(), y * zoom_));
  };
  // The pixel grid only above kPixelGridAbove, where lines would otherwise cover most of each
  // pixel.
  if (zoom_ > kPixelGridAbove) {
    gridLines(1);
    painter.setPen(kPixelGridColour);
    painter.drawLines(lines);
  }
  // Drawn after the pixel grid, so tile lines lie over it.
  if (tileGrid_) {
    gridLines(kTileSide);
    painter.setPen(kTileGridColour);
    painter.drawLines(lines);
  }
}

}  // namespace kelvane
