// The main window's picture tools beyond Load, Save and Clear: the Draw
// window, picture files of other formats, the clipboard, palette files and
// the animation preview. Kept apart from Form1.cpp; each command resolves the
// paint target once and changes the record only through ChangeRecord.
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include "AnimationPreview.h"
#include "DisplayText.h"
#include "DrawWindow.h"
#include "EditorRules.h"
#include "Form1.h"
#include "PaintCanvas.h"
#include "PictureFiles.h"
#include "Prompts.h"
#include "TargetPicture.h"

namespace kelvane {

namespace {

// The preview sits right of the object view, in the Game page's free corner,
// apart enough not to read as one picture with it.
constexpr int kPreviewLeft = 276;
constexpr int kPreviewTop = 200;

// Whether a paint target may be changed in a record of recordType. Backgrounds and frames fit only
// Game records, panels fit only Manga records, and the None kind fits nothing. For example, a
// Panel target with a Game record gives false, so ChangeTargetPicture refuses it before touching
// the history.
bool TargetFitsType(const PaintTarget& target, int recordType) {
  switch (target.kind) {
    case PaintTarget::Kind::None: return false;
    case PaintTarget::Kind::Background:
    case PaintTarget::Kind::Frame: return recordType == ruv::kTypeGame;
    case PaintTarget::Kind::Panel: return recordType == ruv::kTypeManga;
  }
  // A kind the switch does not name falls through to not fitting.
  return false;
}

}  // namespace

// ---- Construction ------------------------------------------------------------

void TForm1::BuildPictureTools() {
  // The new tools follow whatever the popup already holds, set apart by a bar of their own.
  PopupMenuPaint->addSeparator();
  // Adds one item to the Paint popup and gives it an object name equal to the member it is stored
  // in.
  const auto popupItem = [this](const char* name, const char* text) {
    QAction* action = PopupMenuPaint->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // Import, Paste and Draw write to the target, while Export and Copy read it;
  // ShowPictureToolItems shows them in those two groups.
  KeyPaintImport = popupItem("KeyPaintImport", "&Import...");
  KeyPaintExport = popupItem("KeyPaintExport", "E&xport...");
  KeyPaintCopy = popupItem("KeyPaintCopy", "Cop&y");
  KeyPaintPaste = popupItem("KeyPaintPaste", "&Paste");
  KeyPaintDraw = popupItem("KeyPaintDraw", "&Draw...");

  KeyEdit->addSeparator();
  KeyCopyPicture = KeyEdit->addAction(QStringLiteral("&Copy Picture"));
  KeyCopyPicture->setObjectName(QStringLiteral("KeyCopyPicture"));
  KeyPastePicture = KeyEdit->addAction(QStringLiteral("&Paste Picture"));
  KeyPastePicture->setObjectName(QStringLiteral("KeyPastePicture"));

  // The File menu is the action's parent, so the menu owns it; it is then placed with insertAction
  // rather than appended.
  KeyExportPalette = new QAction(QStringLiteral("Export Pa&lette..."), KeyFile);
  KeyExportPalette->setObjectName(QStringLiteral("KeyExportPalette"));
  // Beside the other writers, before the bar above Exit.
  KeyFile->insertAction(KeyExit, KeyExportPalette);
  // The bar goes just before Exit, that is, after the new item.
  KeyFile->insertSeparator(KeyExit);

  // A child of the Game paint page, so it shows only with that page, at the fixed spot given by
  // the constants above.
  PreviewAnimation = new AnimationPreview(TabPaintGame);
  PreviewAnimation->move(kPreviewLeft, kPreviewTop);

  // Every handler runs under the general error handler, as Form1.cpp wires them.
  const auto wire = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    // The handler is a pointer to member, called on this inside Guarded. Signal arguments are
    // dropped, so every handler takes none, including the one for currentItemChanged.
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  wire(KeyPaintImport, &QAction::triggered, &TForm1::KeyPaintImportClick);
  wire(KeyPaintExport, &QAction::triggered, &TForm1::KeyPaintExportClick);
  // The popup's Copy and Paste share the Edit menu's handlers, so both act on the paint target
  // resolved at that moment.
  wire(KeyPaintCopy, &QAction::triggered, &TForm1::KeyCopyPictureClick);
  wire(KeyPaintPaste, &QAction::triggered, &TForm1::KeyPastePictureClick);
  wire(KeyPaintDraw, &QAction::triggered, &TForm1::KeyPaintDrawClick);
  wire(KeyCopyPicture, &QAction::triggered, &TForm1::KeyCopyPictureClick);
  wire(KeyPastePicture, &QAction::triggered, &TForm1::KeyPastePictureClick);
  wire(KeyExportPalette, &QAction::triggered, &TForm1::KeyExportPaletteClick);
  // Both menus refresh their picture items just before they open, so the items follow the current
  // record without tracking each change.
  wire(KeyEdit, &QMenu::aboutToShow, &TForm1::UpdatePictureMenus);
  wire(KeyFile, &QMenu::aboutToShow, &TForm1::UpdatePictureMenus);
  // After the object view has followed the selection.
  wire(TreeViewObj, &QTreeWidget::currentItemChanged, &TForm1::FollowTreeSelection);
  // Sets the starting state before any menu has opened.
  UpdatePictureMenus();
}

// Creates the Draw window on first use, parented to the main window, and returns that same window
// afterwards. Undo and Redo are shared with it. Its stroke, copy and paste requests come back here
// under Guarded and act on the window's own target, not the resolved one.
DrawWindow* TForm1::DrawingWindow() {
  if (drawWindow_) return drawWindow_;
  drawWindow_ = new DrawWindow(this);
  drawWindow_->AddSharedActions({KeyUndo, KeyRedo});
  // Each finished stroke goes to the record at once, as its own Draw change.
  connect(drawWindow_, &DrawWindow::StrokeFinished, this, [this] { Guarded([this] { CommitDrawing(); }); });
  connect(drawWindow_, &DrawWindow::CopyRequested, this,
          [this] { Guarded([this] { CopyPicture(drawWindow_->Target()); }); });
  connect(drawWindow_, &DrawWindow::PasteRequested, this,
          [this] { Guarded([this] { PastePicture(drawWindow_->Target()); }); });
  return drawWindow_;
}

// ---- Menus -------------------------------------------------------------------

void TForm1::ShowPictureToolItems(bool load, bool save) {
  // load controls the items that write the target and save controls those that read it.
  KeyPaintImport->setVisible(load);
  KeyPaintPaste->setVisible(load);
  KeyPaintDraw->setVisible(load);
  KeyPaintExport->setVisible(save);
  KeyPaintCopy->setVisible(save);
  UpdatePictureMenus();  // the paint target has just changed
}

void TForm1::UpdatePictureMenus() {
  // Picture tools need a full-size document whose type is anything but kTypeRecord.
  const bool pictures = IsFullSize() && doc_.RecordType != ruv::kTypeRecord;
  KeyExportPalette->setVisible(pictures);
  // Edit's Copy and Paste stay visible but are disabled when no paint target resolves.
  const bool target = pictures && ResolvedPaintTarget().kind != PaintTarget::Kind::None;
  KeyCopyPicture->setEnabled(target);
  KeyPastePicture->setEnabled(target);
}

// Title for the Draw window. It is empty for no target, "Background", a panel numbered from 1
// (panel 0 gives "Panel 1"), or the frame's object, animation and frame labels joined by slashes.
QString TForm1::TargetTitle(const kelvane::PaintTarget& target) const {
  switch (target.kind) {
    case PaintTarget::Kind::None: return {};
    case PaintTarget::Kind::Background: return QStringLiteral("Background");
    case PaintTarget::Kind::Panel: return QStringLiteral("Panel %1").arg(target.panel + 1);
    case PaintTarget::Kind::Frame: {
      // The names the tree shows, down to the frame.
      const auto label = [this](const TreeNode& node) { return Utf8ToDisplay(NodeLabel(doc_.Image, node)); };
      const picture::FrameAddress& f = target.frame;
      return QStringLiteral("%1 / %2 / %3")
          .arg(label({TreeLevel::Object, f.object, 0, 0}), label({TreeLevel::Animation, f.object, f.animation, 0}),
               label({TreeLevel::Frame, f.object, f.animation, f.frame}));
    }
  }
  return {};
}

// ---- Changing a picture ------------------------------------------------------

bool TForm1::ChangeTargetPicture(const std::string& verb, const kelvane::PaintTarget& target,
                                 const std::function<picture::PictureStatus(std::span<std::uint8_t>)>& change) {
  // Refuses a reduced-size document or a target of another record type before any history is read.
  if (!IsFullSize() || !TargetFitsType(target, doc_.RecordType)) return false;
  // Stays NoSuchPicture when the callback does not run, so the method then returns false.
  picture::PictureStatus status = picture::PictureStatus::NoSuchPicture;
  // The undo count before the change; comparing it afterwards shows whether a step was recorded.
  const std::size_t steps = doc_.History().UndoCount();
  // The step is named from verb and the target's noun. The callback reports true only when change
  // returns Ok.
  ChangeRecord(verb + " " + TargetNoun(target), 0, [&](std::span<std::uint8_t> image) {
    status = change(image);
    return status == picture::PictureStatus::Ok;
  });
  if (status == picture::PictureStatus::FrameDoesNotFit) {
    // Its last cells would lie over the object records.
    prompts_.MessageBox(this, QStringLiteral("The frame does not fit in the picture cells"),
                        QString::fromStdString(verb), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok);
    return false;
  }
  // Any other failure ends the command without a message.
  if (status != picture::PictureStatus::Ok) return false;
  // The same pixels again change nothing and leave nothing to undo.
  if (doc_.History().UndoCount() != steps) {
    RedrawTargetView(target);
    SetModified(true);
  }
  // Also true when the pixels were unchanged; false means the change was refused.
  return true;
}

void TForm1::RedrawTargetView(const kelvane::PaintTarget& target) {
  switch (target.kind) {
    case PaintTarget::Kind::None: return;
    case PaintTarget::Kind::Background: RedrawBackground(); return;
    case PaintTarget::Kind::Panel: RedrawPanel(target.panel); return;
    case PaintTarget::Kind::Frame:
      // Every node that shows the frame works out its icon again when next drawn.
      imageIndex_.fill(picture::kNoImageIndex);
      selectedIndex_.fill(picture::kNoImageIndex);
      // Repaints the tree, then reruns the selection handler so the object view shows the changed
      // frame.
      TreeViewObj->viewport()->update();
      TreeViewObjChange(TreeViewObj->currentItem());
      return;
  }
}

void TForm1::CommitDrawing() {
  // Does nothing before the Draw window exists.
  if (!drawWindow_) return;
  const kelvane::PaintTarget target = drawWindow_->Target();
  // The editor's whole picture is stored, not just the stroke.
  const picture::IndexedPicture drawn = drawWindow_->Editor()->Picture();
  if (!ChangeTargetPicture("Draw", target, [&](std::span<std::uint8_t> image) {
        return StoreTargetPicture(image, target, drawn);
      }))
    drawWindow_->Refresh(doc_.Image);  // the stroke was not kept
}

void TForm1::ImportPictureFile(const QString& path) {
  // A nonzero lock byte in the record blocks import; export and copy do not read it.
  if (!IsFullSize() || doc_.Image[ruv::kOffsetLock] != 0) return;
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  if (target.kind == PaintTarget::Kind::None) return;
  // The file is loaded before the change starts. Its pixels reach the record only through
  // ImportTargetPicture, inside the change.
  const PictureSource source = LoadPictureFile(path);
  ChangeTargetPicture("Import", target, [&](std::span<std::uint8_t> image) {
    return ImportTargetPicture(image, target, source);
  });
}

// Reads the target's indexed pixels and writes them out with the target's palette and
// transparency. When the read is not Ok, no file is written.
void TForm1::ExportPictureFile(const QString& path) {
  if (!IsFullSize()) return;
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  picture::IndexedPicture shown;
  if (ReadTargetPicture(doc_.Image, target, shown) != picture::PictureStatus::Ok) return;
  SavePictureFile(shown, TargetPalette(target), TargetHasTransparency(target), path);
}

// Reads pixels the same way as export but puts them on the clipboard as a QImage. It checks the
// record type itself, since the Draw window passes in its own target.
void TForm1::CopyPicture(const kelvane::PaintTarget& target) {
  if (!IsFullSize() || !TargetFitsType(target, doc_.RecordType)) return;
  picture::IndexedPicture shown;
  if (ReadTargetPicture(doc_.Image, target, shown) != picture::PictureStatus::Ok) return;
  QGuiApplication::clipboard()->setImage(IndexedToImage(shown, TargetPalette(target), TargetHasTransparency(target)));
}

void TForm1::PastePicture(const kelvane::PaintTarget& target) {
  // Blocked by the lock byte, as import is. An empty clipboard gets its own message; other
  // failures are left to ChangeTargetPicture.
  if (!IsFullSize() || !TargetFitsType(target, doc_.RecordType) || doc_.Image[ruv::kOffsetLock] != 0) return;
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) {
    prompts_.MessageBox(this, QStringLiteral("The clipboard holds no picture"), QStringLiteral("Paste"),
                        QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok);
    return;
  }
  // The clipboard image becomes the same PictureSource that a loaded file gives, then is imported
  // exactly as a file would be.
  const PictureSource source = ImageToSource(image);
  ChangeTargetPicture("Paste", target, [&](std::span<std::uint8_t> bytes) {
    return ImportTargetPicture(bytes, target, source);
  });
}

// ---- Commands ----------------------------------------------------------------

void TForm1::KeyPaintImportClick() {
  // Offered only for full-size records of a picture type; ImportPictureFile checks the paint
  // target.
  if (!IsFullSize() || doc_.RecordType == ruv::kTypeRecord) return;
  const std::optional<QString> name =
      prompts_.OpenFileName(this, QStringLiteral("Import"), QString(), PictureOpenFilter(), QStringLiteral("png"));
  if (!name) return;
  // A name that exists is used as typed; any other name goes through WithDefaultExtension with
  // png.
  ImportPictureFile(QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("png")));
}

void TForm1::KeyPaintExportClick() {
  if (!IsFullSize() || doc_.RecordType == ruv::kTypeRecord) return;
  const std::optional<QString> name =
      prompts_.SaveFileName(this, QStringLiteral("Export"), QString(), PictureSaveFilter(), QStringLiteral("png"));
  if (!name) return;
  // Always goes through WithDefaultExtension, since the file need not exist yet.
  ExportPictureFile(WithDefaultExtension(*name, QStringLiteral("png")));
}

void TForm1::KeyPaintDrawClick() {
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  if (!TargetFitsType(target, doc_.RecordType)) return;
  DrawWindow* window = DrawingWindow();
  // The window is retargeted each time it opens, so one window serves every target.
  window->SetTarget(target, TargetTitle(target));
  // Shown first, so the zoom fits the window's real room.
  window->show();
  // Refreshed only after show, as the comment above requires.
  window->Refresh(doc_.Image);
  window->raise();
  window->activateWindow();
}

// Both commands act on the target resolved now; the Draw window's own requests use its target
// instead.
void TForm1::KeyCopyPictureClick() { CopyPicture(ResolvedPaintTarget()); }

void TForm1::KeyPastePictureClick() { PastePicture(ResolvedPaintTarget()); }

void TForm1::KeyExportPaletteClick() {
  if (!IsFullSize() || doc_.RecordType == ruv::kTypeRecord) return;
  const std::optional<QString> name = prompts_.SaveFileName(this, QStringLiteral("Export Palette"), QString(),
                                                            PaletteFilter(), QStringLiteral("gpl"));
  if (!name) return;
  // Manga records export the panel palette and all other records the paint palette, each under its
  // own palette name.
  const bool manga = doc_.RecordType == ruv::kTypeManga;
  SavePaletteFile(manga ? std::span<const picture::Rgb>(picture::PanelPalette)
                        : std::span<const picture::Rgb>(picture::PaintPalette),
                  manga ? QStringLiteral("Tinkerloom Manga") : QStringLiteral("Tinkerloom"),
                  WithDefaultExtension(*name, QStringLiteral("gpl")));
}

// ---- Following the record ----------------------------------------------------

void TForm1::RefreshPictureTools() {
  UpdateAnimationPreview();
  UpdatePictureMenus();
  // Without a Draw window there is nothing more to follow.
  if (!drawWindow_) return;
  const kelvane::PaintTarget target = drawWindow_->Target();
  // A target the record no longer fits hides the window rather than closing it. For example, a
  // Frame target once a Manga record is loaded makes TargetFitsType false.
  if (!IsFullSize() || !TargetFitsType(target, doc_.RecordType)) {
    drawWindow_->hide();
    return;
  }
  // Otherwise the title and pixels are reloaded, since labels or pixels may have changed.
  drawWindow_->SetTarget(target, TargetTitle(target));
  drawWindow_->Refresh(doc_.Image);
}

// Collects the rendered pictures of the frames that AnimationFrames gives for the current tree
// node and skips frames that fail to render.
void TForm1::UpdateAnimationPreview() {
  std::vector<picture::RgbCanvas> frames;
  const std::optional<TreeNode> node = NodeAt(AbsoluteIndexOf(TreeViewObj->currentItem()));
  if (IsTreeShown() && node) {
    for (const picture::FrameAddress& frame : AnimationFrames(doc_.Image, *node)) {
      picture::RgbCanvas drawn;
      if (picture::RenderFramePicture(doc_.Image, picture::EncodeImageIndex(frame), drawn) == picture::PictureStatus::Ok)
        frames.push_back(std::move(drawn));
    }
  }
  // With no frames, playback stops before the preview receives the empty list.
  if (frames.empty()) PreviewAnimation->SetPlaying(false);
  PreviewAnimation->SetFrames(std::move(frames));
}

void TForm1::FollowTreeSelection() {
  UpdateAnimationPreview();
  // A Draw window on a frame moves on to the frame picked in the tree.
  if (!drawWindow_ || !drawWindow_->isVisible() || drawWindow_->Target().kind != PaintTarget::Kind::Frame) return;
  // The window stays on its frame when the tree is not shown or when the picked node resolves to
  // anything but a frame.
  if (!IsTreeShown()) return;
  const kelvane::PaintTarget picked =
      ResolvePaintTarget(doc_.Image, doc_.RecordType, AbsoluteIndexOf(TreeViewObj->currentItem()));
  if (picked.kind != PaintTarget::Kind::Frame) return;
  drawWindow_->SetTarget(picked, TargetTitle(picked));
  drawWindow_->Refresh(doc_.Image);
}

}  // namespace kelvane
