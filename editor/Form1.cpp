/*
 * Builds and drives the editor's main window: menus, a tab control with one page per record part,
 * and handlers that pass each command to the editing core, PictureCommands or the music page. Menu
 * actions and widget signals are connected through Guarded, so errors thrown by a handler reach
 * the general error handler. The core's change notices refresh the caption and the Undo/Redo
 * texts. Opening always closes the current document first, checks the new bytes, then shows only
 * the pages that fit the record type. Saving and exporting write through WriteWholeFile, and the
 * core is marked saved only after the write returns.
 */
#include "Form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "EditorRules.h"
#include "GamePage.h"
#include "GeneralErrorHandler.h"
#include "MangaPage.h"
#include "MusicPage.h"
#include "PageLayout.h"
#include "PictureCommands.h"
#include "PictureFiles.h"
#include "Prompts.h"
#include "SettingPage.h"
#include "WholeFile.h"
#include "music/Export.h"
#include "music/Import.h"

namespace kelvane {

namespace {

// Default and minimum size of the client area; eventFilter measures growth against these two
// values.
constexpr int kClientWidth = 410;
constexpr int kClientHeight = 305;

// Page order of PageControl1.
// The piano roll has a page of its own after the original five: the old
// Music page stays the empty placeholder it always was.
enum Page { kPageGame, kPageManga, kPageMusic, kPageAI, kPageSetting, kPageMusicRoll, kPageCount };

const QString kRecordFilter = QStringLiteral("Tinkerloom Files (*.ruv)");
// The open dialog also lists records saved under the default extension of
// Save As, and any file: a record is known by its content.
const QString kOpenFilter = kRecordFilter + QStringLiteral(";;Saved records (*.sav);;All files (*)");

// The user's text for an export that could not be written.
QString MusicExportError(music::ExportStatus status, const QString& path) {
  // UnknownFormat, TooShort and NotRecordType get a reason; every other failing status gets the
  // bare "Can't export" text.
  switch (status) {
    case music::ExportStatus::UnknownFormat:
      return QStringLiteral("Can't export \"%1\": the name must end in .wav, .mid or .mml").arg(path);
    case music::ExportStatus::TooShort:
    case music::ExportStatus::NotRecordType:
      return QStringLiteral("Can't export \"%1\": the document is not a Record").arg(path);
    default:
      break;
  }
  return QStringLiteral("Can't export \"%1\"").arg(path);
}

}  // namespace

// ---- Construction ----------------------------------------------------------

TForm1::TForm1(Prompts& prompts, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      prompts_(prompts) {
  // The order of these calls matters: BuildPages passes the File and Edit menus and the
  // undo/open/save actions to PictureCommands, so the menus must exist first; WireHandlers
  // connects signals of the pages and the music page, so those must exist before it runs.
  setObjectName(QStringLiteral("Form1"));
  setFont(WindowFont());
  BuildMenus();
  BuildPages();
  WireHandlers();
  UpdateCaption();
  // The window opens at its default size, the client area exactly as laid
  // out; it may grow, never shrink below that.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormCreate(arguments);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(const QStringList& arguments) {
  // No page active and every tab hidden until a record says which fit.
  for (int page = 0; page < kPageCount; ++page) {
    PageControl1->setTabVisible(page, false);
    PageControl1->setTabEnabled(page, false);
  }
  UpdateUndoActions();
  setAcceptDrops(true);
  // With no document open, this hides Save, Save As and the music items until a record opens.
  KeyFileClick();
  if (arguments.isEmpty()) return;
  const QFileInfo first(arguments.first());
  // Only the first argument is used, and only if it names an existing file that is not a
  // directory.
  if (!first.exists() || first.isDir()) return;
  show();
  // Showing the window and running pending events first puts the window on screen before the
  // record loads, so any message box from OpenRecord has a visible parent.
  QCoreApplication::processEvents();
  Guarded([this, path = arguments.first()] { OpenRecord(path); });
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  KeyFile = bar->addMenu(QStringLiteral("&File"));
  // Each object name repeats its member's name, so widgets can be found by name with findChild.
  KeyFile->setObjectName(QStringLiteral("KeyFile"));
  KeyOpen = KeyFile->addAction(QStringLiteral("&Open..."));
  KeyOpen->setObjectName(QStringLiteral("KeyOpen"));
  KeyOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  KeySave = KeyFile->addAction(QStringLiteral("&Save..."));
  KeySave->setObjectName(QStringLiteral("KeySave"));
  KeySave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  KeySaveAs = KeyFile->addAction(QStringLiteral("Save &As..."));
  KeySaveAs->setObjectName(QStringLiteral("KeySaveAs"));
  KeyExportMusic = KeyFile->addAction(QStringLiteral("Export &Music..."));
  KeyExportMusic->setObjectName(QStringLiteral("KeyExportMusic"));
  KeyImportMusic = KeyFile->addAction(QStringLiteral("&Import Music..."));
  KeyImportMusic->setObjectName(QStringLiteral("KeyImportMusic"));
  KeyFile->addSeparator()->setObjectName(QStringLiteral("KeyFileBar01"));
  KeyExit = KeyFile->addAction(QStringLiteral("E&xit"));
  KeyExit->setObjectName(QStringLiteral("KeyExit"));
  KeyExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  KeyEdit = bar->addMenu(QStringLiteral("&Edit"));
  KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
  KeyUndo = KeyEdit->addAction(QStringLiteral("&Undo"));
  KeyUndo->setObjectName(QStringLiteral("KeyUndo"));
  KeyUndo->setShortcuts(QKeySequence::Undo);
  KeyRedo = KeyEdit->addAction(QStringLiteral("&Redo"));
  KeyRedo->setObjectName(QStringLiteral("KeyRedo"));
  // Ctrl+Shift+Z and Ctrl+Y both, whatever the platform's first choice.
  KeyRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

  KeyHelp = bar->addMenu(QStringLiteral("&Help"));
  KeyHelp->setObjectName(QStringLiteral("KeyHelp"));
  KeyAbout = KeyHelp->addAction(QStringLiteral("&About"));
  KeyAbout->setObjectName(QStringLiteral("KeyAbout"));
  KeyAbout->setShortcut(QKeySequence(Qt::Key_F1));
}

void TForm1::BuildPages() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setMinimumSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  // The pages grow with the client area.
  client->installEventFilter(this);

  // The tab control fills the client area through a zero-margin layout. It stays hidden until
  // OpenRecord succeeds and is hidden again at the start of every open.
  PageControl1 = Place(new QTabWidget(client), "PageControl1", 0, 0, kClientWidth, kClientHeight);
  auto* fill = new QVBoxLayout(client);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(PageControl1);
  PageControl1->hide();
  // Pages get this callback so that their own handlers also run under the general error handler.
  const auto guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  const auto emptyPage = [](const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    return page;
  };
  TabPaintGame = new GamePage(core_);
  TabPaintManga = new MangaPage(core_);
  // The Music, A.I. and Music roll tabs are plain widgets with no content of their own; the piano
  // roll is a MusicPage placed as a child of TabMusicRoll.
  TabMusic = emptyPage("TabMusic");
  TabAI = emptyPage("TabAI");
  TabSetting = new SettingPage(core_, guard);
  TabMusicRoll = emptyPage("TabMusicRoll");
  PageControl1->addTab(TabPaintGame, QStringLiteral("Paint"));
  PageControl1->addTab(TabPaintManga, QStringLiteral("Paint"));
  PageControl1->addTab(TabMusic, QStringLiteral("Music"));
  PageControl1->addTab(TabAI, QStringLiteral("A.I."));
  PageControl1->addTab(TabSetting, QStringLiteral("Setting"));
  PageControl1->addTab(TabMusicRoll, QStringLiteral("Music"));

  musicPage_ = new MusicPage(
      core_,
      [this](const QString& message) {
        prompts_.MessageBox(this, message, QStringLiteral("Play"), QMessageBox::Ok, QMessageBox::Warning,
                            QMessageBox::Ok);
      },
      TabMusicRoll);
  // The piano roll is not in a layout, so it has a fixed geometry; eventFilter resizes it when the
  // client area changes size.
  musicPage_->setGeometry(0, 0, kClientWidth, kClientHeight);

  pictures_ = new PictureCommands(core_, prompts_, guard, this, TabPaintGame, KeyFile, KeyExit, KeyEdit);
  // Their keys work in the Draw window as in the main window.
  pictures_->ShareActions({KeyUndo, KeyRedo, KeyOpen, KeySave});
  // The window follows every notice after the pages have.
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
}

template <typename Sender, typename Signal>
void TForm1::Wire(Sender* sender, Signal signal, void (TForm1::*handler)()) {
  // A member-function pointer is captured in a lambda so that every menu command runs under the
  // same Guarded wrapper.
  connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::WireHandlers() {
  // Connected to aboutToShow, so item visibility is refreshed every time the File menu drops down.
  Wire(KeyFile, &QMenu::aboutToShow, &TForm1::KeyFileClick);
  Wire(KeyOpen, &QAction::triggered, &TForm1::KeyOpenClick);
  Wire(KeySave, &QAction::triggered, &TForm1::KeySaveClick);
  Wire(KeySaveAs, &QAction::triggered, &TForm1::KeySaveAsClick);
  Wire(KeyExportMusic, &QAction::triggered, &TForm1::KeyExportMusicClick);
  Wire(KeyImportMusic, &QAction::triggered, &TForm1::KeyImportMusicClick);
  Wire(KeyExit, &QAction::triggered, &TForm1::KeyExitClick);
  Wire(KeyAbout, &QAction::triggered, &TForm1::KeyAboutClick);
  Wire(KeyUndo, &QAction::triggered, &TForm1::KeyUndoClick);
  Wire(KeyRedo, &QAction::triggered, &TForm1::KeyRedoClick);

  // The Game and Manga pages share one press handler and one menu-key handler; the PictureView
  // they report says which view was used.
  const auto pressed = [this](PictureView view) { Guarded([this, view] { pictures_->ImageObjMouseDown(view); }); };
  connect(TabPaintGame, &GamePage::ViewPressed, this, pressed);
  connect(TabPaintManga, &MangaPage::ViewPressed, this, pressed);
  const auto menuKey = [this](PictureView view, QPoint global) {
    Guarded([this, view, global] { pictures_->PopupAt(view, global); });
  };
  connect(TabPaintGame, &GamePage::ViewMenuKey, this, menuKey);
  connect(TabPaintManga, &MangaPage::ViewMenuKey, this, menuKey);
  connect(musicPage_, &MusicPage::CellClicked, this,
          [this](RollCell cell) { Guarded([this, cell] { MusicRollClick(cell); }); });
  connect(musicPage_, &MusicPage::TempoCodeChosen, this,
          [this](int code) { Guarded([this, code] { musicPage_->SpinTempoChange(code); }); });
  connect(musicPage_, &MusicPage::BarCountChosen, this,
          [this](int bars) { Guarded([this, bars] { musicPage_->SpinBarsChange(bars); }); });
}

void TForm1::Guarded(const std::function<void()>& handler) { RunHandler(this, prompts_, handler); }

// ---- Following the core ------------------------------------------------------

void TForm1::Hear(const ChangeNotice&) {
  // Any notice refreshes both the caption and the undo actions, whatever part of the document
  // changed.
  UpdateCaption();
  UpdateUndoActions();
}

void TForm1::UpdateUndoActions() {
  const EditHistory& history = core_.Doc().History();
  const bool open = IsFullSize();
  // With no full-size document, both actions are disabled even if the history still holds steps.
  KeyUndo->setEnabled(open && history.CanUndo());
  KeyRedo->setEnabled(open && history.CanRedo());
  // The step name is added only while the action is enabled: "&Undo" plus a space plus UndoName()
  // when undo is possible, plain "&Undo" otherwise.
  KeyUndo->setText(QStringLiteral("&Undo") +
                   (KeyUndo->isEnabled() ? QStringLiteral(" ") + QString::fromStdString(history.UndoName()) : QString()));
  KeyRedo->setText(QStringLiteral("&Redo") +
                   (KeyRedo->isEnabled() ? QStringLiteral(" ") + QString::fromStdString(history.RedoName()) : QString()));
}

void TForm1::UpdateCaption() {
  const QString caption = CaptionText(FilePath(), core_.Doc().RecordType, core_.Doc().Modified());
  // The last caption is cached, so notices that do not change the caption leave the window title
  // untouched.
  if (caption == caption_) return;
  caption_ = caption;
  // "[*]" is Qt's modified-marker placeholder; doubled it shows as written.
  QString title = caption;
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(title);
}

void TForm1::KeyUndoClick() { core_.Undo(); }

void TForm1::KeyRedoClick() { core_.Redo(); }

// ---- Open ------------------------------------------------------------------

bool TForm1::OpenRecord(const QString& path) {
  // Playback stops and the current document closes before the file is read; if the new record is
  // rejected, the window is left with no document and a hidden tab control.
  musicPage_->Stop();
  core_.Close();
  PageControl1->hide();
  // Called before and after loading so that the File menu's items match the closed state and then
  // the open record.
  KeyFileClick();

  const ruv::RecordCheckResult check = core_.Load(ReadWholeFile(path));
  if (check.verdict != ruv::RecordVerdict::Ok) {
    prompts_.MessageBox(this, VerdictMessage(check.verdict), QStringLiteral("Open"), QMessageBox::Ok,
                        QMessageBox::Critical, QMessageBox::Ok);
    return false;
  }
  // The pages are set for the type before MarkOpen, and the tab control is shown only after the
  // record counts as open.
  ShowPages(check.type);
  core_.MarkOpen(path.toStdString(), check.type);
  PageControl1->show();
  KeyFileClick();
  return true;
}

void TForm1::ShowPages(int type) {
  // The Setting tab is shown for every type, and the Music and A.I. placeholders are never shown.
  // Example: a Record type shows only Setting and the piano roll tab.
  const bool shown[kPageCount] = {type == ruv::kTypeGame, type == ruv::kTypeManga, false, false, true,
                                  type == ruv::kTypeRecord};
  // A hidden page is disabled too: Ctrl+Tab and the tab bar's arrow keys
  // pass over disabled pages, never over hidden ones alone.
  for (int page = 0; page < kPageCount; ++page) {
    PageControl1->setTabVisible(page, shown[page]);
    PageControl1->setTabEnabled(page, shown[page]);
  }
  // Setting is the one tab shown for every type, so it can always be made current.
  PageControl1->setCurrentWidget(TabSetting);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    // Growth is measured from the default client size. A client of 500x305 gives extra (90, 0),
    // and the piano roll becomes 500x305. A negative extra is clamped to 0 for the roll's geometry
    // but is passed unchanged to the Grow calls.
    const QSize extra = static_cast<QResizeEvent*>(event)->size() - QSize(kClientWidth, kClientHeight);
    TabPaintGame->Grow(extra);
    TabPaintManga->Grow(extra);
    musicPage_->setGeometry(0, 0, kClientWidth + std::max(0, extra.width()), kClientHeight + std::max(0, extra.height()));
    musicPage_->Grow(extra);
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Save ------------------------------------------------------------------

bool TForm1::SaveRecord(const QString& path) {
  // Seal runs before Image is read, so the bytes written are the sealed ones.
  core_.Seal();
  const ruv::Bytes& image = core_.Doc().Image;
  WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  // MarkSaved runs after the write; if WriteWholeFile throws, it is skipped, and the file path and
  // modified state stay as they were.
  core_.MarkSaved(path.toStdString());
  return true;
}

// ---- Commands --------------------------------------------------------------

TForm1::SaveAnswer TForm1::AskSave() {
  // An unmodified document never shows the question.
  if (!core_.Doc().Modified()) return SaveAnswer::NothingToSave;
  const QMessageBox::StandardButton answer =
      prompts_.MessageBox(this, QStringLiteral("it has modified. save?"), QStringLiteral("modified"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Information,
                          QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) {
    KeySaveClick();
    // Saving can fail without an exception: there may be no full-size document, or the user may
    // answer No to "overwrite?". The modified flag still set then means Stop.
    return core_.Doc().Modified() ? SaveAnswer::Stop : SaveAnswer::Saved;
  }
  if (answer == QMessageBox::No) {
    core_.DiscardChanges();
    return SaveAnswer::Discarded;
  }
  // Cancel, and any other answer such as closing the box, keeps the document.
  return SaveAnswer::Stop;
}

bool TForm1::AskSaveChanges() { return AskSave() != SaveAnswer::Stop; }

void TForm1::KeyOpenClick() {
  // Opening replaces the document, so unsaved changes get the same question
  // as on close; Cancel keeps the document.
  const SaveAnswer answer = AskSave();
  if (answer == SaveAnswer::Stop) return;
  const std::optional<QString> name =
      prompts_.OpenFileName(this, QStringLiteral("Open"), QStringLiteral("*.ruv"), kOpenFilter, QStringLiteral("ruv"));
  if (!name) {
    // Nothing was opened: changes the user chose to drop are still in the
    // record, so they stay marked.
    if (answer == SaveAnswer::Discarded) core_.KeepChanges();
    return;
  }
  // The default extension is added only when the typed name does not exist. "level" becomes
  // "level.ruv", while an existing "level" opens as typed.
  const QString path = QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("ruv"));
  OpenRecord(path);
}

void TForm1::KeySaveClick() {
  // Like Save As, this does nothing without a full-size document; the File menu also hides the
  // item then.
  if (!IsFullSize()) return;
  if (!ruv::HasToolStamp(core_.Doc().Image)) {
    const QMessageBox::StandardButton answer =
        prompts_.MessageBox(this, QStringLiteral("overwrite?"), QStringLiteral("Save"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
  }
  // Save always writes to the document's own file; the name comes from FilePath, not from a
  // dialog.
  SaveRecord(FilePath());
}

void TForm1::KeySaveAsClick() {
  if (!IsFullSize()) return;
  const std::optional<QString> name =
      prompts_.SaveFileName(this, QStringLiteral("Save"), FilePath(), kRecordFilter, QStringLiteral("sav"));
  if (!name) return;
  SaveRecord(WithDefaultExtension(*name, QStringLiteral("sav")));
}

void TForm1::KeyFileClick() {
  const bool fullSize = IsFullSize();
  KeySave->setVisible(fullSize);
  KeySaveAs->setVisible(fullSize);
  // Both music items need a full-size document whose type is Record; the same test guards
  // KeyExportMusicClick.
  KeyExportMusic->setVisible(fullSize && core_.Doc().RecordType == ruv::kTypeRecord);
  KeyImportMusic->setVisible(fullSize && core_.Doc().RecordType == ruv::kTypeRecord);
}

void TForm1::KeyExportMusicClick() {
  if (!IsFullSize() || core_.Doc().RecordType != ruv::kTypeRecord) return;
  const QFileInfo source(FilePath());
  const QString stereoWav = QStringLiteral("WAV audio, stereo (*.wav)");
  QString chosen;
  const std::optional<QString> name = prompts_.SaveFileNameAndFilter(
      this, QStringLiteral("Export"), source.dir().filePath(source.completeBaseName() + QStringLiteral(".wav")),
      QStringLiteral("WAV audio (*.wav);;") + stereoWav +
          QStringLiteral(";;Standard MIDI file (*.mid);;MML score (*.mml)"),
      QStringLiteral("wav"), chosen);
  if (!name) return;
  const QString path = WithDefaultExtension(*name, QStringLiteral("wav"));
  std::vector<music::MusicWarning> warnings;
  music::ExportStatus status = music::ExportStatus::Ok;
  music::SynthOptions synth;
  // The chosen filter decides only the channel count; the format comes from the extension of the
  // path. Picking the stereo filter and typing "a.mid" still gives MIDI.
  synth.channels = chosen == stereoWav ? 2 : 1;  // the stereo of playback's pan
  const ruv::Bytes bytes = music::ExportRecordBytes(core_.Doc().Image, music::ExportFormatOf(path.toStdString()),
                                                    warnings, status, synth);
  // A failed export throws before anything is written, so no file is created or replaced; Guarded
  // reports the message.
  if (status != music::ExportStatus::Ok) throw EditorError(MusicExportError(status, path));
  // The editor's one writer, as saves and pictures: a failure names its reason.
  WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  if (warnings.empty()) return;
  QString text = QStringLiteral("Exported, but:");
  // Warnings are listed one per line after "Exported, but:"; a clean export shows no box at all.
  for (const music::MusicWarning warning : warnings)
    text += QStringLiteral("\n- ") + QString::fromUtf8(music::MusicWarningText(warning));
  prompts_.MessageBox(this, text, QStringLiteral("Export"), QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok);
}

void TForm1::KeyImportMusicClick() {
  // The core's rule is checked before the dialog opens, so a record that may not change its music
  // never shows the dialog.
  if (core_.MayChangeMusic() != EditRule::Ok) return;
  const std::optional<QString> name = prompts_.OpenFileName(
      this, QStringLiteral("Import Music"), QString(),
      QStringLiteral("MIDI files and MML scores (*.mid *.midi *.mml);;All files (*)"), QStringLiteral("mid"));
  if (!name) return;
  const ruv::Bytes bytes = ReadWholeFile(*name);
  const music::MusicImport music = music::ImportMusic(bytes, name->toStdString());
  // A failed import returns before core_.ImportMusic, so the record is not changed.
  if (music.status != music::ImportStatus::Ok) {
    prompts_.MessageBox(this, QStringLiteral("Can't import \"%1\": %2").arg(*name, FromUtf8(music::ImportFailureText(music))),
                        QStringLiteral("Import Music"), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok);
    return;
  }
  core_.ImportMusic(music);
  if (music.warnings.empty()) return;
  QString text = QStringLiteral("Imported, but:");
  for (const std::string& warning : music.warnings) text += QStringLiteral("\n- ") + FromUtf8(warning);
  prompts_.MessageBox(this, text, QStringLiteral("Import Music"), QMessageBox::Ok, QMessageBox::Information,
                      QMessageBox::Ok);
}

// close() sends a close event, so Exit runs the same save question as the window's close button.
void TForm1::KeyExitClick() { close(); }

void TForm1::KeyAboutClick() {
  prompts_.MessageBox(this, AboutText(), QStringLiteral("About"), QMessageBox::Ok, QMessageBox::Information,
                      QMessageBox::Ok);
}

bool TForm1::FormCloseQuery() { return AskSaveChanges(); }

std::optional<PictureView> TForm1::PictureViewAt(const QPoint& position) const {
  // childAt returns the deepest child under the point. A disabled view is treated as no view, so
  // drops there do nothing.
  const QWidget* target = childAt(position);
  if (!target || !target->isEnabled()) return std::nullopt;
  if (std::optional<PictureView> view = TabPaintGame->ViewOf(target)) return view;
  return TabPaintManga->ViewOf(target);
}

void TForm1::WMDropFiles(const QMimeData* drop, const QPoint& position) {
  if (!drop) return;
  const QList<QUrl> urls = drop->urls();
  // Only a drop of exactly one local file is handled; several files or a remote URL are ignored.
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile();
  const QString extension = LowerExtension(path);
  // A ".ruv" file, or any file that is a record by its content, opens.
  if (extension == QStringLiteral(".ruv") || IsRecordFile(path)) {
    if (!AskSaveChanges()) return;
    OpenRecord(path);
    return;
  }
  // ".bmp" is accepted on its own test, even where IsPictureExtension does not list it.
  if (extension != QStringLiteral(".bmp") && !IsPictureExtension(extension)) return;
  const std::optional<PictureView> view = PictureViewAt(position);
  if (!view) return;
  // The drop point picks the target view before the import, so the picture goes into the view
  // under the cursor.
  pictures_->SetPaintView(*view);
  // Bitmaps by Load's rules; other picture formats by Import's.
  if (extension == QStringLiteral(".bmp"))
    pictures_->ImportPaintBitmap(path);
  else
    pictures_->ImportPictureFile(path);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // mayClose starts false, so the close is refused unless FormCloseQuery returns true inside
  // Guarded.
  bool mayClose = false;
  Guarded([this, &mayClose] { mayClose = FormCloseQuery(); });
  event->setAccepted(mayClose);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag that carries URLs is accepted; WMDropFiles decides at the drop what to do with it.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QMimeData* drop = event->mimeData();
  const QPoint position = event->position().toPoint();
  // The position is in this window's coordinates, which is what PictureViewAt passes to childAt.
  Guarded([this, drop, position] { WMDropFiles(drop, position); });
  event->acceptProposedAction();
}

// ---- The pages, reached from the window ------------------------------------------

void TForm1::MusicRollClick(RollCell cell) { musicPage_->MusicRollClick(cell); }
void TForm1::SetPaintView(PictureView view) { pictures_->SetPaintView(view); }
void TForm1::ImportPaintBitmap(const QString& path) { pictures_->ImportPaintBitmap(path); }
// The label is looked up on the Game page first, then on the Manga page; a label on neither page
// is ignored.
void TForm1::ImageObjMouseDown(QLabel* view) {
  std::optional<PictureView> picked = TabPaintGame->ViewOf(view);
  if (!picked) picked = TabPaintManga->ViewOf(view);
  if (picked) pictures_->ImageObjMouseDown(*picked);
}
void TForm1::KeyPaintClearClick() { pictures_->KeyPaintClearClick(); }
void TForm1::KeyPaintDrawClick() { pictures_->KeyPaintDrawClick(); }
DrawWindow* TForm1::Drawing() const { return pictures_->Drawing(); }

// The object tree and its image list belong to the Game page; these calls only forward to it.
void TForm1::RefreshObjectTree() { TabPaintGame->RefreshObjectTree(); }
bool TForm1::TreeViewObjCollapsing(QTreeWidgetItem* node) { return TabPaintGame->TreeViewObjCollapsing(node); }
void TForm1::TreeViewObjGetImageIndex(QTreeWidgetItem* node) { TabPaintGame->TreeViewObjGetImageIndex(node); }
void TForm1::TreeViewObjChange(QTreeWidgetItem* node) { TabPaintGame->TreeViewObjChange(node); }
QIcon TForm1::ImageListObjEntry(int index) const { return TabPaintGame->ImageListObjEntry(index); }

}  // namespace kelvane
