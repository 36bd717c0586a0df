// The editor's main window: the menus, the page control and the wiring
// between the pages and the editing core. The record, its history and every
// rule live in the core (editing/); each page owns its controls and follows
// the core's change notice; questions go through Prompts.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "PianoRoll.h"
#include "editing/EditingCore.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QTabWidget;
class QTreeWidgetItem;

namespace kelvane {

class DrawWindow;
class GamePage;
class MangaPage;
class MusicPage;
class PictureCommands;
class Prompts;
class SettingPage;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window; when arguments (the command line without the program
  // name) start with the name of an existing file, shows the window and opens
  // it. prompts answers every question and must outlive the window.
  TForm1(Prompts& prompts, const QStringList& arguments, QWidget* parent = nullptr);
  ~TForm1() override;

  const Document& Doc() const { return core_.Doc(); }
  EditingCore& Core() { return core_; }
  // The document's file as the window names it; empty with no document.
  QString FilePath() const { return QString::fromStdString(core_.Doc().FilePath); }
  // The caption as the user sees it ("kelvane - a.ruv <Game> [*]").
  const QString& Caption() const { return caption_; }

  // ---- Document ---------------------------------------------------------
  // Loads, checks and shows the record at path. A rejected record gets its
  // message box ("Open") and false; an unreadable file throws EditorError.
  // Either way the window is left with no document open unless it returns true.
  bool OpenRecord(const QString& path);
  // Stamps and seals the record and writes it whole through a temporary file
  // renamed over path. Throws EditorError on failure, leaving the old file,
  // the file path and the modified state as they were. Returns true.
  bool SaveRecord(const QString& path);
  // The save question for unsaved changes; true when the caller may go on.
  bool AskSaveChanges();

  // ---- Commands ---------------------------------------------------------
  // File > Open...: the save question for unsaved changes, then the open
  // dialog, then OpenRecord. Cancel at either step keeps the document.
  void KeyOpenClick();
  // File > Save...: with a full-size document, asks "overwrite?" when the
  // record lacks the tool stamp, then saves to its file.
  void KeySaveClick();
  // File > Save As...: with a full-size document, saves under the name the
  // save dialog returns (".sav" added to a name without extension).
  void KeySaveAsClick();
  // The File menu drops down: Save and Save As are shown only while a
  // full-size document is open.
  void KeyFileClick();
  // File > Export Music...: with a full-size Record, writes its music as WAV,
  // MIDI or MML, chosen by the extension of the name the save dialog returns.
  // What the format can't carry is told in a message box ("Export"); a file
  // that can't be written throws EditorError and leaves any old file whole.
  void KeyExportMusicClick();
  // File > Import Music...: with a full-size Record, a MIDI file or an MML
  // score from the open dialog replaces its music as one undoable step;
  // what the record can't keep is listed after, and a file that can't be
  // imported is named in a message box ("Import Music") and changes nothing.
  void KeyImportMusicClick();
  // File > Exit: asks the window to close, which runs the close question.
  void KeyExitClick();
  // Help > About: program name, version and purpose in a message box.
  void KeyAboutClick();
  // The window's close request: true when it may close.
  bool FormCloseQuery();
  // Files dropped at position (window coordinates): one ".ruv" file opens
  // after the save question; one picture file on a picture view is imported
  // into it; anything else does nothing.
  void WMDropFiles(const QMimeData* drop, const QPoint& position);

  // Edit > Undo and Edit > Redo: take back or make again the last change to
  // the record, whatever it was; every view follows.
  void KeyUndoClick();
  void KeyRedoClick();

  // ---- Pages -----------------------------------------------------------------
  // The pages own their controls and handlers; these reach them from the
  // window, as tests and benchmarks do.
  void MusicRollClick(RollCell cell);
  // The paint target of the popup commands, resolved in the open record.
  PaintTarget ResolvedPaintTarget() const { return core_.CurrentTarget(); }
  // The picture view the popup commands act on from now on.
  void SetPaintView(PictureView view);
  void ImportPaintBitmap(const QString& path);
  // Mouse press on a picture view (ImageBack, ImageObj, a Manga panel).
  void ImageObjMouseDown(QLabel* view);
  void KeyPaintClearClick();
  void KeyPaintDrawClick();
  DrawWindow* Drawing() const;

  static constexpr int kImageIndexRole = Qt::UserRole + 1;
  static constexpr int kAbsoluteIndexRole = Qt::UserRole + 2;
  void RefreshObjectTree();
  bool TreeViewObjCollapsing(QTreeWidgetItem* node);
  void TreeViewObjGetImageIndex(QTreeWidgetItem* node);
  void TreeViewObjChange(QTreeWidgetItem* node);
  QIcon ImageListObjEntry(int index) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const QStringList& arguments);
  void BuildMenus();
  void BuildPages();
  void WireHandlers();
  void Hear(const ChangeNotice& notice);

  // Runs a handler under the general error handler.
  void Guarded(const std::function<void()>& handler);
  template <typename Sender, typename Signal>
  void Wire(Sender* sender, Signal signal, void (TForm1::*handler)());

  bool IsFullSize() const { return core_.Doc().IsFullSize(); }
  void UpdateCaption();
  void UpdateUndoActions();
  void ShowPages(int type);
  // The picture view at a point of the window, if any.
  std::optional<PictureView> PictureViewAt(const QPoint& position) const;

  enum class SaveAnswer { NothingToSave, Saved, Discarded, Stop };
  SaveAnswer AskSave();

  Prompts& prompts_;
  EditingCore core_;
  QString caption_;

  QTabWidget* PageControl1 = nullptr;
  GamePage* TabPaintGame = nullptr;
  MangaPage* TabPaintManga = nullptr;
  QWidget* TabMusic = nullptr;
  QWidget* TabAI = nullptr;
  SettingPage* TabSetting = nullptr;
  QWidget* TabMusicRoll = nullptr;
  MusicPage* musicPage_ = nullptr;
  PictureCommands* pictures_ = nullptr;

  QMenu* KeyFile = nullptr;
  QAction* KeyOpen = nullptr;
  QAction* KeySave = nullptr;
  QAction* KeySaveAs = nullptr;
  QAction* KeyExportMusic = nullptr;
  QAction* KeyImportMusic = nullptr;
  QAction* KeyExit = nullptr;
  QMenu* KeyEdit = nullptr;
  QAction* KeyUndo = nullptr;
  QAction* KeyRedo = nullptr;
  QMenu* KeyHelp = nullptr;
  QAction* KeyAbout = nullptr;
};

}  // namespace kelvane
