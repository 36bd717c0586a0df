// A picture view of a Paint page: shows its bitmap stretched over the whole
// view pixel for pixel (nearest neighbour, never blurred), so a picture
// drawn at a whole factor keeps square pixels. A mouse press on it, or the
// Menu key or Shift+F10 while it has the keyboard focus, asks for its popup.
#pragma once

#include <QLabel>

namespace kelvane {

class PixelView final : public QLabel {
  Q_OBJECT

 public:
  explicit PixelView(QWidget* parent = nullptr);

 signals:
  // Any mouse button went down on the view.
  void Pressed();
  // The popup keys, with the view's centre on the screen.
  void MenuKey(QPoint global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kelvane
