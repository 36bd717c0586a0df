#include "PixelView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace kelvane {

PixelView::PixelView(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // The bitmap always covers the whole view; paintEvent does the stretching.
  setScaledContents(true);
}

void PixelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap shown = pixmap();
  // Without SmoothPixmapTransform the painter scales by nearest neighbour.
  if (!shown.isNull()) painter.drawPixmap(rect(), shown);
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

bool IsPopupKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

}  // namespace kelvane
