// The zoomable pixel editor: shows an indexed picture at 1x to 16x, with a
// pixel grid past 4x, an optional 8 x 8 tile grid and an optional onion
// skin, and lets the mouse draw on it with the tools of DrawingTools.h. A
// stroke (press, moves, release) changes only the editor's own copy; its end
// is announced once, and the owner stores the result as one edit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QBrush>
#include <QImage>
#include <QWidget>

#include "picture/DrawingTools.h"
#include "picture/IndexedPicture.h"

namespace kelvane {

class PixelEditor final : public QWidget {
  Q_OBJECT

 public:
  enum class Tool { Pencil, Line, Rectangle, Fill, Eyedropper };

  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 16;
  static constexpr int kPixelGridAbove = 4;  // the pixel grid shows past this zoom
  static constexpr int kTileSide = 8;

  explicit PixelEditor(QWidget* parent = nullptr);

  // Shows picture in palette's colours; with transparentZero, index 0 shows
  // as a checkerboard. Drops a stroke in progress.
  void SetPicture(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                  bool transparentZero);
  const picture::IndexedPicture& Picture() const { return picture_; }
  // Pictures shown faintly under the drawing, where its pixels are
  // transparent (their own index 0 not at all), at opacity percent (0..100);
  // none for an empty list. The drawing's own colours never change.
  void SetOnionSkin(std::vector<picture::IndexedPicture> layers, int opacity);
  bool HasOnionSkin() const { return !onion_.empty(); }

  void SetTool(Tool tool) { tool_ = tool; }
  Tool CurrentTool() const { return tool_; }
  // The index the tools draw with.
  void SetColour(std::uint8_t index) { colour_ = index; }
  std::uint8_t Colour() const { return colour_; }
  // Clamped to kMinZoom..kMaxZoom; resizes the widget to the picture times
  // the zoom.
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  void SetTileGrid(bool shown);
  bool TileGrid() const { return tileGrid_; }
  // While false the mouse draws nothing (no picture to draw on).
  void SetEditable(bool editable) { editable_ = editable; }

  // The picture pixel under a point of the widget; may lie off the picture.
  picture::PixelPoint PixelAt(QPoint position) const;

  QSize sizeHint() const override;

 signals:
  // A stroke ended having changed the picture; Picture() holds the result.
  void StrokeFinished();
  // The eyedropper (or a right click) took the index under the cursor.
  void ColourPicked(int index);
  // The cursor is over pixel (x, y) of index; x is -1 when it left the picture.
  void HoverChanged(int x, int y, int index);
  void ZoomChanged(int zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Brings the 1x colour images up to date over area and schedules its redraw.
  void Touch(const picture::PixelRect& area);
  void UpdateColours(const picture::PixelRect& area);
  void DrawShape(picture::PixelPoint to);
  void Hover(picture::PixelPoint p);
  // Names the pixel under the mouse again (its colour or place changed).
  void RefreshHover();
  // Esc during a stroke: the picture goes back to how the stroke found it
  // and nothing is stored.
  void CancelStroke();
  // Zooms by steps, keeping the pixel under anchor (widget coordinates)
  // under the same point of the surrounding scroll area when there is one.
  void ZoomBy(int steps, QPoint anchor);

  picture::IndexedPicture picture_;
  std::vector<QRgb> colours_;  // by index; index 0 clear when transparentZero
  bool transparentZero_ = false;
  std::vector<picture::IndexedPicture> onion_;
  std::optional<QPoint> hoverAt_;  // where the mouse was last seen over the widget
  int onionOpacity_ = 0;
  QImage shown_;      // picture_ at 1x, premultiplied ARGB
  QImage onionShown_;
  QBrush checker_;  // what transparent pixels show

  Tool tool_ = Tool::Pencil;
  std::uint8_t colour_ = 1;
  int zoom_ = 4;
  bool tileGrid_ = false;
  bool editable_ = true;

  // The stroke in progress.
  bool stroking_ = false;
  picture::IndexedPicture strokeStart_;
  picture::PixelPoint anchor_;
  picture::PixelPoint last_;
  picture::PixelRect shapeArea_;
};

}  // namespace kelvane
