/*
 * Shows a looping preview of a list of RGB frames in a sunken 64 x 64 view, with a checkable Play
 * button, a speed box and a "position / count" label stacked to its right. A QTimer drives Step,
 * which advances current_ modulo the frame count and redraws through ShowCurrent. SetPlaying and
 * the button's toggled signal call each other, so either may start the timer. The speed box
 * rewrites the timer's interval whenever its value changes. SetFrames may be called at any time
 * and keeps the position only while it stays inside the new list.
 */
#include "AnimationPreview.h"

#include <algorithm>
#include <utility>

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "PaintCanvas.h"

namespace kelvane {

namespace {

constexpr int kGap = 4;
// The controls start right of the framed view: 64 view pixels, 2 border pixels and the gap, so x =
// 70.
constexpr int kControlLeft = AnimationPreview::kViewSide + 2 + kGap;
constexpr int kControlWidth = 56;
constexpr int kControlHeight = 22;
constexpr int kMillisecondsPerSecond = 1000;

}  // namespace

AnimationPreview::AnimationPreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AnimationPreview"));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("PanelAnimation"));
  frame->setGeometry(0, 0, kViewSide + 2, kViewSide + 2);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(1);
  view_ = new QLabel(frame);
  view_->setObjectName(QStringLiteral("ImageAnimation"));
  view_->setGeometry(1, 1, kViewSide, kViewSide);
  view_->setScaledContents(true);

  play_ = new QPushButton(QStringLiteral("Play"), this);
  play_->setObjectName(QStringLiteral("ButtonAnimationPlay"));
  play_->setCheckable(true);
  play_->setGeometry(kControlLeft, 0, kControlWidth, kControlHeight);
  fps_ = new QSpinBox(this);
  fps_->setObjectName(QStringLiteral("SpinAnimationFps"));
  fps_->setRange(kMinFps, kMaxFps);
  fps_->setValue(kStartFps);
  fps_->setSuffix(QStringLiteral(" fps"));
  fps_->setToolTip(QStringLiteral("Frames per second"));
  fps_->setGeometry(kControlLeft, kControlHeight + kGap, kControlWidth, kControlHeight);
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("LabelAnimationFrame"));
  // The label takes the height left under the two controls: 66 - 2 x (22 + 4) = 14 pixels.
  position_->setGeometry(kControlLeft, 2 * (kControlHeight + kGap), kControlWidth, kViewSide + 2 - 2 * (kControlHeight + kGap));
  position_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // The widget's size is set by hand because the children are placed by absolute geometry, not by
  // a layout.
  resize(kControlLeft + kControlWidth, kViewSide + 2);

  timer_ = new QTimer(this);
  // Integer milliseconds per frame: 1000 / 4 = 250 at the start speed, 1000 / 30 = 33 at the top
  // speed.
  timer_->setInterval(kMillisecondsPerSecond / kStartFps);
  connect(timer_, &QTimer::timeout, this, &AnimationPreview::Step);
  connect(play_, &QPushButton::toggled, this, &AnimationPreview::SetPlaying);
  connect(fps_, &QSpinBox::valueChanged, this, [this](int fps) { timer_->setInterval(kMillisecondsPerSecond / fps); });
  // Draws the white blank view and clears the label, since no frames have been set yet.
  ShowCurrent();
}

void AnimationPreview::SetFrames(std::vector<picture::RgbCanvas> frames) {
  frames_ = std::move(frames);
  // A shorter list can leave current_ past its end: 5 frames at position 4, then 3 frames, resets
  // to 0 before ShowCurrent indexes the list.
  if (current_ >= FrameCount()) current_ = 0;
  ShowCurrent();
}

void AnimationPreview::Step() {
  if (frames_.empty()) return;
  // Wraps around after the last frame: with 3 frames, position 2 steps to (2 + 1) % 3 = 0.
  current_ = (current_ + 1) % FrameCount();
  ShowCurrent();
}

void AnimationPreview::SetPlaying(bool playing) {
  if (play_->isChecked() != playing) play_->setChecked(playing);  // comes back here through toggled
  // The button's text follows the state whichever way it changed, by click or by a call.
  play_->setText(playing ? QStringLiteral("Stop") : QStringLiteral("Play"));
  if (playing)
    timer_->start();
  else
    timer_->stop();
}

bool AnimationPreview::IsPlaying() const { return play_->isChecked(); }

void AnimationPreview::SetFps(int fps) { fps_->setValue(fps); }

int AnimationPreview::Fps() const { return fps_->value(); }

void AnimationPreview::ShowCurrent() {
  if (frames_.empty()) {
    // With no frames the view gets a white pixmap of its own size rather than keeping the last
    // frame.
    QPixmap blank(kViewSide, kViewSide);
    blank.fill(Qt::white);
    view_->setPixmap(blank);
    position_->setText(QString());
    return;
  }
  // current_ is always below FrameCount here, because SetFrames resets it and Step wraps it.
  view_->setPixmap(QPixmap::fromImage(CanvasToImage(frames_[static_cast<std::size_t>(current_)])));
  position_->setText(QStringLiteral("%1 / %2").arg(current_ + 1).arg(FrameCount()));
}

}  // namespace kelvane
