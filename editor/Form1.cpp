#include "Form1.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QUrl>

#include "DisplayText.h"
#include "EditorRules.h"
#include "GeneralErrorHandler.h"
#include "OneLineMemo.h"
#include "Prompts.h"
#include "ruv/RecordCheck.h"

namespace kelvane {

namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 305;
constexpr int kPictureWidth = 192;
constexpr int kPictureHeight = 128;
constexpr int kObjectViewSide = 64;
constexpr int kObjectCount = 15;
constexpr int kAnimationCount = 4;
constexpr int kFrameCount = 4;

// Page order of PageControl1.
enum Page { kPageGame, kPageManga, kPageMusic, kPageAI, kPageSetting, kPageCount };

const QString kRecordFilter = QStringLiteral("Tinkerloom Files (*.ruv)");

QFont WindowFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(12);
  return font;
}

QFont FieldFont() {
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  return font;
}

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                  bool centred, QWidget* buddy = nullptr) {
  auto* label = Place(new QLabel(QString::fromUtf8(text), parent), name, left, top, width, 12);
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  // The stand-in fonts set Latin text a little wider than the layout's fonts;
  // a tighter spacing keeps such a caption inside its box.
  if (label->fontMetrics().horizontalAdvance(label->text()) > width) {
    QFont tight = label->font();
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    label->setFont(tight);
  }
  if (buddy) label->setBuddy(buddy);
  return label;
}

QImage WhiteBitmap(int width, int height) {
  QImage bitmap(width, height, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  return bitmap;
}

// Reads the whole file; throws EditorError when it can't.
ruv::Bytes ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  return ruv::Bytes(data.begin(), data.end());
}

}  // namespace

// ---- Construction ----------------------------------------------------------

TForm1::TForm1(Prompts& prompts, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompts_(prompts),
      titleLimit_{kTitleBytes, {}},
      commentLimit_{kCommentBytes, {}},
      authorLimit_{kAuthorBytes, {}},
      missionLimit_{kMissionBytes, {}} {
  setObjectName(QStringLiteral("Form1"));
  setFont(WindowFont());
  BuildMenus();
  BuildPages();
  WireHandlers();
  UpdateCaption();
  // The client area is fixed; the window is as large as it and the menu.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  FormCreate(arguments);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate(const QStringList& arguments) {
  // No page active and every tab hidden until a record says which fit.
  for (int page = 0; page < kPageCount; ++page) PageControl1->setTabVisible(page, false);
  doc_.Image.clear();
  setAcceptDrops(true);
  KeyFileClick();
  if (arguments.isEmpty()) return;
  const QFileInfo first(arguments.first());
  if (!first.exists() || first.isDir()) return;
  show();
  QCoreApplication::processEvents();
  Guarded([this, path = arguments.first()] { OpenRecord(path); });
}

void TForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));

  KeyFile = bar->addMenu(QStringLiteral("&File"));
  KeyFile->setObjectName(QStringLiteral("KeyFile"));
  KeyOpen = KeyFile->addAction(QStringLiteral("&Open..."));
  KeyOpen->setObjectName(QStringLiteral("KeyOpen"));
  KeyOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  KeySave = KeyFile->addAction(QStringLiteral("&Save..."));
  KeySave->setObjectName(QStringLiteral("KeySave"));
  KeySave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  KeySaveAs = KeyFile->addAction(QStringLiteral("Save &As..."));
  KeySaveAs->setObjectName(QStringLiteral("KeySaveAs"));
  KeyFile->addSeparator()->setObjectName(QStringLiteral("KeyFileBar01"));
  KeyExit = KeyFile->addAction(QStringLiteral("E&xit"));
  KeyExit->setObjectName(QStringLiteral("KeyExit"));
  KeyExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

  KeyHelp = bar->addMenu(QStringLiteral("&Help"));
  KeyHelp->setObjectName(QStringLiteral("KeyHelp"));
  KeyAbout = KeyHelp->addAction(QStringLiteral("&About"));
  KeyAbout->setObjectName(QStringLiteral("KeyAbout"));
  KeyAbout->setShortcut(QKeySequence(Qt::Key_F1));

  PopupMenuPaint = new QMenu(this);
  PopupMenuPaint->setObjectName(QStringLiteral("PopupMenuPaint"));
  PopupMenuPaint->setProperty("Tag", 0);
  PopupMenuPaint->addAction(QStringLiteral("&Load"))->setObjectName(QStringLiteral("KeyPaintLoad"));
  PopupMenuPaint->addAction(QStringLiteral("&Save"))->setObjectName(QStringLiteral("KeyPaintSave"));
  PopupMenuPaint->addAction(QStringLiteral("&Clear"))->setObjectName(QStringLiteral("KeyPaintClear"));
}

void TForm1::BuildPages() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  PageControl1 = Place(new QTabWidget(client), "PageControl1", 0, 0, kClientWidth, kClientHeight);
  PageControl1->hide();
  const auto addPage = [this](const char* name, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    PageControl1->addTab(page, QString::fromLatin1(caption));
    return page;
  };
  TabPaintGame = addPage("TabPaintGame", "Paint");
  TabPaintManga = addPage("TabPaintManga", "Paint");
  TabMusic = addPage("TabMusic", "Music");
  TabAI = addPage("TabAI", "A.I.");
  TabSetting = addPage("TabSetting", "Setting");

  BuildSettingPage();
  BuildGamePage();
  BuildMangaPage();
}

void TForm1::BuildSettingPage() {
  QWidget* page = TabSetting;
  const QFont fieldFont = FieldFont();

  EditTitle = Place(new QLineEdit(page), "EditTitle", 55, 5, 100, 20);
  MemoComment = Place(new OneLineMemo(page), "MemoComment", 55, 30, 150, 30);
  MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoComment->document()->setDocumentMargin(1);
  ComboBrand = Place(new QComboBox(page), "ComboBrand", 55, 70, 120, 20);
  ComboBrand->setEditable(true);
  ComboBrand->setInsertPolicy(QComboBox::NoInsert);
  ComboBrand->setCompleter(nullptr);
  for (int item = 0; item < kBrandItemCount; ++item) ComboBrand->addItem(BrandItemText(item));
  ComboBrand->setCurrentIndex(-1);
  LabelBrandSuffix = MakeLabel(page, "LabelBrandSuffix", "ソフト", 180, 75, 36, false);
  LabelBrandSuffix->setFont(fieldFont);
  // Wide enough for the longest suffix in the field font.
  int suffixWidth = 36;
  for (const int type : {ruv::kTypeGame, ruv::kTypeRecord, ruv::kTypeManga})
    suffixWidth = std::max(suffixWidth, LabelBrandSuffix->fontMetrics().horizontalAdvance(BrandSuffix(type, -1)));
  LabelBrandSuffix->resize(suffixWidth, 12);
  EditAuthor = Place(new QLineEdit(page), "EditAuthor", 55, 95, 80, 20);

  MakeLabel(page, "LabelTitle", "Title", 5, 10, 50, true, EditTitle);
  MakeLabel(page, "LabelComment", "Comment", 5, 40, 48, false, MemoComment);
  MakeLabel(page, "LabelBrand", "Brand", 5, 75, 50, true);
  MakeLabel(page, "LabelAuthor", "Author", 5, 100, 50, true, EditAuthor);

  PanelSettingGame = Place(new QFrame(page), "PanelSettingGame", 0, 125, 300, 30);
  PanelSettingGame->setFrameShape(QFrame::NoFrame);
  EditMission = Place(new QLineEdit(PanelSettingGame), "EditMission", 55, 5, 100, 20);
  ComboTime = Place(new QComboBox(PanelSettingGame), "ComboTime", 200, 5, 75, 20);
  ComboTime->addItems({QStringLiteral("Normal"), QStringLiteral("Long"), QStringLiteral("Boss")});
  ComboTime->setCurrentIndex(-1);
  MakeLabel(PanelSettingGame, "LabelMission", "Mission", 5, 10, 50, true, EditMission);
  MakeLabel(PanelSettingGame, "LabelTime", "Time", 170, 10, 25, true, ComboTime);

  for (QWidget* field :
       std::initializer_list<QWidget*>{EditTitle, MemoComment, ComboBrand, EditAuthor, EditMission, ComboTime}) {
    field->setFont(fieldFont);
  }
  // Files dropped on a text control belong to the window, as on the desktop.
  for (QWidget* field : std::initializer_list<QWidget*>{EditTitle, MemoComment, ComboBrand, EditAuthor, EditMission})
    field->setAcceptDrops(false);
  ComboBrand->lineEdit()->setAcceptDrops(false);
  MemoComment->installEventFilter(this);

  setTabOrder(EditTitle, EditAuthor);
  setTabOrder(EditAuthor, MemoComment);
  setTabOrder(MemoComment, EditMission);
  setTabOrder(EditMission, ComboTime);
  setTabOrder(ComboTime, ComboBrand);
}

void TForm1::BuildGamePage() {
  QWidget* page = TabPaintGame;
  TreeViewObj = Place(new QTreeWidget(page), "TreeViewObj", 5, 5, 190, 265);
  TreeViewObj->setHeaderHidden(true);
  TreeViewObj->setIndentation(27);
  TreeViewObj->setRootIsDecorated(false);
  TreeViewObj->setIconSize(QSize(24, 24));
  auto* root = new QTreeWidgetItem(TreeViewObj, {QStringLiteral("Objects")});
  for (int i = 0; i < kObjectCount; ++i) {
    auto* object = new QTreeWidgetItem(root, {QStringLiteral("Obj%1").arg(i + 1)});
    for (int a = 0; a < kAnimationCount; ++a) {
      auto* animation = new QTreeWidgetItem(object, {QStringLiteral("Anime%1").arg(a + 1)});
      for (int f = 0; f < kFrameCount; ++f) new QTreeWidgetItem(animation, {QStringLiteral("Koma%1").arg(f + 1)});
    }
  }
  root->setExpanded(true);

  auto* panelBack = Place(new QFrame(page), "PanelImageBack", 200, 5, 194, 130);
  panelBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ImageBack = Place(new QLabel(panelBack), "ImageBack", 1, 0, kPictureWidth, kPictureHeight);
  ImageBack->setProperty("Tag", -1);
  ImageBack->setCursor(Qt::PointingHandCursor);
  backBitmap_ = WhiteBitmap(kPictureWidth, kPictureHeight);
  ShowBitmap(ImageBack);

  auto* panelObj = Place(new QFrame(page), "PanelImageObj", 200, 200, 66, 66);
  panelObj->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ImageObj = Place(new QLabel(panelObj), "ImageObj", 0, 0, kObjectViewSide, kObjectViewSide);
  ImageObj->setProperty("Tag", 0);
  ImageObj->setCursor(Qt::PointingHandCursor);
  ImageObj->setScaledContents(true);
  objBitmap_ = WhiteBitmap(kObjectViewSide, kObjectViewSide);
  ShowBitmap(ImageObj);
}

void TForm1::BuildMangaPage() {
  constexpr int kPanelWidth = 194;
  constexpr int kPanelHeight = 130;
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    const int column = static_cast<int>(k % 2);
    const int row = static_cast<int>(k / 2);
    auto* panel = new QFrame(TabPaintManga);
    panel->setObjectName(QStringLiteral("PanelManga%1").arg(k));
    panel->setGeometry(5 + (kPanelWidth + 5) * column, 5 + (kPanelHeight + 5) * row, kPanelWidth, kPanelHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* view = new QLabel(panel);
    view->setObjectName(QStringLiteral("ImageManga%1").arg(k));
    view->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    view->setProperty("Tag", static_cast<int>(k));
    view->setCursor(ImageBack->cursor());
    mangaPanels_[k] = panel;
    mangaViews_[k] = view;
    mangaBitmaps_[k] = WhiteBitmap(kPictureWidth, kPictureHeight);
    ShowBitmap(view);
  }
}

template <typename Sender, typename Signal>
void TForm1::Wire(Sender* sender, Signal signal, void (TForm1::*handler)()) {
  connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TForm1::WireHandlers() {
  Wire(KeyFile, &QMenu::aboutToShow, &TForm1::KeyFileClick);
  Wire(KeyOpen, &QAction::triggered, &TForm1::KeyOpenClick);
  Wire(KeySave, &QAction::triggered, &TForm1::KeySaveClick);
  Wire(KeySaveAs, &QAction::triggered, &TForm1::KeySaveAsClick);
  Wire(KeyExit, &QAction::triggered, &TForm1::KeyExitClick);
  Wire(KeyAbout, &QAction::triggered, &TForm1::KeyAboutClick);

  Wire(EditTitle, &QLineEdit::textChanged, &TForm1::EditTitleChange);
  Wire(MemoComment, &QPlainTextEdit::textChanged, &TForm1::MemoCommentChange);
  Wire(EditAuthor, &QLineEdit::textChanged, &TForm1::EditAuthorChange);
  Wire(EditMission, &QLineEdit::textChanged, &TForm1::EditMissionChange);
  // A pick from the list, or typed text; the program's own changes during an
  // open run the handler explicitly.
  Wire(ComboBrand, &QComboBox::activated, &TForm1::ComboBrandChange);
  Wire(ComboBrand->lineEdit(), &QLineEdit::textEdited, &TForm1::ComboBrandTyped);
  Wire(ComboTime, &QComboBox::currentIndexChanged, &TForm1::ComboTimeChange);
}

void TForm1::Guarded(const std::function<void()>& handler) { RunHandler(this, prompts_, handler); }

// ---- Document state --------------------------------------------------------

bool TForm1::IsDocumentOpen() const { return !PageControl1->isHidden(); }

bool TForm1::IsFullSize() const {
  return IsDocumentOpen() && ruv::IsKnownType(doc_.RecordType) &&
         doc_.Image.size() >= ruv::TypeSize(doc_.RecordType);
}

void TForm1::SetModified(bool modified) {
  if (doc_.Modified == modified) return;
  doc_.Modified = modified;
  UpdateCaption();
}

void TForm1::SetFilePath(const QString& path) {
  if (doc_.FilePath == path) return;
  doc_.FilePath = path;
  UpdateCaption();
}

void TForm1::SetRecordType(int type) {
  if (doc_.RecordType == type) return;
  doc_.RecordType = type;
  UpdateCaption();
}

void TForm1::UpdateCaption() {
  const QString caption = CaptionText(doc_.FilePath, doc_.RecordType, doc_.Modified);
  if (caption == caption_) return;
  caption_ = caption;
  // "[*]" is Qt's modified-marker placeholder; doubled it shows as written.
  QString title = caption;
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(title);
}

// ---- Open ------------------------------------------------------------------

bool TForm1::OpenRecord(const QString& path) {
  SetFilePath(QString());
  SetModified(false);
  PageControl1->hide();
  KeyFileClick();

  doc_.Image = ReadWholeFile(path);
  const ruv::RecordCheckResult check = ruv::CheckRecord(doc_.Image);
  if (check.verdict != ruv::RecordVerdict::Ok) {
    prompts_.MessageBox(this, VerdictMessage(check.verdict), QStringLiteral("Open"), QMessageBox::Ok,
                        QMessageBox::Critical, QMessageBox::Ok);
    return false;
  }
  const int type = check.type;
  SetRecordType(type);
  ShowPages(type);
  FillFields(type);

  SetFilePath(path);
  SetModified(false);
  PageControl1->show();
  KeyFileClick();
  if (type == ruv::kTypeGame) TreeViewObjChange();
  return true;
}

void TForm1::ShowPages(int type) {
  PageControl1->setTabVisible(kPageGame, type == ruv::kTypeGame);
  PageControl1->setTabVisible(kPageManga, type == ruv::kTypeManga);
  PageControl1->setTabVisible(kPageMusic, false);
  PageControl1->setTabVisible(kPageAI, false);
  PageControl1->setTabVisible(kPageSetting, true);
  PageControl1->setCurrentWidget(TabSetting);
}

void TForm1::FillFields(int type) {
  const ruv::Bytes& image = doc_.Image;
  EditTitle->setText(Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotTitle)));
  MemoComment->setPlainText(Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotComment)));
  const int brandCode = image[ruv::kOffsetBrandCode];
  if (brandCode >= 1 && brandCode <= kBrandItemCount) {
    ComboBrand->setCurrentIndex(brandCode - 1);
  } else {
    ComboBrand->setCurrentIndex(-1);
    ComboBrand->setEditText(brandCode == 0 ? Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotBrandText)) : QString());
  }
  ComboBrandChange();
  EditAuthor->setText(Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotAuthor)));
  PanelSettingGame->setVisible(type == ruv::kTypeGame);

  if (type == ruv::kTypeGame) {
    EditMission->setText(Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotMission)));
    const int length = image[ruv::kOffsetGameLength];
    ComboTime->setCurrentIndex(length < kGameLengthItemCount ? length : -1);
    if (image[ruv::kOffsetGameBackgroundBlank] != 0)
      ClearPaintView(ImageBack, kPictureWidth, kPictureHeight);
    else
      DrawTiles4(ImageBack, kPictureWidth, kPictureHeight, false, ruv::kOffsetGameBackground);
    RefreshObjectTree();
  } else if (type == ruv::kTypeManga) {
    for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
      if (image[ruv::kOffsetMangaPanelFlags + k] != 0)
        DrawTiles1(mangaViews_[k], kPictureWidth, kPictureHeight, ruv::kOffsetMangaPanels + k * ruv::kMangaPanelSize);
      else
        ClearPaintView(mangaViews_[k], kPictureWidth, kPictureHeight);
    }
  }
}

// ---- Save ------------------------------------------------------------------

bool TForm1::SaveRecord(const QString& path) {
  ruv::StampAndSealRecord(doc_.Image, doc_.RecordType);
  // The new content goes to a temporary file beside the target and replaces
  // it only once complete, so a failed write leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
  const auto size = static_cast<qint64>(doc_.Image.size());
  if (file.write(reinterpret_cast<const char*>(doc_.Image.data()), size) != size) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, reason));
  }
  if (!file.commit()) throw EditorError(QStringLiteral("Can't write \"%1\": %2").arg(path, file.errorString()));
  SetFilePath(path);
  SetModified(false);
  return true;
}

// ---- Commands --------------------------------------------------------------

TForm1::SaveAnswer TForm1::AskSave() {
  if (!doc_.Modified) return SaveAnswer::NothingToSave;
  const QMessageBox::StandardButton answer =
      prompts_.MessageBox(this, QStringLiteral("it has modified. save?"), QStringLiteral("modified"),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Information,
                          QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) {
    KeySaveClick();
    return doc_.Modified ? SaveAnswer::Stop : SaveAnswer::Saved;
  }
  if (answer == QMessageBox::No) {
    SetModified(false);
    return SaveAnswer::Discarded;
  }
  return SaveAnswer::Stop;
}

bool TForm1::AskSaveChanges() { return AskSave() != SaveAnswer::Stop; }

void TForm1::KeyOpenClick() {
  // Opening replaces the document, so unsaved changes get the same question
  // as on close; Cancel keeps the document.
  const SaveAnswer answer = AskSave();
  if (answer == SaveAnswer::Stop) return;
  const std::optional<QString> name =
      prompts_.OpenFileName(this, QStringLiteral("Open"), QStringLiteral("*.ruv"), kRecordFilter, QStringLiteral("ruv"));
  if (!name) {
    // Nothing was opened: changes the user chose to drop are still in the
    // record, so they stay marked.
    if (answer == SaveAnswer::Discarded) SetModified(true);
    return;
  }
  const QString path = QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("ruv"));
  OpenRecord(path);
}

void TForm1::KeySaveClick() {
  if (!IsFullSize()) return;
  if (!ruv::HasToolStamp(doc_.Image)) {
    const QMessageBox::StandardButton answer =
        prompts_.MessageBox(this, QStringLiteral("overwrite?"), QStringLiteral("Save"),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
  }
  SaveRecord(doc_.FilePath);
}

void TForm1::KeySaveAsClick() {
  if (!IsFullSize()) return;
  const std::optional<QString> name =
      prompts_.SaveFileName(this, QStringLiteral("Save"), doc_.FilePath, kRecordFilter, QStringLiteral("sav"));
  if (!name) return;
  SaveRecord(WithDefaultExtension(*name, QStringLiteral("sav")));
}

void TForm1::KeyFileClick() {
  const bool fullSize = IsFullSize();
  KeySave->setVisible(fullSize);
  KeySaveAs->setVisible(fullSize);
}

void TForm1::KeyExitClick() { close(); }

void TForm1::KeyAboutClick() {
  prompts_.MessageBox(this, AboutText(), QStringLiteral("About"), QMessageBox::Ok, QMessageBox::Information,
                      QMessageBox::Ok);
}

bool TForm1::FormCloseQuery() { return AskSaveChanges(); }

void TForm1::WMDropFiles(const QMimeData* drop, const QPoint& position) {
  if (!drop) return;
  const QList<QUrl> urls = drop->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile();
  const QString extension = LowerExtension(path);
  if (extension == QStringLiteral(".ruv")) {
    if (!AskSaveChanges()) return;
    OpenRecord(path);
  } else if (extension == QStringLiteral(".bmp")) {
    QWidget* target = childAt(position);
    if (!target || !target->isEnabled() || !IsPaintView(target)) return;
    PopupMenuPaint->setProperty("Tag", target->property("Tag"));
    ImportPaintBitmap(path);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  Guarded([this, &mayClose] { mayClose = FormCloseQuery(); });
  event->setAccepted(mayClose);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QMimeData* drop = event->mimeData();
  const QPoint position = event->position().toPoint();
  Guarded([this, drop, position] { WMDropFiles(drop, position); });
  event->acceptProposedAction();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MemoComment && event->type() == QEvent::KeyPress)
    return MemoCommentKeyPress(static_cast<QKeyEvent*>(event)->text());
  return QMainWindow::eventFilter(watched, event);
}

// ---- Field handlers --------------------------------------------------------

void TForm1::LimitTyping(QLineEdit* edit, TypingLimit& limit) {
  const QString now = edit->text();
  if (IsDocumentOpen()) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.maxBytes);
    if (cut.drop > 0) {
      QString fitted = now;
      fitted.remove(cut.position + cut.keep, cut.drop);
      const QSignalBlocker blocker(edit);
      edit->setText(fitted);
      edit->setCursorPosition(cut.position + cut.keep);
      limit.accepted = fitted;
      return;
    }
  }
  limit.accepted = now;
}

void TForm1::LimitTyping(OneLineMemo* memo, TypingLimit& limit) {
  const QString now = memo->toPlainText();
  if (IsDocumentOpen()) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.maxBytes);
    if (cut.drop > 0) {
      // Only the part of the insertion that does not fit goes; the memo's
      // own cursor follows the removal.
      const QSignalBlocker blocker(memo);
      QTextCursor excess(memo->document());
      excess.setPosition(cut.position + cut.keep);
      excess.setPosition(cut.position + cut.keep + cut.drop, QTextCursor::KeepAnchor);
      excess.removeSelectedText();
      limit.accepted = memo->toPlainText();
      return;
    }
  }
  limit.accepted = now;
}

void TForm1::WriteSlot(ruv::TextSlot slot, const QString& text) {
  ruv::WriteText(doc_.Image, slot, DisplayToUtf8(text));
}

void TForm1::EditTitleChange() {
  LimitTyping(EditTitle, titleLimit_);
  if (!IsFullSize()) return;
  SetModified(true);
  WriteSlot(ruv::kSlotTitle, EditTitle->text());
}

void TForm1::MemoCommentChange() {
  LimitTyping(MemoComment, commentLimit_);
  if (!IsFullSize()) return;
  SetModified(true);
  WriteSlot(ruv::kSlotComment, MemoComment->toPlainText());
}

void TForm1::EditAuthorChange() {
  LimitTyping(EditAuthor, authorLimit_);
  if (!IsFullSize()) return;
  SetModified(true);
  WriteSlot(ruv::kSlotAuthor, EditAuthor->text());
}

void TForm1::EditMissionChange() {
  LimitTyping(EditMission, missionLimit_);
  if (!IsFullSize() || doc_.RecordType != ruv::kTypeGame) return;
  SetModified(true);
  WriteSlot(ruv::kSlotMission, EditMission->text());
}

void TForm1::ComboBrandTyped() {
  // Typing turns a picked preset into a brand of the user's own: no item is
  // selected any more, the typed text and the cursor stay.
  QLineEdit* edit = ComboBrand->lineEdit();
  if (ComboBrand->currentIndex() >= 0) {
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker comboBlocker(ComboBrand);
    const QSignalBlocker editBlocker(edit);
    ComboBrand->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  ComboBrandChange();
}

void TForm1::ComboBrandChange() {
  const int item = ComboBrand->currentIndex();
  LabelBrandSuffix->setText(BrandSuffix(doc_.RecordType, item));
  if (!IsFullSize()) return;
  SetModified(true);
  if (item >= 0) {
    doc_.Image[ruv::kOffsetBrandCode] = static_cast<std::uint8_t>(item + 1);
    return;
  }
  QLineEdit* edit = ComboBrand->lineEdit();
  const QString text = edit->text();
  const QString fitted = CutToDisplayBytes(text, kBrandBytes);
  if (fitted != text) {
    const int cursor = std::min(edit->cursorPosition(), static_cast<int>(fitted.size()));
    const QSignalBlocker blocker(edit);
    edit->setText(fitted);
    edit->setCursorPosition(cursor);
  }
  WriteSlot(ruv::kSlotBrandText, fitted);
  doc_.Image[ruv::kOffsetBrandCode] = 0;
}

void TForm1::ComboTimeChange() {
  if (!IsFullSize() || doc_.RecordType != ruv::kTypeGame) return;
  const int item = ComboTime->currentIndex();
  if (item < 0) return;
  SetModified(true);
  doc_.Image[ruv::kOffsetGameLength] = static_cast<std::uint8_t>(item);
}

bool TForm1::MemoCommentKeyPress(const QString& typed) { return typed == QStringLiteral("\n"); }

// ---- Pictures --------------------------------------------------------------

bool TForm1::IsPaintView(const QWidget* widget) const {
  if (widget == ImageBack || widget == ImageObj) return true;
  return std::find(mangaViews_.begin(), mangaViews_.end(), widget) != mangaViews_.end();
}

QImage& TForm1::BitmapOf(QLabel* view) {
  if (view == ImageObj) return objBitmap_;
  for (std::size_t k = 0; k < mangaViews_.size(); ++k)
    if (view == mangaViews_[k]) return mangaBitmaps_[k];
  return backBitmap_;
}

void TForm1::ShowBitmap(QLabel* view) { view->setPixmap(QPixmap::fromImage(BitmapOf(view))); }

void TForm1::ClearPaintView(QLabel* view, int width, int height) {
  QImage& bitmap = BitmapOf(view);
  for (int y = 0; y < std::min(height, bitmap.height()); ++y)
    for (int x = 0; x < std::min(width, bitmap.width()); ++x) bitmap.setPixel(x, y, qRgb(255, 255, 255));
  ShowBitmap(view);
}

void TForm1::DrawTiles4(QLabel*, int, int, bool, std::size_t) {}

void TForm1::DrawTiles1(QLabel*, int, int, std::size_t) {}

void TForm1::ImportPaintBitmap(const QString&) {}

void TForm1::RefreshObjectTree() {}

void TForm1::TreeViewObjChange() {}

}  // namespace kelvane
