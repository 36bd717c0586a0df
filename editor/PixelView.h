// A picture view of a Paint page: shows its bitmap stretched over the whole
// view pixel for pixel (nearest neighbour, never blurred), so a picture
// drawn at a whole factor keeps square pixels. It takes the keyboard focus,
// so its popup can be asked for with the Menu key or Shift+F10.
#pragma once

#include <QLabel>

namespace kelvane {

class PixelView final : public QLabel {
  Q_OBJECT

 public:
  explicit PixelView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// True for the keys that ask for a focused widget's popup: Menu, Shift+F10.
bool IsPopupKey(const QEvent* event);

}  // namespace kelvane
