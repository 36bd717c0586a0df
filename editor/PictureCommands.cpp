/*
 * Adds the picture commands to the main window: a paint popup for the picture views, Copy and
 * Paste Picture in the Edit menu, and Export Palette in the File menu. Every command is connected
 * through guard_. Commands act on core_.CurrentTarget(), except those raised by the draw window,
 * which act on that window's own target. Imports, pastes and drawings go into the record through
 * core_, and their status goes to Report. Change notices from core_ keep menu states current and
 * refresh the draw window, which is created on first use and then kept.
 */
#include "PictureCommands.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include "DisplayText.h"
#include "DrawWindow.h"
#include "EditorRules.h"
#include "GamePage.h"
#include "PaintCanvas.h"
#include "PictureFiles.h"
#include "Prompts.h"
#include "editing/TargetPicture.h"

namespace kelvane {

namespace {

// This is the file-dialog filter shared by the bitmap Load and Save prompts.
const QString kBitmapFilter = QStringLiteral("Bitmap Files (*.bmp)");

// The Tag the picture views carry, for whoever inspects the popup.
int TagOf(const PictureView& view, const std::optional<TreeNode>& selection) {
  // Background and panel views give fixed tags; an object view gives the tree selection's absolute
  // index, or kPaintNothing with no selection.
  switch (view.kind) {
    case PictureView::Kind::Background: return kPaintBackground;
    case PictureView::Kind::Object: return selection ? AbsoluteIndex(*selection) : kPaintNothing;
    case PictureView::Kind::Panel: return view.panel;
  }
  return kPaintNothing;
}

}  // namespace

// ---- Construction ------------------------------------------------------------

PictureCommands::PictureCommands(EditingCore& core, Prompts& prompts, Guard guard, QWidget* window,
                                 GamePage* gamePage, QMenu* fileMenu, QAction* exitItem, QMenu* editMenu)
    : QObject(window), core_(core), prompts_(prompts), guard_(std::move(guard)), window_(window), gamePage_(gamePage) {
  PopupMenuPaint = new QMenu(window);
  PopupMenuPaint->setObjectName(QStringLiteral("PopupMenuPaint"));
  // The Tag starts at nothing; SetPaintView replaces it whenever a view is chosen.
  PopupMenuPaint->setProperty("Tag", kPaintNothing);
  // Each item gets an object name, so it can be found by name.
  const auto popupItem = [this](const char* name, const char* text) {
    QAction* action = PopupMenuPaint->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  KeyPaintLoad = popupItem("KeyPaintLoad", "&Load");
  KeyPaintSave = popupItem("KeyPaintSave", "&Save");
  KeyPaintClear = popupItem("KeyPaintClear", "&Clear");
  PopupMenuPaint->addSeparator();
  KeyPaintImport = popupItem("KeyPaintImport", "&Import...");
  KeyPaintExport = popupItem("KeyPaintExport", "E&xport...");
  KeyPaintCopy = popupItem("KeyPaintCopy", "Cop&y");
  KeyPaintPaste = popupItem("KeyPaintPaste", "&Paste");
  KeyPaintDraw = popupItem("KeyPaintDraw", "&Draw...");

  // The separator keeps the picture items apart from the Edit menu's existing items.
  editMenu->addSeparator();
  KeyCopyPicture = editMenu->addAction(QStringLiteral("&Copy Picture"));
  KeyCopyPicture->setObjectName(QStringLiteral("KeyCopyPicture"));
  KeyPastePicture = editMenu->addAction(QStringLiteral("&Paste Picture"));
  KeyPastePicture->setObjectName(QStringLiteral("KeyPastePicture"));

  KeyExportPalette = new QAction(QStringLiteral("Export Pa&lette..."), fileMenu);
  KeyExportPalette->setObjectName(QStringLiteral("KeyExportPalette"));
  // Beside the other writers, before the bar above Exit.
  fileMenu->insertAction(exitItem, KeyExportPalette);
  fileMenu->insertSeparator(exitItem);

  // Every handler connected this way runs inside guard_ rather than directly, so all menu commands
  // pass through the same wrapper.
  const auto wire = [this](auto* sender, auto signal, void (PictureCommands::*handler)()) {
    connect(sender, signal, this, [this, handler] { guard_([this, handler] { (this->*handler)(); }); });
  };
  wire(KeyPaintLoad, &QAction::triggered, &PictureCommands::KeyPaintLoadClick);
  wire(KeyPaintSave, &QAction::triggered, &PictureCommands::KeyPaintSaveClick);
  wire(KeyPaintClear, &QAction::triggered, &PictureCommands::KeyPaintClearClick);
  wire(KeyPaintImport, &QAction::triggered, &PictureCommands::KeyPaintImportClick);
  wire(KeyPaintExport, &QAction::triggered, &PictureCommands::KeyPaintExportClick);
  wire(KeyPaintCopy, &QAction::triggered, &PictureCommands::KeyCopyPictureClick);
  wire(KeyPaintPaste, &QAction::triggered, &PictureCommands::KeyPastePictureClick);
  wire(KeyPaintDraw, &QAction::triggered, &PictureCommands::KeyPaintDrawClick);
  wire(KeyCopyPicture, &QAction::triggered, &PictureCommands::KeyCopyPictureClick);
  wire(KeyPastePicture, &QAction::triggered, &PictureCommands::KeyPastePictureClick);
  wire(KeyExportPalette, &QAction::triggered, &PictureCommands::KeyExportPaletteClick);
  // Enabled and visible states are recomputed each time either menu opens.
  wire(editMenu, &QMenu::aboutToShow, &PictureCommands::UpdatePictureMenus);
  wire(fileMenu, &QMenu::aboutToShow, &PictureCommands::UpdatePictureMenus);
  // After the object view has followed the selection.
  wire(gamePage_, &GamePage::SelectionChanged, &PictureCommands::FollowTreeSelection);
  // Every change in the core, such as open, close or edit, reaches Hear.
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
  // This sets the menu states once before any notice arrives.
  UpdatePictureMenus();
}

// The draw window is built only on first need; its connections are made once here, since later
// calls return the kept window.
DrawWindow* PictureCommands::DrawingWindow() {
  if (drawWindow_) return drawWindow_;
  drawWindow_ = new DrawWindow(window_);
  drawWindow_->AddSharedActions(shared_);
  connect(drawWindow_, &DrawWindow::StrokeFinished, this, [this] { guard_([this] { CommitDrawing(); }); });
  // Copy and paste raised in the draw window use its target, which can differ from the current
  // view's target.
  connect(drawWindow_, &DrawWindow::CopyRequested, this,
          [this] { guard_([this] { CopyPicture(drawWindow_->Target()); }); });
  connect(drawWindow_, &DrawWindow::PasteRequested, this,
          [this] { guard_([this] { PastePicture(drawWindow_->Target()); }); });
  return drawWindow_;
}

bool PictureCommands::IsPictureDocument() const {
  // Record-type documents have no pictures, and neither do documents that are not full size.
  return core_.Doc().IsFullSize() && core_.Doc().RecordType != ruv::kTypeRecord;
}

// ---- Following the record ---------------------------------------------------------

void PictureCommands::Hear(const ChangeNotice& notice) {
  // Menus are updated on every notice, but the draw window is refreshed only on open, close or a
  // change to some picture.
  UpdatePictureMenus();
  const Feeds& feeds = notice.feeds;
  const bool pictures = feeds.background || feeds.objects || !feeds.frames.empty() || feeds.panels != 0;
  if (notice.cause == ChangeNotice::Cause::Opened || notice.cause == ChangeNotice::Cause::Closed || pictures)
    RefreshDrawing();
}

void PictureCommands::RefreshDrawing() {
  if (!drawWindow_) return;
  const PaintTarget target = drawWindow_->Target();
  // After another document opens, a target that no longer fits its type hides the draw window
  // instead of showing stale bytes.
  if (!core_.Doc().IsFullSize() || !TargetFitsType(target, core_.Doc().RecordType)) {
    drawWindow_->hide();
    return;
  }
  // The title is rebuilt too, since renaming an object or animation changes it.
  drawWindow_->SetTarget(target, TargetTitle(target));
  drawWindow_->Refresh(core_.Doc().Image);
}

void PictureCommands::FollowTreeSelection() {
  // Only a visible draw window already showing a frame follows the tree.
  if (!drawWindow_ || !drawWindow_->isVisible() || drawWindow_->Target().kind != PaintTarget::Kind::Frame) return;
  // Asks the core which target the object view's current selection stands for.
  const PaintTarget picked = core_.TargetOf({PictureView::Kind::Object, 0});
  // Selecting something that is not a frame, such as the root, leaves the window on its frame.
  if (picked.kind != PaintTarget::Kind::Frame) return;
  drawWindow_->SetTarget(picked, TargetTitle(picked));
  drawWindow_->Refresh(core_.Doc().Image);
}

// ---- Menus ------------------------------------------------------------------------

void PictureCommands::ShowPictureToolItems(bool load, bool save) {
  // Import, Paste and Draw need a target that may be loaded; Export and Copy need one that may be
  // saved.
  KeyPaintImport->setVisible(load);
  KeyPaintPaste->setVisible(load);
  KeyPaintDraw->setVisible(load);
  KeyPaintExport->setVisible(save);
  KeyPaintCopy->setVisible(save);
  UpdatePictureMenus();  // the paint target has just changed
}

void PictureCommands::UpdatePictureMenus() {
  const bool pictures = IsPictureDocument();
  KeyExportPalette->setVisible(pictures);
  const bool target = pictures && core_.CurrentTarget().kind != PaintTarget::Kind::None;
  KeyCopyPicture->setEnabled(target);
  KeyPastePicture->setEnabled(target);
}

// Panels are shown counting from 1, so panel 0 is titled "Panel 1".
QString PictureCommands::TargetTitle(const PaintTarget& target) const {
  switch (target.kind) {
    case PaintTarget::Kind::None: return {};
    case PaintTarget::Kind::Background: return QStringLiteral("Background");
    case PaintTarget::Kind::Panel: return QStringLiteral("Panel %1").arg(target.panel + 1);
    case PaintTarget::Kind::Frame: {
      // The names the tree shows, down to the frame.
      const auto label = [this](const TreeNode& node) { return Utf8ToDisplay(NodeLabel(core_.Doc().Image, node)); };
      const picture::FrameAddress& f = target.frame;
      // The frame title joins the three tree labels with slashes.
      return QStringLiteral("%1 / %2 / %3")
          .arg(label({TreeLevel::Object, f.object, 0, 0}), label({TreeLevel::Animation, f.object, f.animation, 0}),
               label({TreeLevel::Frame, f.object, f.animation, f.frame}));
    }
  }
  return {};
}

void PictureCommands::SetPaintView(PictureView view) {
  core_.SetPaintView(view);
  // The Tag is set after the core takes the view, because an object view's tag reads the core's
  // selection.
  PopupMenuPaint->setProperty("Tag", TagOf(view, core_.Selection()));
}

void PictureCommands::ImageObjMouseDown(PictureView view) { PopupAt(view, QCursor::pos()); }

// The view is still set for a Record-type document, but no popup appears for it.
void PictureCommands::PopupAt(PictureView view, QPoint global) {
  if (!core_.Doc().IsFullSize()) return;
  SetPaintView(view);
  if (core_.Doc().RecordType == ruv::kTypeRecord) return;
  const PaintTarget target = core_.CurrentTarget();
  const ruv::Bytes& image = core_.Doc().Image;
  bool load = false;
  bool save = false;
  bool clear = false;
  switch (target.kind) {
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Background:
      load = true;
      // A background can be saved or cleared only while its blank byte is 0.
      save = clear = image[ruv::kOffsetGameBackgroundBlank] == 0;
      break;
    // A frame offers Load and Save but never Clear.
    case PaintTarget::Kind::Frame: load = save = true; break;
    case PaintTarget::Kind::Panel:
      load = true;
      // A panel can be saved or cleared only when its flag byte is nonzero.
      save = clear = image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(target.panel)] != 0;
      break;
  }
  KeyPaintLoad->setVisible(load);
  KeyPaintSave->setVisible(save);
  KeyPaintClear->setVisible(clear);
  ShowPictureToolItems(load, save);
  // A menu with nothing in it would show as an empty box.
  if (load || save || clear) PopupMenuPaint->popup(global);
}

// ---- Load, Save, Clear ----------------------------------------------------------------

bool PictureCommands::Report(picture::PictureStatus status, const std::string& verb) {
  // Only this status brings up a message; other failures return false without one.
  if (status == picture::PictureStatus::FrameDoesNotFit) {
    // Its last cells would lie over the object records.
    prompts_.MessageBox(window_, QStringLiteral("The frame does not fit in the picture cells"),
                        QString::fromStdString(verb), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok);
  }
  return status == picture::PictureStatus::Ok;
}

void PictureCommands::ImportPaintBitmap(const QString& path) {
  const PaintTarget target = core_.CurrentTarget();
  // The rule is checked before the file is read, so a refused target never opens the file.
  if (core_.MayChangePicture(target) != EditRule::Ok) return;
  const picture::RgbCanvas bitmap = LoadBitmapFile(path);
  const picture::PictureStatus status = core_.LoadBitmap(target, bitmap);
  // When a frame load fails for any reason other than not fitting, the object view is cleared.
  if (!Report(status, "Load") && status != picture::PictureStatus::FrameDoesNotFit &&
      target.kind == PaintTarget::Kind::Frame)
    gamePage_->ClearObjectView();
}

void PictureCommands::ExportPaintBitmap(const QString& path) {
  if (!core_.Doc().IsFullSize()) return;
  const PaintTarget target = core_.CurrentTarget();
  const ruv::Bytes& image = core_.Doc().Image;
  picture::RgbCanvas canvas;
  picture::PictureStatus status = picture::PictureStatus::NoSuchPicture;
  switch (target.kind) {
    // With no target there is nothing to render and no file is written.
    case PaintTarget::Kind::None: return;
    case PaintTarget::Kind::Background: status = picture::RenderBackground(image, canvas); break;
    case PaintTarget::Kind::Frame:
      status = picture::RenderFramePicture(image, target.frame, canvas);
      break;
    case PaintTarget::Kind::Panel: status = picture::RenderPanel(image, target.panel, canvas); break;
  }
  // The file is written only when rendering succeeded, so a failed render leaves any existing file
  // at path alone.
  if (status == picture::PictureStatus::Ok) SaveBitmapFile(canvas, path);
}

void PictureCommands::KeyPaintLoadClick() {
  if (!IsPictureDocument()) return;
  const std::optional<QString> name = prompts_.OpenFileName(window_, QStringLiteral("Open"), QStringLiteral("*.bmp"),
                                                            kBitmapFilter, QStringLiteral("bmp"));
  if (!name) return;
  // A name that doesn't exist as typed is tried again with .bmp added.
  ImportPaintBitmap(QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("bmp")));
}

void PictureCommands::KeyPaintSaveClick() {
  if (!IsPictureDocument()) return;
  const std::optional<QString> name = prompts_.SaveFileName(window_, QStringLiteral("Save"), QStringLiteral("*.bmp"),
                                                            kBitmapFilter, QStringLiteral("bmp"));
  if (!name) return;
  // Saving always passes the name through the .bmp default.
  ExportPaintBitmap(WithDefaultExtension(*name, QStringLiteral("bmp")));
}

void PictureCommands::KeyPaintClearClick() { core_.ClearPicture(core_.CurrentTarget()); }

// ---- Drawing, files, clipboard ---------------------------------------------------------

void PictureCommands::CommitDrawing() {
  if (!drawWindow_) return;
  const PaintTarget target = drawWindow_->Target();
  // The picture is stored under the "Draw" label; if that fails, refreshing brings the window back
  // to the stored picture, dropping the stroke.
  if (!Report(core_.StorePicture("Draw", target, drawWindow_->Editor()->Picture()), "Draw"))
    drawWindow_->Refresh(core_.Doc().Image);  // the stroke was not kept
}

void PictureCommands::ImportPictureFile(const QString& path) {
  const PaintTarget target = core_.CurrentTarget();
  if (core_.MayChangePicture(target) != EditRule::Ok) return;
  const PictureSource source = LoadPictureFile(path);
  // The loaded source goes to the core, which fits it to the target.
  Report(core_.ImportPicture("Import", target, source), "Import");
}

void PictureCommands::ExportPictureFile(const QString& path) {
  if (!core_.Doc().IsFullSize()) return;
  const PaintTarget target = core_.CurrentTarget();
  picture::IndexedPicture shown;
  // Export writes only when the target's picture can be read from the record.
  if (ReadTargetPicture(core_.Doc().Image, target, shown) != picture::PictureStatus::Ok) return;
  // The file carries the target's own palette and transparency setting.
  SavePictureFile(shown, TargetPalette(target), TargetHasTransparency(target), path);
}

void PictureCommands::CopyPicture(const PaintTarget& target) {
  // The type is checked here because the draw window's target may not fit the open document.
  if (!core_.Doc().IsFullSize() || !TargetFitsType(target, core_.Doc().RecordType)) return;
  picture::IndexedPicture shown;
  if (ReadTargetPicture(core_.Doc().Image, target, shown) != picture::PictureStatus::Ok) return;
  QGuiApplication::clipboard()->setImage(IndexedToImage(shown, TargetPalette(target), TargetHasTransparency(target)));
}

void PictureCommands::PastePicture(const PaintTarget& target) {
  if (core_.MayChangePicture(target) != EditRule::Ok) return;
  const QImage image = QGuiApplication::clipboard()->image();
  // An empty clipboard gets a message instead of a silent failure.
  if (image.isNull()) {
    prompts_.MessageBox(window_, QStringLiteral("The clipboard holds no picture"), QStringLiteral("Paste"),
                        QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  Report(core_.ImportPicture("Paste", target, ImageToSource(image)), "Paste");
}

void PictureCommands::KeyPaintImportClick() {
  if (!IsPictureDocument()) return;
  const std::optional<QString> name =
      prompts_.OpenFileName(window_, QStringLiteral("Import"), QString(), PictureOpenFilter(), QStringLiteral("png"));
  if (!name) return;
  ImportPictureFile(QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("png")));
}

void PictureCommands::KeyPaintExportClick() {
  if (!IsPictureDocument()) return;
  const std::optional<QString> name =
      prompts_.SaveFileName(window_, QStringLiteral("Export"), QString(), PictureSaveFilter(), QStringLiteral("png"));
  if (!name) return;
  ExportPictureFile(WithDefaultExtension(*name, QStringLiteral("png")));
}

void PictureCommands::KeyPaintDrawClick() {
  const PaintTarget target = core_.CurrentTarget();
  // This checks the target against the record type, not IsPictureDocument.
  if (!TargetFitsType(target, core_.Doc().RecordType)) return;
  DrawWindow* window = DrawingWindow();
  window->SetTarget(target, TargetTitle(target));
  // Shown first, so the zoom fits the window's real room.
  window->show();
  window->Refresh(core_.Doc().Image);
  window->raise();
  window->activateWindow();
}

void PictureCommands::KeyCopyPictureClick() { CopyPicture(core_.CurrentTarget()); }

void PictureCommands::KeyPastePictureClick() { PastePicture(core_.CurrentTarget()); }

void PictureCommands::KeyExportPaletteClick() {
  if (!IsPictureDocument()) return;
  const std::optional<QString> name = prompts_.SaveFileName(window_, QStringLiteral("Export Palette"), QString(),
                                                            PaletteFilter(), QStringLiteral("gpl"));
  if (!name) return;
  // Manga records export the panel palette; other records export the paint palette.
  const bool manga = core_.Doc().RecordType == ruv::kTypeManga;
  SavePaletteFile(manga ? std::span<const picture::Rgb>(picture::PanelPalette)
                        : std::span<const picture::Rgb>(picture::PaintPalette),
                  manga ? QStringLiteral("Tinkerloom Manga") : QStringLiteral("Tinkerloom"),
                  WithDefaultExtension(*name, QStringLiteral("gpl")));
}

}  // namespace kelvane
