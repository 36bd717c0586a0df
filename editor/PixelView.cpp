#include "PixelView.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

void PixelView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit Pressed();
}

void PixelView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    event->accept();
    emit MenuKey(mapToGlobal(rect().center()));
    return;
  }
  QLabel::keyPressEvent(event);
}

}  // namespace kelvane
