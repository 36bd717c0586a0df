// The editor's main window: its controls, the document it owns and the
// handlers that open, edit and save records. Rules that need no window live
// in DisplayText.h and EditorRules.h; questions go through Prompts.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>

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

namespace kelvane {

class OneLineMemo;
class Prompts;

// The record file being edited.
struct Document {
  ruv::Bytes Image;     // the whole record, expanded when it was stored compressed
  QString FilePath;     // file it was opened from or saved to; empty: no document
  int RecordType = 0;   // type code of the last successful open
  bool Modified = false;
};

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

  // ---- Pictures and object tree ------------------------------------------
  // Fills the first width x height pixels of the view's bitmap with white.
  void ClearPaintView(QLabel* view, int width, int height);
  // Connection points of the picture codec and the object tree; they draw
  // and import nothing yet.
  void DrawTiles4(QLabel* view, int width, int height, bool skipZero, std::size_t offset);
  void DrawTiles1(QLabel* view, int width, int height, std::size_t offset);
  void ImportPaintBitmap(const QString& path);
  void RefreshObjectTree();
  void TreeViewObjChange();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a field may take as the user types, and what it last held.
  struct TypingLimit {
    int maxBytes;
    QString accepted;
  };

  void FormCreate(const QStringList& arguments);
  void BuildMenus();
  void BuildPages();
  void BuildSettingPage();
  void BuildGamePage();
  void BuildMangaPage();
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
  void ComboBrandTyped();
  void LimitTyping(QLineEdit* edit, TypingLimit& limit);
  void LimitTyping(OneLineMemo* memo, TypingLimit& limit);
  void WriteSlot(ruv::TextSlot slot, const QString& text);
  QImage& BitmapOf(QLabel* view);
  void ShowBitmap(QLabel* view);

  enum class SaveAnswer { NothingToSave, Saved, Discarded, Stop };
  SaveAnswer AskSave();

  Prompts& prompts_;
  Document doc_;
  QString caption_;

  TypingLimit titleLimit_;
  TypingLimit commentLimit_;
  TypingLimit authorLimit_;
  TypingLimit missionLimit_;

  // Controls, named as in the window layout.
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabPaintGame = nullptr;
  QWidget* TabPaintManga = nullptr;
  QWidget* TabMusic = nullptr;
  QWidget* TabAI = nullptr;
  QWidget* TabSetting = nullptr;

  QLineEdit* EditTitle = nullptr;
  OneLineMemo* MemoComment = nullptr;
  QComboBox* ComboBrand = nullptr;
  QLabel* LabelBrandSuffix = nullptr;
  QLineEdit* EditAuthor = nullptr;
  QFrame* PanelSettingGame = nullptr;
  QLineEdit* EditMission = nullptr;
  QComboBox* ComboTime = nullptr;

  QTreeWidget* TreeViewObj = nullptr;
  QLabel* ImageBack = nullptr;
  QLabel* ImageObj = nullptr;
  std::array<QFrame*, ruv::kMangaPanelCount> mangaPanels_{};
  std::array<QLabel*, ruv::kMangaPanelCount> mangaViews_{};
  QImage backBitmap_;
  QImage objBitmap_;
  std::array<QImage, ruv::kMangaPanelCount> mangaBitmaps_;

  QMenu* KeyFile = nullptr;
  QAction* KeyOpen = nullptr;
  QAction* KeySave = nullptr;
  QAction* KeySaveAs = nullptr;
  QAction* KeyExit = nullptr;
  QMenu* KeyHelp = nullptr;
  QAction* KeyAbout = nullptr;
  QMenu* PopupMenuPaint = nullptr;
};

}  // namespace kelvane
