// The editor's main window: its controls, the document it owns and the
// handlers that open, edit and save records. Rules that need no window live
// in DisplayText.h and EditorRules.h; questions go through Prompts.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

#include "DisplayText.h"
#include "Document.h"
#include "PaintTarget.h"
#include "PianoRoll.h"
#include "music/SongEdit.h"
#include "ObjectTree.h"
#include "picture/PictureCodec.h"
#include "ruv/RecordFormat.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane {

class MusicPage;
class AnimationPreview;
class DrawWindow;
class ObjectTreeItem;
class OneLineMemo;
class Prompts;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window; when arguments (the command line without the program
  // name) start with the name of an existing file, shows the window and opens
  // it. prompts answers every question and must outlive the window.
  TForm1(Prompts& prompts, const QStringList& arguments, QWidget* parent = nullptr);
  ~TForm1() override;

  const Document& Doc() const { return doc_; }
  // The caption as the user sees it ("kelvane - a.ruv <Game> [*]").
  const QString& Caption() const { return caption_; }

  // ---- Document ---------------------------------------------------------
  // Loads, checks and shows the record at path. A rejected record gets its
  // message box ("Open") and false; an unreadable file throws EditorError.
  // Either way the window is left with no document open unless it returns true.
  bool OpenRecord(const QString& path);
  // Stamps and seals the record and writes it whole through a temporary file
  // renamed over path. Throws EditorError on failure, leaving the old file,
  // FilePath and Modified as they were. Returns true.
  bool SaveRecord(const QString& path);
  // The save question for unsaved changes; true when the caller may go on.
  bool AskSaveChanges();
  // Each stores its value and refreshes the caption when the value changes.
  void SetModified(bool modified);
  void SetFilePath(const QString& path);
  void SetRecordType(int type);

  // ---- Commands ---------------------------------------------------------
  // File > Open...: the save question for unsaved changes, then the open
  // dialog, then OpenRecord. Cancel at either step keeps the document.
  void KeyOpenClick();
  // File > Save...: with a full-size document, asks "overwrite?" when the
  // record lacks the tool stamp, then saves to FilePath.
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
  // File > Exit: asks the window to close, which runs the close question.
  void KeyExitClick();
  // Help > About: program name, version and purpose in a message box.
  void KeyAboutClick();
  // The window's close request: true when it may close.
  bool FormCloseQuery();
  // Files dropped at position (window coordinates): one ".ruv" file opens
  // after the save question; one ".bmp" file on a picture view is imported
  // into it; anything else does nothing.
  void WMDropFiles(const QMimeData* drop, const QPoint& position);

  // Edit > Undo and Edit > Redo: take back or make again the last change to
  // the record, whatever it was, and show the record as it is then. The
  // document counts as modified unless that leads back to the saved state.
  void KeyUndoClick();
  void KeyRedoClick();

  // ---- Music page (Records) -------------------------------------------------
  // A click on a cell of the piano roll: removes the current track's note
  // there or places one; the tempo and bar count fields. Each change is one
  // undoable edit; nothing happens without a full-size Record.
  void MusicRollClick(RollCell cell);
  void SpinTempoChange(int code);
  void SpinBarsChange(int bars);

  // ---- Field handlers ---------------------------------------------------
  // Each runs on its control's change: with a full-size document (a Game for
  // the mission and the game length) it marks the document modified and
  // stores the control's value in its field of the record image; otherwise
  // it writes nothing. Typed text is held to the field's byte limit first.
  // ComboBrandChange also sets the brand suffix label, document or not.
  void EditTitleChange();
  void MemoCommentChange();
  void ComboBrandChange();
  void EditAuthorChange();
  void EditMissionChange();
  void ComboTimeChange();
  // A character typed into MemoComment; true when it must be discarded
  // (a line feed).
  bool MemoCommentKeyPress(const QString& typed);

  // ---- Pictures ----------------------------------------------------------
  // The paint target of the popup commands: -1 the background, a tree node's
  // absolute index for the object view (0 none), k for Manga panel k.
  int PaintTarget() const;
  // That Tag resolved into the picture it names in the open record.
  kelvane::PaintTarget ResolvedPaintTarget() const;
  // Fills the first width x height pixels of the view's bitmap with white;
  // the bitmap keeps its size.
  void ClearPaintView(QLabel* view, int width, int height);
  // Loads the bitmap file at path into the picture the paint target names
  // and redraws its view; marks the document modified. Does nothing without
  // a full-size Game or Manga document, for a locked record or when no
  // picture is named. Throws EditorError for an unreadable bitmap, leaving
  // record, view and Modified unchanged; a frame whose cells would run past
  // the last picture cell is refused with a message box ("Load").
  void ImportPaintBitmap(const QString& path);
  // Writes the view the paint target names as a 24-bit bitmap file; never
  // touches the record or Modified. Throws EditorError when the file can't be
  // written, leaving an existing file whole.
  void ExportPaintBitmap(const QString& path);
  // Mouse press on a picture view: sets the paint target to the view's Tag,
  // shows the popup items that apply and pops the menu up at the cursor. No
  // popup without a full-size document, for a Record, or with no item to show.
  void ImageObjMouseDown(QLabel* view);
  // Popup commands: Load runs the open dialog then ImportPaintBitmap, Save the
  // save dialog then ExportPaintBitmap; Clear whitens the background (0xEE,
  // blank flag 1) or a Manga panel (0, flag 0) and marks the document modified.
  void KeyPaintLoadClick();
  void KeyPaintSaveClick();
  void KeyPaintClearClick();

  // ---- Object tree --------------------------------------------------------
  // Item data roles of TreeViewObj's nodes for reading their state: the
  // image index (-1 none or not worked out yet) and the absolute index.
  static constexpr int kImageIndexRole = Qt::UserRole + 1;
  static constexpr int kAbsoluteIndexRole = Qt::UserRole + 2;
  // Relabels the tree from the Game record and resets every image index to
  // -1 so icons are rebuilt when next drawn. Selection and expansion stay.
  void RefreshObjectTree();
  // False for the root: the root never collapses.
  bool TreeViewObjCollapsing(QTreeWidgetItem* node);
  // Works out the node's image index (and its frame's icon) when it is still
  // -1; only with a full-size Game document shown.
  void TreeViewObjGetImageIndex(QTreeWidgetItem* node);
  // The node's selected index becomes its image index.
  void TreeViewObjGetSelectedIndex(QTreeWidgetItem* node);
  // The selection is now node (may be null): shows its frame picture in
  // ImageObj at S x S, or clears the view, and sets ImageObj's Tag.
  void TreeViewObjChange(QTreeWidgetItem* node);
  // Icon held in entry index (0..239) of the tree's image list; a null icon
  // while the entry is still empty.
  QIcon ImageListObjEntry(int index) const;

  // ---- Drawing, picture files, clipboard, animation preview ---------------
  // (Form1Pictures.cpp) Each acts on the paint target, like Load and Save,
  // with a full-size Game or Manga document; every change is one undoable
  // edit and is shown in every view.
  // Popup "Import...": the open dialog for any picture format Qt reads,
  // then ImportPictureFile.
  void KeyPaintImportClick();
  // Popup "Export...": the save dialog (PNG or BMP by the extension, PNG
  // when none is given), then ExportPictureFile.
  void KeyPaintExportClick();
  // Popup "Draw...": opens the Draw window on the paint target.
  void KeyPaintDrawClick();
  // Edit > Copy Picture and the popup's Copy: the target's picture onto the
  // clipboard as an indexed image with exactly the palette.
  void KeyCopyPictureClick();
  // Edit > Paste Picture and the popup's Paste: the clipboard's image into
  // the target by the import rules; "The clipboard holds no picture" when
  // it has none.
  void KeyPastePictureClick();
  // File > Export Palette...: the record type's palette as a GIMP (.gpl) or
  // JASC (.pal) file.
  void KeyExportPaletteClick();
  // Reads a picture file of any format Qt reads into the paint target's
  // picture (BMP files through the checked bitmap reader). Throws
  // EditorError ("Can't read picture ..." or, for a bitmap, "Can't read
  // bitmap ...") for an unreadable file, changing nothing.
  void ImportPictureFile(const QString& path);
  // Writes the paint target's picture as an indexed PNG or a 24-bit BMP by
  // the extension. Throws EditorError when it can't be written.
  void ExportPictureFile(const QString& path);
  // The Draw window, or null before it was first opened.
  DrawWindow* Drawing() const { return drawWindow_; }
  // Stores the Draw window's picture as one edit ("Draw Background").
  void CommitDrawing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a field may take as the user types, and what it last held.
  struct TypingLimit {
    TextLimit limit;
    QString accepted;
  };

  // The four text fields of the Setting page: one handler for all.
  enum TextFieldId { kFieldTitle, kFieldComment, kFieldAuthor, kFieldMission, kTextFieldCount };
  struct TextField {
    const char* undoName;  // "Title": the Edit menu reads "Undo Title"
    ruv::TextSlot slot;
    bool gameOnly;
    TypingLimit typing;
  };

  void FormCreate(const QStringList& arguments);
  void BuildMenus();
  void BuildPages();
  void BuildSettingPage();
  void BuildGamePage();
  void BuildMangaPage();
  void BuildMusicPage();
  void ShowMusic();
  // One undoable edit of the music through edit, then the page redrawn.
  void ChangeMusic(const std::string& name,
                   const std::function<music::EditStatus(std::span<std::uint8_t>, std::vector<music::ByteRange>&)>& edit);
  void WireHandlers();

  // Runs a handler under the general error handler.
  void Guarded(const std::function<void()>& handler);
  template <typename Sender, typename Signal>
  void Wire(Sender* sender, Signal signal, void (TForm1::*handler)());

  bool IsDocumentOpen() const;
  bool IsFullSize() const;
  bool IsPaintView(const QWidget* widget) const;
  void UpdateCaption();
  void ShowPages(int type);
  void FillFields(int type);
  void FillTextFields(int type);
  // Redraws the pictures (and the tree) that the changed bytes feed.
  void DrawPictures(int type, std::span<const ByteSpan> changed);
  void ComboBrandTyped();
  void TextFieldChange(TextFieldId id);
  QString FieldText(TextFieldId id) const;
  void LimitTyping(QLineEdit* edit, TypingLimit& limit);
  void LimitTyping(OneLineMemo* memo, TypingLimit& limit);
  // A handler may write into the record: a full-size document is open and
  // the views are not being refilled from it.
  bool MayEdit() const { return IsFullSize() && !refreshing_; }
  // Applies change as one undoable edit; see Document::Change.
  bool ChangeRecord(const std::string& name, int mergeKey, const std::function<bool(std::span<std::uint8_t>)>& change);
  void UpdateUndoActions();
  // Shows the record as it now is in every field, picture and the tree.
  void RefreshViews();
  void ExportPicture(const kelvane::PaintTarget& target, const QString& path);
  picture::RgbCanvas& BitmapOf(QLabel* view);
  void ShowBitmap(QLabel* view);
  void RedrawBackground();
  void RedrawPanel(int panel);
  bool IsTreeShown() const;
  int AbsoluteIndexOf(const QTreeWidgetItem* node) const;
  void FitTreeColumn();
  // What ObjectTreeItem hands the tree for a node's icon.
  QIcon NodeIcon(int absoluteIndex);
  friend class ObjectTreeItem;

  // Drawing, picture files, clipboard, animation preview (Form1Pictures.cpp).
  void BuildPictureTools();
  void ShowPictureToolItems(bool load, bool save);
  void UpdatePictureMenus();
  // Shows every picture tool as the record now is: the Draw window (hidden
  // when its target no longer fits the document) and the animation preview.
  void RefreshPictureTools();
  void UpdateAnimationPreview();
  void FollowTreeSelection();
  // Runs change as one edit named verb + " " + the target's noun, then
  // redraws the target's views and marks the document modified. A frame whose
  // cells do not fit is refused with a message box ("The frame does not fit
  // in the picture cells", caption verb), as Load refuses it. True on Ok.
  bool ChangeTargetPicture(const std::string& verb, const kelvane::PaintTarget& target,
                           const std::function<picture::PictureStatus(std::span<std::uint8_t>)>& change);
  // Redraws the page's view of the target (and a frame's tree icons).
  void RedrawTargetView(const kelvane::PaintTarget& target);
  void CopyPicture(const kelvane::PaintTarget& target);
  void PastePicture(const kelvane::PaintTarget& target);
  QString TargetTitle(const kelvane::PaintTarget& target) const;
  DrawWindow* DrawingWindow();

  enum class SaveAnswer { NothingToSave, Saved, Discarded, Stop };
  SaveAnswer AskSave();

  Prompts& prompts_;
  Document doc_;
  QString caption_;

  std::array<TextField, kTextFieldCount> textFields_;
  bool refreshing_ = false;

  // Controls, named as in the window layout.
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabPaintGame = nullptr;
  QWidget* TabPaintManga = nullptr;
  QWidget* TabMusic = nullptr;
  QWidget* TabAI = nullptr;
  QWidget* TabSetting = nullptr;
  QWidget* TabMusicRoll = nullptr;

  QLineEdit* EditTitle = nullptr;
  OneLineMemo* MemoComment = nullptr;
  QComboBox* ComboBrand = nullptr;
  QLabel* LabelBrandSuffix = nullptr;
  QLineEdit* EditAuthor = nullptr;
  QFrame* PanelSettingGame = nullptr;
  QLineEdit* EditMission = nullptr;
  QComboBox* ComboTime = nullptr;

  MusicPage* musicPage_ = nullptr;
  QTreeWidget* TreeViewObj = nullptr;
  QFrame* PanelImageBack = nullptr;
  QLabel* ImageBack = nullptr;
  QFrame* PanelImageObj = nullptr;
  QLabel* ImageObj = nullptr;
  std::array<QFrame*, ruv::kMangaPanelCount> mangaPanels_{};
  std::array<QLabel*, ruv::kMangaPanelCount> mangaViews_{};
  // The views' bitmaps; each view shows its own.
  picture::RgbCanvas backBitmap_;
  picture::RgbCanvas objBitmap_;
  std::array<picture::RgbCanvas, ruv::kMangaPanelCount> mangaBitmaps_;

  // The tree's nodes by absolute index, and their image and selected
  // indices (-1: none, or not worked out yet).
  std::array<ObjectTreeItem*, kTreeNodeCount> treeNodes_{};
  std::array<int, kTreeNodeCount> imageIndex_{};
  std::array<int, kTreeNodeCount> selectedIndex_{};
  // 24 x 24 icons by image index; empty entries are null icons.
  QVector<QIcon> ImageListObj;
  QIcon noIcon_;

  QMenu* KeyFile = nullptr;
  QAction* KeyOpen = nullptr;
  QAction* KeySave = nullptr;
  QAction* KeySaveAs = nullptr;
  QAction* KeyExportMusic = nullptr;
  QAction* KeyExit = nullptr;
  QMenu* KeyEdit = nullptr;
  QAction* KeyUndo = nullptr;
  QAction* KeyRedo = nullptr;
  QMenu* KeyHelp = nullptr;
  QAction* KeyAbout = nullptr;
  QMenu* PopupMenuPaint = nullptr;
  QAction* KeyPaintLoad = nullptr;
  QAction* KeyPaintSave = nullptr;
  QAction* KeyPaintClear = nullptr;

  // Drawing, picture files, clipboard, animation preview.
  QAction* KeyPaintImport = nullptr;
  QAction* KeyPaintExport = nullptr;
  QAction* KeyPaintCopy = nullptr;
  QAction* KeyPaintPaste = nullptr;
  QAction* KeyPaintDraw = nullptr;
  QAction* KeyCopyPicture = nullptr;
  QAction* KeyPastePicture = nullptr;
  QAction* KeyExportPalette = nullptr;
  AnimationPreview* PreviewAnimation = nullptr;
  DrawWindow* drawWindow_ = nullptr;
};

}  // namespace kelvane
