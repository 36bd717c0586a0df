/*
 * The Draw window's widgets are built once in the constructor. SetTarget switches the paint target
 * and rebuilds the swatches when the kind of picture changes. Refresh copies the record, reloads
 * the picture into the PixelEditor when it differs, and fits the zoom to a new size. The editor's
 * signals feed the status bar and swatch choice, and its finished strokes are forwarded. Each pen
 * is remembered per kind of picture in pens_ across target switches.
 */
#include "DrawWindow.h"

#include <algorithm>

#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "editing/TargetPicture.h"

namespace kelvane {

namespace {

// Side in pixels of each swatch icon and of the buttons' icon size.
constexpr int kSwatchSide = 18;
constexpr int kStartZoom = 4;
constexpr int kStartWidth = 860;  // the background at 4x with room for the bars
constexpr int kStartHeight = 640;

// A transparent swatch is a 2 x 2 checker: white, with grey top-left and bottom-right quarters of
// 9 x 9 each at side 18.
QIcon SwatchIcon(const picture::Rgb& colour, bool transparent) {
  QPixmap pixmap(kSwatchSide, kSwatchSide);
  QPainter painter(&pixmap);
  if (transparent) {
    // The checkerboard transparent pixels show in the editor.
    constexpr int kHalf = kSwatchSide / 2;
    painter.fillRect(0, 0, kSwatchSide, kSwatchSide, QColor(255, 255, 255));
    painter.fillRect(0, 0, kHalf, kHalf, QColor(204, 204, 204));
    painter.fillRect(kHalf, kHalf, kHalf, kHalf, QColor(204, 204, 204));
  } else {
    painter.fillRect(0, 0, kSwatchSide, kSwatchSide, QColor(colour.r, colour.g, colour.b));
  }
  painter.setPen(QColor(96, 96, 96));
  // With a one-pixel pen, drawRect covers one pixel more than its size, so side - 1 keeps the
  // outline inside the 18 x 18 pixmap.
  painter.drawRect(0, 0, kSwatchSide - 1, kSwatchSide - 1);
  return QIcon(pixmap);
}

}  // namespace

DrawWindow::DrawWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName(QStringLiteral("DrawWindow"));

  editor_ = new PixelEditor;
  // Set before ZoomChanged is connected below, so the zoom label is filled in by hand further
  // down.
  editor_->SetZoom(kStartZoom);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("DrawScroll"));
  scroll_->setWidget(editor_);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  setCentralWidget(scroll_);

  tools_ = addToolBar(QStringLiteral("Tools"));
  tools_->setObjectName(QStringLiteral("DrawTools"));
  tools_->setMovable(false);
  // An action group is exclusive by default, so checking one tool unchecks the others.
  toolGroup_ = new QActionGroup(this);
  struct ToolItem {
    const char* name;
    const char* text;
    const char* key;
    PixelEditor::Tool tool;
  };
  const ToolItem toolItems[] = {
      {"KeyDrawPencil", "&Pencil", "P", PixelEditor::Tool::Pencil},
      {"KeyDrawLine", "&Line", "L", PixelEditor::Tool::Line},
      {"KeyDrawRectangle", "&Rectangle", "R", PixelEditor::Tool::Rectangle},
      {"KeyDrawFill", "&Fill", "F", PixelEditor::Tool::Fill},
      {"KeyDrawPicker", "&Eyedropper", "I", PixelEditor::Tool::Eyedropper},
  };
  for (const ToolItem& item : toolItems) {
    // The tool bar shows the text without its mnemonic marker: "&Pencil" becomes "Pencil", with
    // the tooltip "Pencil (P)".
    QAction* action = tools_->addAction(QString::fromLatin1(item.text).remove(QLatin1Char('&')));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), QString::fromLatin1(item.key)));
    action->setCheckable(true);
    action->setChecked(item.tool == PixelEditor::Tool::Pencil);
    toolGroup_->addAction(action);
    // Copied out of the loop's reference so that each lambda holds its own tool.
    const PixelEditor::Tool tool = item.tool;
    connect(action, &QAction::triggered, this, [this, tool] { editor_->SetTool(tool); });
  }
  tools_->addSeparator();
  tileGrid_ = tools_->addAction(QStringLiteral("Tiles"));
  tileGrid_->setObjectName(QStringLiteral("KeyDrawTileGrid"));
  tileGrid_->setToolTip(QStringLiteral("8 x 8 tile grid (G)"));
  tileGrid_->setShortcut(QKeySequence(QStringLiteral("G")));
  tileGrid_->setCheckable(true);
  connect(tileGrid_, &QAction::toggled, editor_, &PixelEditor::SetTileGrid);
  onionSkin_ = tools_->addAction(QStringLiteral("Onion skin"));
  onionSkin_->setObjectName(QStringLiteral("KeyDrawOnion"));
  onionSkin_->setToolTip(QStringLiteral("Show the neighbouring frames faintly under the drawing (O)"));
  onionSkin_->setShortcut(QKeySequence(QStringLiteral("O")));
  onionSkin_->setCheckable(true);
  connect(onionSkin_, &QAction::toggled, this, &DrawWindow::UpdateOnionSkin);
  onionFrames_ = new QComboBox(tools_);
  onionFrames_->setObjectName(QStringLiteral("ComboOnionFrames"));
  onionFrames_->setToolTip(QStringLiteral("Which frames the onion skin shows"));
  // UpdateOnionSkin casts the current index straight to OnionFrames, so this order of items must
  // follow that enum's order.
  onionFrames_->addItems({QStringLiteral("Previous"), QStringLiteral("Next"), QStringLiteral("Both")});
  tools_->addWidget(onionFrames_);
  onionOpacity_ = new QSpinBox(tools_);
  onionOpacity_->setObjectName(QStringLiteral("SpinOnionOpacity"));
  onionOpacity_->setToolTip(QStringLiteral("Opacity of the onion skin"));
  onionOpacity_->setRange(kMinOnionOpacity, kMaxOnionOpacity);
  onionOpacity_->setSingleStep(10);
  onionOpacity_->setSuffix(QStringLiteral(" %"));
  onionOpacity_->setValue(kStartOnionOpacity);
  tools_->addWidget(onionOpacity_);
  connect(onionFrames_, &QComboBox::currentIndexChanged, this, &DrawWindow::UpdateOnionSkin);
  connect(onionOpacity_, &QSpinBox::valueChanged, this, &DrawWindow::UpdateOnionSkin);
  tools_->addSeparator();
  QAction* zoomOut = tools_->addAction(QStringLiteral("Zoom -"));
  zoomOut->setObjectName(QStringLiteral("KeyDrawZoomOut"));
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  // Halves the zoom, 4 to 2; doubling below goes 4 to 8, and any bounds are PixelEditor's own.
  connect(zoomOut, &QAction::triggered, this, [this] { editor_->SetZoom(editor_->Zoom() / 2); });
  QAction* zoomIn = tools_->addAction(QStringLiteral("Zoom +"));
  zoomIn->setObjectName(QStringLiteral("KeyDrawZoomIn"));
  zoomIn->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  connect(zoomIn, &QAction::triggered, this, [this] { editor_->SetZoom(editor_->Zoom() * 2); });
  tools_->addSeparator();
  QAction* copy = tools_->addAction(QStringLiteral("Copy"));
  copy->setObjectName(QStringLiteral("KeyDrawCopy"));
  copy->setShortcut(QKeySequence::Copy);
  // Signal-to-signal forwarding: the window only announces copy and paste, and the main window
  // handles them.
  connect(copy, &QAction::triggered, this, &DrawWindow::CopyRequested);
  QAction* paste = tools_->addAction(QStringLiteral("Paste"));
  paste->setObjectName(QStringLiteral("KeyDrawPaste"));
  paste->setShortcut(QKeySequence::Paste);
  connect(paste, &QAction::triggered, this, &DrawWindow::PasteRequested);

  // The swatch bar starts a row of its own below the tools.
  addToolBarBreak();
  swatchBar_ = addToolBar(QStringLiteral("Colours"));
  swatchBar_->setObjectName(QStringLiteral("DrawSwatches"));
  swatchBar_->setMovable(false);
  swatches_ = new QButtonGroup(this);
  swatches_->setExclusive(true);
  // idClicked passes the button's id, which BuildSwatches sets to its palette index.
  connect(swatches_, &QButtonGroup::idClicked, this, &DrawWindow::PickSwatch);

  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("DrawStatus"));
  zoomLabel_ = new QLabel;
  zoomLabel_->setObjectName(QStringLiteral("DrawZoom"));
  // A fixed size: the text changes with every pixel the cursor crosses, and
  // a label that may resize would lay the whole window out again each time.
  status_->setFixedSize(status_->fontMetrics().horizontalAdvance(QStringLiteral("x 000, y 000: colour 00 (transparent)")) +
                            status_->fontMetrics().averageCharWidth() * 2,
                        status_->fontMetrics().height() + 2);
  statusBar()->addWidget(status_);
  statusBar()->addPermanentWidget(zoomLabel_);
  // The label shows the starting zoom, 4 gives "4x", because the earlier SetZoom ran before the
  // connection.
  ShowZoom(editor_->Zoom());

  connect(editor_, &PixelEditor::StrokeFinished, this, &DrawWindow::StrokeFinished);
  // Eyedropper picks pass through the same check as clicked swatches, so a colour outside the
  // swatches is ignored.
  connect(editor_, &PixelEditor::ColourPicked, this, &DrawWindow::PickSwatch);
  connect(editor_, &PixelEditor::HoverChanged, this, &DrawWindow::ShowHover);
  connect(editor_, &PixelEditor::ZoomChanged, this, &DrawWindow::ShowZoom);
  resize(kStartWidth, kStartHeight);
}

void DrawWindow::AddSharedActions(const QList<QAction*>& actions) {
  // On the window, not the tool bar: their keys work here without their long
  // texts crowding the tools.
  addActions(actions);
}

// Example: leaving a frame for a panel stores the frame's pen under the frame kind. If the panel
// had no pen yet and both targets return the same palette storage (compared by pointer, not by
// content), the frame's pen index carries over, since it names the same colour there.
void DrawWindow::SetTarget(const PaintTarget& target, const QString& title) {
  const bool sameKind = target.kind == target_.kind;
  // Each kind of picture keeps its own pen: an index means another colour
  // on a panel than on a frame.
  if (!sameKind && target_.kind != PaintTarget::Kind::None) pens_[target_.kind] = editor_->Colour();
  const bool samePalette = TargetPalette(target).data() == TargetPalette(target_).data();
  if (!sameKind && !pens_.contains(target.kind) && samePalette && target_.kind != PaintTarget::Kind::None)
    pens_[target.kind] = editor_->Colour();  // the same colours: the pen comes along
  target_ = target;
  setWindowTitle(QStringLiteral("Draw - %1").arg(title));
  // A switch within the same kind keeps the existing swatches and the current pen.
  if (!sameKind || swatchIndices_.empty()) BuildSwatches();
}

void DrawWindow::BuildSwatches() {
  // Removed from the group before deletion; clear() then empties the bar's actions.
  for (QAbstractButton* button : swatches_->buttons()) {
    swatches_->removeButton(button);
    delete button;
  }
  swatchBar_->clear();
  swatchIndices_ = TargetSwatches(target_);
  const std::span<const picture::Rgb> palette = TargetPalette(target_);
  for (const std::uint8_t index : swatchIndices_) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("Swatch%1").arg(index));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kSwatchSide, kSwatchSide));
    // Only index 0 is drawn as the checker, and only for a target with transparency.
    button->setIcon(SwatchIcon(palette[index], TargetHasTransparency(target_) && index == 0));
    button->setToolTip(ColourName(index));
    // The id is the palette index, which is what idClicked and PickSwatch rely on.
    swatches_->addButton(button, index);
    swatchBar_->addWidget(button);
  }
  // The pen this kind of picture had last, else its first colour.
  const auto pen = pens_.find(target_.kind);
  const auto held = pen == pens_.end() ? swatchIndices_.end()
                                       : std::find(swatchIndices_.begin(), swatchIndices_.end(), pen->second);
  // With no swatches nothing is picked and the editor's colour stays as it was.
  if (!swatchIndices_.empty()) PickSwatch(held != swatchIndices_.end() ? *held : swatchIndices_.front());
}

// Maps the picked index through TargetColour and then requires it among the swatches. A colour
// failing this leaves the pen and the checked button unchanged.
void DrawWindow::PickSwatch(int picked) {
  // A colour picked up from the picture may be one the target never holds.
  const int index = TargetColour(target_, static_cast<std::uint8_t>(picked));
  if (std::find(swatchIndices_.begin(), swatchIndices_.end(), index) == swatchIndices_.end()) return;
  editor_->SetColour(static_cast<std::uint8_t>(index));
  // Checking through the exclusive group unchecks the previous swatch, which also marks an
  // eyedropper pick in the bar.
  if (QAbstractButton* button = swatches_->button(index)) button->setChecked(true);
}

void DrawWindow::Refresh(std::span<const std::uint8_t> image) {
  // Kept so that UpdateOnionSkin, triggered by the onion controls with no image at hand, can read
  // the neighbouring frames.
  image_.assign(image.begin(), image.end());
  picture::IndexedPicture shown;
  const bool present = ReadTargetPicture(image, target_, shown) == picture::PictureStatus::Ok;
  // After a stroke the record holds just what the editor shows: nothing to redraw.
  if (!present || shown != editor_->Picture() || shownTarget_ != target_) {
    editor_->SetPicture(present ? shown : picture::IndexedPicture(), TargetPalette(target_),
                        TargetHasTransparency(target_));
    shownTarget_ = target_;
  }
  editor_->SetEditable(present);
  // A new size of picture starts at the largest zoom that shows it whole.
  const QSize size(shown.width, shown.height);
  // The zoom is fitted only when the size changes, so refreshes of the same picture keep the
  // user's zoom. It halves from kMaxZoom while the picture overflows the viewport, stopping at
  // kMinZoom. Example: a 256 x 192 picture in a 700 x 500 viewport is 1024 wide at zoom 4, and
  // halving to 2 gives 512 x 384, which fits.
  if (present && size != fittedSize_) {
    fittedSize_ = size;
    const QSize room = scroll_->viewport()->size();
    int zoom = PixelEditor::kMaxZoom;
    while (zoom > PixelEditor::kMinZoom && (shown.width * zoom > room.width() || shown.height * zoom > room.height()))
      zoom /= 2;
    editor_->SetZoom(zoom);
  }
  swatchBar_->setEnabled(present);
  if (!present) status_->setText(QStringLiteral("Nothing to draw on"));
  // The onion skin is available only when a previous frame exists, whatever the frames choice
  // says.
  onionSkin_->setEnabled(present && PreviousFrame(image, target_).has_value());
  UpdateOnionSkin();
}

void DrawWindow::UpdateOnionSkin() {
  // Requiring enabled as well means a still-checked action that Refresh disabled shows no layers.
  const bool on = onionSkin_->isChecked() && onionSkin_->isEnabled();
  onionFrames_->setEnabled(on);
  onionOpacity_->setEnabled(on);
  std::vector<picture::IndexedPicture> layers;
  if (on) {
    const auto which = static_cast<OnionFrames>(onionFrames_->currentIndex());
    for (const PaintTarget& frame : OnionTargets(image_, target_, which)) {
      picture::IndexedPicture layer;
      // Frames that fail to read are skipped rather than shown blank.
      if (ReadTargetPicture(image_, frame, layer) == picture::PictureStatus::Ok) layers.push_back(std::move(layer));
    }
  }
  // An empty list clears the onion skin; the opacity is passed in percent.
  editor_->SetOnionSkin(std::move(layers), onionOpacity_->value());
}

QString DrawWindow::ColourName(int index) const {
  // A panel has two colours: kPanelBlack is named black and every other index white.
  if (target_.kind == PaintTarget::Kind::Panel)
    return QStringLiteral("colour %1 (%2)").arg(index).arg(index == picture::kPanelBlack ? QStringLiteral("black")
                                                                                           : QStringLiteral("white"));
  if (TargetHasTransparency(target_) && index == picture::kIndexTransparent)
    return QStringLiteral("colour %1 (transparent)").arg(index);
  return QStringLiteral("colour %1").arg(index);
}

void DrawWindow::ShowHover(int x, int y, int index) {
  // A negative x means the cursor left the picture, and the status clears.
  status_->setText(x < 0 ? QString() : QStringLiteral("x %1, y %2: %3").arg(x).arg(y).arg(ColourName(index)));
}

void DrawWindow::ShowZoom(int zoom) { zoomLabel_->setText(QStringLiteral("%1x").arg(zoom)); }

}  // namespace kelvane
