// The picture commands of the Paint pages: the popup on a picture view
// (Load, Save, Clear, Import, Export, Copy, Paste, Draw), the Edit menu's
// Copy Picture and Paste Picture, File > Export Palette, dropped pictures and
// the Draw window. Each resolves its target once through the editing core
// and changes the record only through the core's commands; the pages redraw
// from the core's notice.
#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QPoint>
#include <QString>

#include "SettingPage.h"
#include "editing/EditingCore.h"

class QAction;
class QMenu;
class QWidget;

namespace kelvane {

class DrawWindow;
class GamePage;
class Prompts;

class PictureCommands final : public QObject {
  Q_OBJECT

 public:
  // Builds PopupMenuPaint and the picture items of the window's File and
  // Edit menus (Export Palette before exit; Copy and Paste Picture), wired
  // under guard. Dialogs and messages go through prompts over window.
  PictureCommands(EditingCore& core, Prompts& prompts, Guard guard, QWidget* window, GamePage* gamePage,
                  QMenu* fileMenu, QAction* exitItem, QMenu* editMenu);

  QMenu* Popup() const { return PopupMenuPaint; }
  // The Draw window, or null before it was first opened.
  DrawWindow* Drawing() const { return drawWindow_; }
  // The window's actions whose keys also work in the Draw window (Undo,
  // Redo, Open, Save).
  void ShareActions(QList<QAction*> actions) { shared_ = std::move(actions); }

  // The picture view the paint commands act on from now on.
  void SetPaintView(PictureView view);
  // A mouse press on a picture view: it becomes the paint target; the popup
  // shows the items that apply and pops up at the cursor. No popup without a
  // full-size document, for a Record, or with no item to show.
  void ImageObjMouseDown(PictureView view);
  // The same, popping up at global (the Menu key on a focused view).
  void PopupAt(PictureView view, QPoint global);
  // Popup commands: Load runs the open dialog then ImportPaintBitmap, Save
  // the save dialog then ExportPaintBitmap; Clear whitens the background
  // (0xEE, blank flag 1) or a Manga panel (0, flag 0).
  void KeyPaintLoadClick();
  void KeyPaintSaveClick();
  void KeyPaintClearClick();
  // Loads the bitmap file at path into the paint target. Does nothing when
  // the target can't change (no document, locked, nothing named). Throws
  // EditorError for an unreadable bitmap, changing nothing; a frame whose
  // cells would run past the last cell is refused with a message box ("Load").
  void ImportPaintBitmap(const QString& path);
  // Writes the paint target's view as a 24-bit bitmap file; never touches
  // the record. Throws EditorError when the file can't be written.
  void ExportPaintBitmap(const QString& path);

  // Popup "Import..." and "Export...", "Draw...", Copy and Paste (also the
  // Edit menu's), File > Export Palette..., as their names say.
  void KeyPaintImportClick();
  void KeyPaintExportClick();
  void KeyPaintDrawClick();
  void KeyCopyPictureClick();
  void KeyPastePictureClick();
  void KeyExportPaletteClick();
  // Reads a picture file of any format Qt reads into the paint target
  // (BMP through the checked bitmap reader). Throws EditorError for an
  // unreadable file, changing nothing.
  void ImportPictureFile(const QString& path);
  // Writes the paint target's picture as an indexed PNG or a 24-bit BMP by
  // the extension. Throws EditorError when it can't be written.
  void ExportPictureFile(const QString& path);
  // Stores the Draw window's picture as one edit ("Draw Background").
  void CommitDrawing();
  // The Edit and File menus drop down: Copy and Paste Picture are enabled
  // with a picture target, Export Palette shown for a Game or Manga.
  void UpdatePictureMenus();
  // A Draw window on a frame moves on to the frame picked in the tree.
  void FollowTreeSelection();

 private:
  void Hear(const ChangeNotice& notice);
  void ShowPictureToolItems(bool load, bool save);
  // Shows the Draw window as the record now is (hidden when its target no
  // longer fits the document).
  void RefreshDrawing();
  // Reports a picture command's refusal that the user must hear of.
  bool Report(picture::PictureStatus status, const std::string& verb);
  void CopyPicture(const PaintTarget& target);
  void PastePicture(const PaintTarget& target);
  QString TargetTitle(const PaintTarget& target) const;
  DrawWindow* DrawingWindow();
  bool IsPictureDocument() const;

  EditingCore& core_;
  Prompts& prompts_;
  Guard guard_;
  QWidget* window_;
  GamePage* gamePage_;
  QList<QAction*> shared_;

  QMenu* PopupMenuPaint = nullptr;
  QAction* KeyPaintLoad = nullptr;
  QAction* KeyPaintSave = nullptr;
  QAction* KeyPaintClear = nullptr;
  QAction* KeyPaintImport = nullptr;
  QAction* KeyPaintExport = nullptr;
  QAction* KeyPaintCopy = nullptr;
  QAction* KeyPaintPaste = nullptr;
  QAction* KeyPaintDraw = nullptr;
  QAction* KeyCopyPicture = nullptr;
  QAction* KeyPastePicture = nullptr;
  QAction* KeyExportPalette = nullptr;
  DrawWindow* drawWindow_ = nullptr;
};

}  // namespace kelvane
