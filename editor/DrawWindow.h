// The Draw window: the pixel editor for one paint target with its tool bar,
// the swatch bar of exactly the colours the target may hold, and a status
// bar with the cursor's pixel and colour index. It never writes the record:
// it announces a finished stroke, and the main window stores it as one edit
// and calls Refresh, as it does after every change, undo and redo.
#pragma once

#include <map>

#include <cstdint>
#include <span>
#include <vector>

#include <QMainWindow>

#include "editing/PaintTarget.h"
#include "PixelEditor.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QSpinBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace kelvane {

class DrawWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // The onion skin's opacity in percent: its range and where it starts.
  static constexpr int kMinOnionOpacity = 10;
  static constexpr int kMaxOnionOpacity = 90;
  static constexpr int kStartOnionOpacity = 40;

  explicit DrawWindow(QWidget* parent);

  // Edits target from now on; title is what the window's caption names.
  // Call Refresh to show its picture.
  void SetTarget(const PaintTarget& target, const QString& title);
  const PaintTarget& Target() const { return target_; }
  // Shows the target's picture as the record image now holds it, keeping
  // zoom, tool and colour; with no such picture (it went away with an undo,
  // or another record was opened) the editor shows nothing and draws nothing.
  void Refresh(std::span<const std::uint8_t> image);
  PixelEditor* Editor() const { return editor_; }
  // The main window's Undo and Redo, so their keys work here too.
  void AddSharedActions(const QList<QAction*>& actions);

 signals:
  // A stroke changed the picture; Editor()->Picture() holds it.
  void StrokeFinished();
  void CopyRequested();
  void PasteRequested();

 private:
  void BuildSwatches();
  void PickSwatch(int index);
  void ShowHover(int x, int y, int index);
  void ShowZoom(int zoom);
  void UpdateOnionSkin();
  QString ColourName(int index) const;

  PaintTarget target_;
  PaintTarget shownTarget_;  // the target whose picture the editor holds
  std::vector<std::uint8_t> swatchIndices_;
  std::map<PaintTarget::Kind, std::uint8_t> pens_;  // the pen of each kind of picture, when left
  QSize fittedSize_;  // the picture size the zoom was last fitted to
  std::vector<std::uint8_t> image_;  // the record as last refreshed, for the onion skin

  PixelEditor* editor_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QToolBar* tools_ = nullptr;
  QToolBar* swatchBar_ = nullptr;
  QButtonGroup* swatches_ = nullptr;
  QActionGroup* toolGroup_ = nullptr;
  QAction* tileGrid_ = nullptr;
  QAction* onionSkin_ = nullptr;
  QComboBox* onionFrames_ = nullptr;  // previous, next or both
  QSpinBox* onionOpacity_ = nullptr;  // percent
  QLabel* status_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
};

}  // namespace kelvane
