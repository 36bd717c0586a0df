// The Manga's Paint page: its four black-and-white panels, two by two. It
// redraws the panels a change notice names and reports a press on a panel
// for the picture commands.
#pragma once

#include <array>
#include <optional>

#include <QWidget>

#include "editing/EditingCore.h"
#include "picture/PictureCodec.h"
#include "ruv/RecordFormat.h"

class QFrame;

namespace kelvane {

class PixelView;

class MangaPage final : public QWidget {
  Q_OBJECT

 public:
  // The page "TabPaintManga", listening to core.
  explicit MangaPage(EditingCore& core, QWidget* parent = nullptr);

  // The picture view under widget (a panel view itself), if any.
  std::optional<PictureView> ViewOf(const QWidget* widget) const;
  // Lays the page out for extra pixels of room beyond the window's default
  // size: the panels grow by whole factors, still two by two.
  void Grow(QSize extra);
  int PanelScale() const { return scale_; }

 signals:
  void ViewPressed(kelvane::PictureView view);
  void ViewMenuKey(kelvane::PictureView view, QPoint global);

 private:
  void Hear(const ChangeNotice& notice);
  // Panel k as stored: drawn when its flag is set, else white.
  void RedrawPanel(int panel);

  EditingCore& core_;
  std::array<QFrame*, ruv::kMangaPanelCount> panels_{};
  std::array<PixelView*, ruv::kMangaPanelCount> views_{};
  std::array<picture::RgbCanvas, ruv::kMangaPanelCount> bitmaps_;
  int scale_ = 1;
};

}  // namespace kelvane
