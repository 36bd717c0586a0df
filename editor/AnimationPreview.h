// Plays the frames of one animation in order, looping, at a speed the user
// picks in frames per second: a 64 x 64 view (frames stretched as the object
// view stretches them), a Play button, a speed box and the frame number.
#pragma once

#include <vector>

#include <QWidget>

#include "picture/PictureCodec.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kelvane {

class AnimationPreview final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kViewSide = 64;
  static constexpr int kMinFps = 1;
  static constexpr int kMaxFps = 30;
  static constexpr int kStartFps = 4;

  explicit AnimationPreview(QWidget* parent = nullptr);

  // The frames to play, in order. The position is kept when it still lies
  // among them (the same animation redrawn), else it goes back to the first.
  // No frames: an empty view, and Play does nothing.
  void SetFrames(std::vector<picture::RgbCanvas> frames);
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // 0-based position of the frame shown; 0 with no frames.
  int CurrentFrame() const { return current_; }
  // Shows the next frame, after the last the first again.
  void Step();

  void SetPlaying(bool playing);
  bool IsPlaying() const;
  void SetFps(int fps);
  int Fps() const;

 private:
  void ShowCurrent();

  std::vector<picture::RgbCanvas> frames_;
  int current_ = 0;
  QLabel* view_ = nullptr;
  QPushButton* play_ = nullptr;
  QSpinBox* fps_ = nullptr;
  QLabel* position_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace kelvane
