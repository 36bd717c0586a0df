/*
 * Builds the Manga paint page as four bevelled frames, each holding a PixelView that shows one
 * panel's RGB canvas. The constructor wires each view's press and menu key to the page's signals,
 * tagged with a PictureView naming the panel, and registers Hear with the editing core. Grow
 * places the frames two by two at a whole scale factor. Hear acts only while the document is a
 * full-size Manga and redraws panels through RedrawPanel, which keeps a view's old picture when
 * rendering fails.
 */
#include "MangaPage.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

#include "CanvasImage.h"
#include "PixelView.h"
#include "editing/PageScale.h"
#include "picture/PictureRecord.h"

namespace kelvane {

namespace {

constexpr int kPanelWidth = picture::kPanelWidth;
constexpr int kPanelHeight = picture::kPanelHeight;
// Margin in pixels between frames and around the outside of the page.
constexpr int kGap = 5;

}  // namespace

MangaPage::MangaPage(EditingCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setObjectName(QStringLiteral("TabPaintManga"));
  // Each panel sits in a lowered bevel, as the Game's background does.
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelManga%1").arg(k));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    auto* view = new PixelView(panel);
    view->setObjectName(QStringLiteral("ImageManga%1").arg(k));
    view->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    view->setProperty("Tag", static_cast<int>(k));
    view->setCursor(Qt::PointingHandCursor);
    const PictureView picture{PictureView::Kind::Panel, static_cast<int>(k)};
    connect(view, &PixelView::Pressed, this, [this, picture] { emit ViewPressed(picture); });
    connect(view, &PixelView::MenuKey, this, [this, picture](QPoint global) { emit ViewMenuKey(picture, global); });
    panels_[k] = panel;
    views_[k] = view;
    bitmaps_[k] = picture::RgbCanvas(kPanelWidth, kPanelHeight);
    view->setPixmap(QPixmap::fromImage(CanvasToImage(bitmaps_[k])));
  }
  // Lays out at the default size so the frames have geometry before any resize reaches the page.
  Grow({0, 0});
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
}

std::optional<PictureView> MangaPage::ViewOf(const QWidget* widget) const {
  for (std::size_t k = 0; k < views_.size(); ++k)
    if (widget == views_[k]) return PictureView{PictureView::Kind::Panel, static_cast<int>(k)};
  return std::nullopt;
}

void MangaPage::Grow(QSize extra) {
  const int s = MangaPanelScale(extra.width(), extra.height());
  scale_ = s;
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    const int column = static_cast<int>(k % 2);
    const int row = static_cast<int>(k / 2);
    const int width = kPanelWidth * s;
    const int height = kPanelHeight * s;
    // Each frame is the scaled view plus one pixel of bevel on each side, hence +2. For example,
    // panel 3 (column 1, row 1) at scale s starts at x = 5 + W*s + 2 + 5, where W is kPanelWidth.
    panels_[k]->setGeometry(kGap + (width + 2 + kGap) * column, kGap + (height + 2 + kGap) * row, width + 2, height + 2);
    views_[k]->resize(width, height);
  }
}

void MangaPage::Hear(const ChangeNotice& notice) {
  if (core_.Doc().RecordType != ruv::kTypeManga || !core_.Doc().IsFullSize()) return;
  switch (notice.cause) {
    case ChangeNotice::Cause::Opened:
      for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k) RedrawPanel(k);
      return;
    case ChangeNotice::Cause::Edit:
    case ChangeNotice::Cause::Undo:
    case ChangeNotice::Cause::Redo:
      for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k)
        if (notice.feeds.panels & (1u << k)) RedrawPanel(k);
      return;
    default: return;
  }
}

void MangaPage::RedrawPanel(int panel) {
  const auto k = static_cast<std::size_t>(panel);
  if (picture::RenderPanel(core_.Doc().Image, panel, bitmaps_[k]) == picture::PictureStatus::Ok)
    views_[k]->setPixmap(QPixmap::fromImage(CanvasToImage(bitmaps_[k])));
}

}  // namespace kelvane
