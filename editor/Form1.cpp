#include "Form1.h"

#include <algorithm>
#include <span>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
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
#include "MusicPage.h"
#include "PaintCanvas.h"
#include "PictureFiles.h"
#include "WholeFile.h"
#include "Prompts.h"
#include "picture/PictureRecord.h"
#include "music/Export.h"
#include "music/SongEdit.h"
#include "mml/MusicRecord.h"
#include "ruv/RecordCheck.h"

namespace kelvane {

namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 305;
constexpr int kPictureWidth = picture::kBackgroundWidth;
constexpr int kPictureHeight = picture::kBackgroundHeight;
constexpr int kObjectViewSide = picture::kObjectViewSide;
constexpr int kTreeIndent = 27;
constexpr int kMergeBrand = 100;  // typed brand text merges like a text field
constexpr int kPanelWidth = kPictureWidth + 2;  // the picture inside a lowered bevel
constexpr int kPanelHeight = kPictureHeight + 2;

// Page order of PageControl1.
// The piano roll has a page of its own after the original five: the old
// Music page stays the empty placeholder it always was.
enum Page { kPageGame, kPageManga, kPageMusic, kPageAI, kPageSetting, kPageMusicRoll, kPageCount };

const QString kRecordFilter = QStringLiteral("Tinkerloom Files (*.ruv)");
const QString kBitmapFilter = QStringLiteral("Bitmap Files (*.bmp)");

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

QString FromUtf8(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// The icon of an image-list entry; the selected row shows the same picture.
QIcon FrameIcon(const picture::RgbCanvas& canvas) {
  const QPixmap pixmap = QPixmap::fromImage(CanvasToImage(canvas));
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

// The user's text for an export that could not be written.
QString MusicExportError(music::ExportStatus status, const QString& path) {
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

// Whether any of the byte spans [offset, offset + size) meets [begin, end).
bool Touches(std::span<const ByteSpan> spans, std::size_t begin, std::size_t end) {
  return std::any_of(spans.begin(), spans.end(),
                     [=](const ByteSpan& s) { return s.offset < end && begin < s.offset + s.size; });
}

}  // namespace

// A node of TreeViewObj. Its icon is asked of the form each time the tree
// draws it, so icons are built only for nodes the user gets to see.
class ObjectTreeItem final : public QTreeWidgetItem {
 public:
  ObjectTreeItem(TForm1* form, int absoluteIndex, const QString& label)
      : QTreeWidgetItem(QStringList{label}), form_(form), absoluteIndex_(absoluteIndex) {
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }

  int AbsoluteIndex() const { return absoluteIndex_; }

  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == Qt::DecorationRole) return form_->NodeIcon(absoluteIndex_);
      if (role == TForm1::kImageIndexRole) return form_->imageIndex_[static_cast<std::size_t>(absoluteIndex_)];
      if (role == TForm1::kAbsoluteIndexRole) return absoluteIndex_;
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  TForm1* form_;
  int absoluteIndex_;
};

// ---- Construction ----------------------------------------------------------

TForm1::TForm1(Prompts& prompts, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompts_(prompts),
      textFields_{{{"Title", ruv::kSlotTitle, false, {kTitleLimit, {}}},
                   {"Comment", ruv::kSlotComment, false, {kCommentLimit, {}}},
                   {"Author", ruv::kSlotAuthor, false, {kAuthorLimit, {}}},
                   {"Mission", ruv::kSlotMission, true, {kMissionLimit, {}}}}} {
  setObjectName(QStringLiteral("Form1"));
  setFont(WindowFont());
  BuildMenus();
  BuildPages();
  WireHandlers();
  BuildPictureTools();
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
  UpdateUndoActions();
  // The tree and the panel views were built with the pages; the image list
  // gets one empty entry per frame node.
  ImageListObj = QVector<QIcon>(picture::kImageIndexCount);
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
  KeyExportMusic = KeyFile->addAction(QStringLiteral("Export &Music..."));
  KeyExportMusic->setObjectName(QStringLiteral("KeyExportMusic"));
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

  PopupMenuPaint = new QMenu(this);
  PopupMenuPaint->setObjectName(QStringLiteral("PopupMenuPaint"));
  PopupMenuPaint->setProperty("Tag", kPaintNothing);
  KeyPaintLoad = PopupMenuPaint->addAction(QStringLiteral("&Load"));
  KeyPaintLoad->setObjectName(QStringLiteral("KeyPaintLoad"));
  KeyPaintSave = PopupMenuPaint->addAction(QStringLiteral("&Save"));
  KeyPaintSave->setObjectName(QStringLiteral("KeyPaintSave"));
  KeyPaintClear = PopupMenuPaint->addAction(QStringLiteral("&Clear"));
  KeyPaintClear->setObjectName(QStringLiteral("KeyPaintClear"));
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
  TabMusicRoll = addPage("TabMusicRoll", "Music");

  BuildSettingPage();
  BuildGamePage();
  BuildMangaPage();
  BuildMusicPage();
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
  QLabel* comment = MakeLabel(page, "LabelComment", "Comment", 5, 40, 48, false, MemoComment);
  // Its caption nearly fills its box; it keeps the gap the centred captions
  // leave before their fields (about 5 pixels at "Mission").
  constexpr int kLabelGap = 5;
  const int commentRight = MemoComment->x() - kLabelGap;
  const int commentText = comment->fontMetrics().horizontalAdvance(comment->text());
  if (comment->x() + commentText > commentRight) comment->move(std::max(0, commentRight - commentText), comment->y());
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
  // The record's history is the one undo: the fields' own would bypass it.
  MemoComment->setUndoRedoEnabled(false);
  for (QWidget* field :
       std::initializer_list<QWidget*>{EditTitle, EditAuthor, EditMission, ComboBrand, ComboBrand->lineEdit()})
    field->installEventFilter(this);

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
  TreeViewObj->setIndentation(kTreeIndent);
  TreeViewObj->setRootIsDecorated(false);
  TreeViewObj->setIconSize(QSize(picture::kFrameIconSide, picture::kFrameIconSide));
  TreeViewObj->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeViewObj->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeViewObj->setColumnCount(1);
  // Labels may be wider than the tree: it scrolls rather than cut them. The
  // column is sized from the labels (FitTreeColumn), never by asking every
  // row for its icon.
  TreeViewObj->header()->setStretchLastSection(false);
  TreeViewObj->header()->setSectionResizeMode(QHeaderView::Fixed);
  imageIndex_.fill(picture::kNoImageIndex);
  selectedIndex_.fill(picture::kNoImageIndex);
  // Nodes in absolute-index order, so the image indices of the frame nodes
  // line up with the image list.
  for (int index = 0; index < kTreeNodeCount; ++index) {
    const TreeNode node = *NodeAt(index);
    auto* item = new ObjectTreeItem(this, index, FromUtf8(InitialLabel(node)));
    treeNodes_[static_cast<std::size_t>(index)] = item;
    switch (node.level) {
      case TreeLevel::Root:
        TreeViewObj->addTopLevelItem(item);
        break;
      case TreeLevel::Object:
        treeNodes_[0]->addChild(item);
        break;
      case TreeLevel::Animation:
        treeNodes_[static_cast<std::size_t>(AbsoluteIndex({TreeLevel::Object, node.object, 0, 0}))]->addChild(item);
        break;
      case TreeLevel::Frame:
        treeNodes_[static_cast<std::size_t>(
                       AbsoluteIndex({TreeLevel::Animation, node.object, node.animation, 0}))]
            ->addChild(item);
        break;
    }
  }
  treeNodes_[0]->setExpanded(true);
  FitTreeColumn();
  // Rows without a picture keep the icon's room, so every label lines up.
  QPixmap blank(picture::kFrameIconSide, picture::kFrameIconSide);
  blank.fill(Qt::transparent);
  noIcon_ = QIcon(blank);

  PanelImageBack = Place(new QFrame(page), "PanelImageBack", 200, 5, kPanelWidth, kPanelHeight);
  PanelImageBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelImageBack->setLineWidth(1);
  ImageBack = Place(new QLabel(PanelImageBack), "ImageBack", 1, 0, kPictureWidth, kPictureHeight);
  ImageBack->setProperty("Tag", kPaintBackground);
  ImageBack->setCursor(Qt::PointingHandCursor);
  backBitmap_ = picture::RgbCanvas(kPictureWidth, kPictureHeight);
  ShowBitmap(ImageBack);

  PanelImageObj = Place(new QFrame(page), "PanelImageObj", 200, 200, kObjectViewSide + 2, kObjectViewSide + 2);
  PanelImageObj->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelImageObj->setLineWidth(1);
  ImageObj = Place(new QLabel(PanelImageObj), "ImageObj", 0, 0, kObjectViewSide, kObjectViewSide);
  ImageObj->setProperty("Tag", kPaintNothing);
  ImageObj->setCursor(Qt::PointingHandCursor);
  ImageObj->setScaledContents(true);
  objBitmap_ = picture::RgbCanvas(kObjectViewSide, kObjectViewSide);
  ShowBitmap(ImageObj);
  ImageBack->installEventFilter(this);
  ImageObj->installEventFilter(this);
}

void TForm1::BuildMangaPage() {
  for (std::size_t k = 0; k < ruv::kMangaPanelCount; ++k) {
    const int column = static_cast<int>(k % 2);
    const int row = static_cast<int>(k / 2);
    auto* panel = new QFrame(TabPaintManga);
    panel->setObjectName(QStringLiteral("PanelManga%1").arg(k));
    panel->setGeometry(5 + (PanelImageBack->width() + 5) * column, 5 + (PanelImageBack->height() + 5) * row,
                       PanelImageBack->width(), PanelImageBack->height());
    panel->setFrameStyle(PanelImageBack->frameStyle());
    panel->setLineWidth(PanelImageBack->lineWidth());
    auto* view = new QLabel(panel);
    view->setObjectName(QStringLiteral("ImageManga%1").arg(k));
    view->setGeometry(0, 0, ImageBack->width(), ImageBack->height());
    view->setProperty("Tag", static_cast<int>(k));
    view->setCursor(ImageBack->cursor());
    view->installEventFilter(this);
    mangaPanels_[k] = panel;
    mangaViews_[k] = view;
    mangaBitmaps_[k] = picture::RgbCanvas(backBitmap_.width, backBitmap_.height);
    ShowBitmap(view);
  }
}

void TForm1::BuildMusicPage() {
  musicPage_ = new MusicPage(
      [this](const QString& message) {
        prompts_.MessageBox(this, message, QStringLiteral("Play"), QMessageBox::Ok, QMessageBox::Warning,
                            QMessageBox::Ok);
      },
      TabMusicRoll);
  musicPage_->setGeometry(0, 0, kClientWidth, kClientHeight);
  connect(musicPage_, &MusicPage::CellClicked, this,
          [this](RollCell cell) { Guarded([this, cell] { MusicRollClick(cell); }); });
  connect(musicPage_, &MusicPage::TempoCodeChosen, this,
          [this](int code) { Guarded([this, code] { SpinTempoChange(code); }); });
  connect(musicPage_, &MusicPage::BarCountChosen, this,
          [this](int bars) { Guarded([this, bars] { SpinBarsChange(bars); }); });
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
  Wire(KeyExportMusic, &QAction::triggered, &TForm1::KeyExportMusicClick);
  Wire(KeyExit, &QAction::triggered, &TForm1::KeyExitClick);
  Wire(KeyAbout, &QAction::triggered, &TForm1::KeyAboutClick);
  Wire(KeyUndo, &QAction::triggered, &TForm1::KeyUndoClick);
  Wire(KeyRedo, &QAction::triggered, &TForm1::KeyRedoClick);

  Wire(EditTitle, &QLineEdit::textChanged, &TForm1::EditTitleChange);
  Wire(MemoComment, &QPlainTextEdit::textChanged, &TForm1::MemoCommentChange);
  Wire(EditAuthor, &QLineEdit::textChanged, &TForm1::EditAuthorChange);
  Wire(EditMission, &QLineEdit::textChanged, &TForm1::EditMissionChange);
  // A pick from the list, or typed text; the program's own changes during an
  // open run the handler explicitly.
  Wire(ComboBrand, &QComboBox::activated, &TForm1::ComboBrandChange);
  Wire(ComboBrand->lineEdit(), &QLineEdit::textEdited, &TForm1::ComboBrandTyped);
  Wire(ComboTime, &QComboBox::currentIndexChanged, &TForm1::ComboTimeChange);

  Wire(KeyPaintLoad, &QAction::triggered, &TForm1::KeyPaintLoadClick);
  Wire(KeyPaintSave, &QAction::triggered, &TForm1::KeyPaintSaveClick);
  Wire(KeyPaintClear, &QAction::triggered, &TForm1::KeyPaintClearClick);
  connect(TreeViewObj, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { Guarded([this, current] { TreeViewObjChange(current); }); });
  // The view has no veto before collapsing; a refused collapse is undone
  // before the tree is drawn again.
  connect(TreeViewObj, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (!TreeViewObjCollapsing(item)) item->setExpanded(true);
  });
}

void TForm1::Guarded(const std::function<void()>& handler) { RunHandler(this, prompts_, handler); }

// ---- Document state --------------------------------------------------------

bool TForm1::IsDocumentOpen() const { return doc_.IsOpen(); }

bool TForm1::IsFullSize() const { return doc_.IsFullSize(); }

void TForm1::SetModified(bool modified) {
  if (doc_.SetModified(modified)) UpdateCaption();
}

void TForm1::SetFilePath(const QString& path) {
  if (doc_.SetFilePath(path)) UpdateCaption();
}

void TForm1::SetRecordType(int type) {
  if (doc_.SetRecordType(type)) UpdateCaption();
}

bool TForm1::ChangeRecord(const std::string& name, int mergeKey,
                          const std::function<bool(std::span<std::uint8_t>)>& change) {
  const bool changed = doc_.Change(name, mergeKey, change);
  UpdateUndoActions();
  // The Draw window and the preview follow every change, whichever command made it.
  RefreshPictureTools();
  return changed;
}

void TForm1::UpdateUndoActions() {
  const EditHistory& history = doc_.History();
  const bool open = IsFullSize();
  KeyUndo->setEnabled(open && history.CanUndo());
  KeyRedo->setEnabled(open && history.CanRedo());
  KeyUndo->setText(QStringLiteral("&Undo") + (KeyUndo->isEnabled() ? QStringLiteral(" ") + QString::fromStdString(history.UndoName()) : QString()));
  KeyRedo->setText(QStringLiteral("&Redo") + (KeyRedo->isEnabled() ? QStringLiteral(" ") + QString::fromStdString(history.RedoName()) : QString()));
}

void TForm1::KeyUndoClick() {
  if (!doc_.Undo()) return;
  RefreshViews();
  SetModified(!doc_.History().AtSaved());
  UpdateUndoActions();
}

void TForm1::KeyRedoClick() {
  if (!doc_.Redo()) return;
  RefreshViews();
  SetModified(!doc_.History().AtSaved());
  UpdateUndoActions();
}

void TForm1::RefreshViews() {
  refreshing_ = true;
  const std::vector<ByteSpan> changed = doc_.LastChanged();
  FillTextFields(doc_.RecordType);
  DrawPictures(doc_.RecordType, changed);
  if (doc_.RecordType == ruv::kTypeGame && Touches(changed, ruv::kOffsetGameCells, ruv::kSlotMission.offset))
    TreeViewObjChange(TreeViewObj->currentItem());
  RefreshPictureTools();
  refreshing_ = false;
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
  musicPage_->Stop();
  SetFilePath(QString());
  SetModified(false);
  doc_.Close();
  PageControl1->hide();
  KeyFileClick();
  UpdateUndoActions();
  RefreshPictureTools();

  const ruv::RecordCheckResult check = doc_.Load(path);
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
  doc_.MarkOpen();
  PageControl1->show();
  KeyFileClick();
  UpdateUndoActions();
  if (type == ruv::kTypeGame) TreeViewObjChange(TreeViewObj->currentItem());
  RefreshPictureTools();
  return true;
}

void TForm1::ShowPages(int type) {
  PageControl1->setTabVisible(kPageGame, type == ruv::kTypeGame);
  PageControl1->setTabVisible(kPageManga, type == ruv::kTypeManga);
  PageControl1->setTabVisible(kPageMusic, false);
  PageControl1->setTabVisible(kPageAI, false);
  PageControl1->setTabVisible(kPageSetting, true);
  PageControl1->setTabVisible(kPageMusicRoll, type == ruv::kTypeRecord);
  PageControl1->setCurrentWidget(TabSetting);
}

namespace {

// A field shows a new text from its start, as it reads; a text it already
// shows stays as it is, cursor included.
void ShowText(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return;
  edit->setText(text);
  edit->setCursorPosition(0);
}

void ShowText(QPlainTextEdit* memo, const QString& text) {
  if (memo->toPlainText() == text) return;
  memo->setPlainText(text);
  memo->moveCursor(QTextCursor::Start);
}

}  // namespace

void TForm1::FillFields(int type) {
  FillTextFields(type);
  DrawPictures(type, {{ByteSpan{0, doc_.Image.size()}}});
}

void TForm1::FillTextFields(int type) {
  const ruv::Bytes& image = doc_.Image;
  ShowText(EditTitle, Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotTitle)));
  ShowText(MemoComment, Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotComment)));
  const int brandCode = image[ruv::kOffsetBrandCode];
  if (brandCode >= 1 && brandCode <= kBrandItemCount) {
    if (ComboBrand->currentIndex() != brandCode - 1) {
      ComboBrand->setCurrentIndex(brandCode - 1);
      ComboBrand->lineEdit()->setCursorPosition(0);
    }
  } else {
    const QString text = brandCode == 0 ? Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotBrandText)) : QString();
    if (ComboBrand->currentIndex() != -1 || ComboBrand->currentText() != text) {
      ComboBrand->setCurrentIndex(-1);
      ComboBrand->setEditText(text);
      ComboBrand->lineEdit()->setCursorPosition(0);
    }
  }
  ComboBrandChange();
  ShowText(EditAuthor, Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotAuthor)));
  PanelSettingGame->setVisible(type == ruv::kTypeGame);

  if (type == ruv::kTypeGame) {
    ShowText(EditMission, Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotMission)));
    const int length = image[ruv::kOffsetGameLength];
    ComboTime->setCurrentIndex(length < kGameLengthItemCount ? length : -1);
  }
}

void TForm1::DrawPictures(int type, std::span<const ByteSpan> changed) {
  if (type == ruv::kTypeGame) {
    if (Touches(changed, ruv::kOffsetGameBackground, ruv::kOffsetGameBackgroundBlank + 1)) RedrawBackground();
    // Cells, object records and the start bytes all feed the tree.
    if (Touches(changed, ruv::kOffsetGameCells, ruv::kSlotMission.offset)) RefreshObjectTree();
  } else if (type == ruv::kTypeRecord) {
    if (Touches(changed, ruv::kHeaderSize, mml::kMusicRecordSize)) ShowMusic();
  } else if (type == ruv::kTypeManga) {
    for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k) {
      const std::size_t panel = ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * static_cast<std::size_t>(k);
      if (Touches(changed, panel, panel + ruv::kMangaPanelSize) ||
          Touches(changed, ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k),
                  ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(k) + 1))
        RedrawPanel(k);
    }
  }
}

// ---- Save ------------------------------------------------------------------

bool TForm1::SaveRecord(const QString& path) {
  doc_.Save(path);
  SetFilePath(path);
  SetModified(false);
  UpdateUndoActions();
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
  KeyExportMusic->setVisible(fullSize && doc_.RecordType == ruv::kTypeRecord);
}

void TForm1::KeyExportMusicClick() {
  if (!IsFullSize() || doc_.RecordType != ruv::kTypeRecord) return;
  const QFileInfo source(doc_.FilePath);
  const std::optional<QString> name = prompts_.SaveFileName(
      this, QStringLiteral("Export"), source.dir().filePath(source.completeBaseName() + QStringLiteral(".wav")),
      QStringLiteral("WAV audio (*.wav);;Standard MIDI file (*.mid);;MML score (*.mml)"), QStringLiteral("wav"));
  if (!name) return;
  const QString path = WithDefaultExtension(*name, QStringLiteral("wav"));
  std::vector<music::MusicWarning> warnings;
  music::ExportStatus status = music::ExportStatus::Ok;
  const ruv::Bytes bytes =
      music::ExportRecordBytes(doc_.Image, music::ExportFormatOf(path.toStdString()), warnings, status);
  if (status != music::ExportStatus::Ok) throw EditorError(MusicExportError(status, path));
  // The editor's one writer, as saves and pictures: a failure names its reason.
  WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  if (warnings.empty()) return;
  QString text = QStringLiteral("Exported, but:");
  for (const music::MusicWarning warning : warnings)
    text += QStringLiteral("\n- ") + QString::fromUtf8(music::MusicWarningText(warning));
  prompts_.MessageBox(this, text, QStringLiteral("Export"), QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok);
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
  } else if (IsPictureExtension(extension)) {
    // Other picture formats, by the same rules, as a new edit.
    QWidget* target = childAt(position);
    if (!target || !target->isEnabled() || !IsPaintView(target)) return;
    PopupMenuPaint->setProperty("Tag", target->property("Tag"));
    ImportPictureFile(path);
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
  const bool textField = watched == EditTitle || watched == MemoComment || watched == EditAuthor ||
                         watched == EditMission || watched == ComboBrand || watched == ComboBrand->lineEdit();
  if (textField) {
    // Leaving a field ends its run of typing as one undo step.
    if (event->type() == QEvent::FocusOut) doc_.CloseMerge();
    // Undo and Redo keys go to the Edit menu, not to the field's own undo.
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
          key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
          key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y))
        return true;
    }
  }
  if (watched == MemoComment && event->type() == QEvent::KeyPress)
    return MemoCommentKeyPress(static_cast<QKeyEvent*>(event)->text());
  if (event->type() == QEvent::MouseButtonPress) {
    auto* view = qobject_cast<QLabel*>(watched);
    if (view && IsPaintView(view)) {
      Guarded([this, view] { ImageObjMouseDown(view); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Field handlers --------------------------------------------------------

void TForm1::LimitTyping(QLineEdit* edit, TypingLimit& limit) {
  const QString now = edit->text();
  if (IsDocumentOpen() && !refreshing_) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.limit);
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
  if (IsDocumentOpen() && !refreshing_) {
    const TypedCut cut = LimitTypedText(limit.accepted, now, limit.limit);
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

QString TForm1::FieldText(TextFieldId id) const {
  switch (id) {
    case kFieldTitle: return EditTitle->text();
    case kFieldComment: return MemoComment->toPlainText();
    case kFieldAuthor: return EditAuthor->text();
    case kFieldMission: return EditMission->text();
    case kTextFieldCount: break;
  }
  return {};
}

void TForm1::TextFieldChange(TextFieldId id) {
  TextField& field = textFields_[static_cast<std::size_t>(id)];
  if (id == kFieldComment)
    LimitTyping(MemoComment, field.typing);
  else
    LimitTyping(id == kFieldTitle ? EditTitle : id == kFieldAuthor ? EditAuthor : EditMission, field.typing);
  if (!MayEdit() || (field.gameOnly && doc_.RecordType != ruv::kTypeGame)) return;
  SetModified(true);
  const std::string utf8 = DisplayToUtf8(FieldText(id));
  // Typing in one field is one step until the field loses focus.
  ChangeRecord(field.undoName, 1 + id, [&](std::span<std::uint8_t> image) {
    ruv::WriteText(image, field.slot, utf8);
    return true;
  });
}

void TForm1::EditTitleChange() { TextFieldChange(kFieldTitle); }

void TForm1::MemoCommentChange() { TextFieldChange(kFieldComment); }

void TForm1::EditAuthorChange() { TextFieldChange(kFieldAuthor); }

void TForm1::EditMissionChange() { TextFieldChange(kFieldMission); }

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
  if (!MayEdit()) return;
  SetModified(true);
  if (item >= 0) {
    ChangeRecord("Brand", 0, [item](std::span<std::uint8_t> image) {
      image[ruv::kOffsetBrandCode] = static_cast<std::uint8_t>(item + 1);
      return true;
    });
    return;
  }
  QLineEdit* edit = ComboBrand->lineEdit();
  const QString text = edit->text();
  const QString fitted = CutToLimit(text, kBrandLimit);
  if (fitted != text) {
    const int cursor = std::min(edit->cursorPosition(), static_cast<int>(fitted.size()));
    const QSignalBlocker blocker(edit);
    edit->setText(fitted);
    edit->setCursorPosition(cursor);
  }
  const std::string utf8 = DisplayToUtf8(fitted);
  ChangeRecord("Brand", kMergeBrand, [&utf8](std::span<std::uint8_t> image) {
    ruv::WriteText(image, ruv::kSlotBrandText, utf8);
    image[ruv::kOffsetBrandCode] = 0;
    return true;
  });
}

void TForm1::ComboTimeChange() {
  if (!MayEdit() || doc_.RecordType != ruv::kTypeGame) return;
  const int item = ComboTime->currentIndex();
  if (item < 0) return;
  SetModified(true);
  ChangeRecord("Game Length", 0, [item](std::span<std::uint8_t> image) {
    image[ruv::kOffsetGameLength] = static_cast<std::uint8_t>(item);
    return true;
  });
}

bool TForm1::MemoCommentKeyPress(const QString& typed) { return typed == QStringLiteral("\n"); }

// ---- Music -------------------------------------------------------------------

void TForm1::ShowMusic() {
  music::Song song;
  if (music::ReadSong(doc_.Image, song) == music::SongStatus::Ok) musicPage_->ShowSong(song);
}

void TForm1::MusicRollClick(RollCell cell) {
  if (!MayEdit() || doc_.RecordType != ruv::kTypeRecord) return;
  const int track = musicPage_->CurrentTrack();
  const RollClick click = ClickOn(musicPage_->Song(), track, cell);
  if (click.action == RollClick::Action::Place) {
    ChangeMusic("Place Note", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
      return music::PlaceNote(image, track, click.unit, click.pitch, changes);
    });
  } else {
    ChangeMusic("Remove Note", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
      return music::RemoveNote(image, track, click.unit, changes);
    });
  }
}

void TForm1::ChangeMusic(const std::string& name,
                         const std::function<music::EditStatus(std::span<std::uint8_t>, std::vector<music::ByteRange>&)>& edit) {
  if (!MayEdit() || doc_.RecordType != ruv::kTypeRecord) return;
  const bool changed = ChangeRecord(name, 0, [&edit](std::span<std::uint8_t> image) {
    std::vector<music::ByteRange> changes;
    return edit(image, changes) == music::EditStatus::Ok && !changes.empty();
  });
  if (!changed) return;
  SetModified(true);
  ShowMusic();
}

void TForm1::SpinTempoChange(int code) {
  ChangeMusic("Tempo", [code](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::SetTempoCode(image, code, changes);
  });
}

void TForm1::SpinBarsChange(int bars) {
  ChangeMusic("Bar Count", [bars](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::SetBarCount(image, bars, changes);
  });
}

// ---- Pictures --------------------------------------------------------------

bool TForm1::IsPaintView(const QWidget* widget) const {
  if (widget == ImageBack || widget == ImageObj) return true;
  return std::find(mangaViews_.begin(), mangaViews_.end(), widget) != mangaViews_.end();
}

picture::RgbCanvas& TForm1::BitmapOf(QLabel* view) {
  if (view == ImageObj) return objBitmap_;
  for (std::size_t k = 0; k < mangaViews_.size(); ++k)
    if (view == mangaViews_[k]) return mangaBitmaps_[k];
  return backBitmap_;
}

void TForm1::ShowBitmap(QLabel* view) { view->setPixmap(QPixmap::fromImage(CanvasToImage(BitmapOf(view)))); }

int TForm1::PaintTarget() const { return PopupMenuPaint->property("Tag").toInt(); }

PaintTarget TForm1::ResolvedPaintTarget() const {
  if (!IsFullSize()) return {};
  return ResolvePaintTarget(doc_.Image, doc_.RecordType, PaintTarget());
}

void TForm1::ClearPaintView(QLabel* view, int width, int height) {
  picture::ClearPaintView(BitmapOf(view), width, height);
  ShowBitmap(view);
}

// The background as stored: white when its blank flag is set, else drawn.
void TForm1::RedrawBackground() {
  if (picture::RenderBackground(doc_.Image, backBitmap_) == picture::PictureStatus::Ok) ShowBitmap(ImageBack);
}

// Panel k as stored: drawn when its flag is set, else white.
void TForm1::RedrawPanel(int panel) {
  const auto k = static_cast<std::size_t>(panel);
  if (picture::RenderPanel(doc_.Image, panel, mangaBitmaps_[k]) == picture::PictureStatus::Ok)
    ShowBitmap(mangaViews_[k]);
}

void TForm1::ImportPaintBitmap(const QString& path) {
  if (!IsFullSize() || doc_.Image[ruv::kOffsetLock] != 0) return;
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  switch (target.kind) {
    case PaintTarget::Kind::None:
      return;
    case PaintTarget::Kind::Background: {
      const picture::RgbCanvas bitmap = LoadBitmapFile(path);
      if (!ChangeRecord("Load Background", 0, [&bitmap](std::span<std::uint8_t> image) {
            return picture::ImportBackground(image, bitmap) == picture::PictureStatus::Ok;
          }))
        return;
      RedrawBackground();
      SetModified(true);
      return;
    }
    case PaintTarget::Kind::Frame: {
      const int imageIndex = picture::EncodeImageIndex(target.frame);
      const picture::RgbCanvas bitmap = LoadBitmapFile(path);
      picture::PictureStatus status = picture::PictureStatus::Ok;
      ChangeRecord("Load Frame", 0, [&](std::span<std::uint8_t> image) {
        status = picture::ImportFrame(image, imageIndex, bitmap);
        return status == picture::PictureStatus::Ok;
      });
      if (status == picture::PictureStatus::FrameDoesNotFit) {
        // Its last cells would lie over the object records.
        prompts_.MessageBox(this, QStringLiteral("The frame does not fit in the picture cells"),
                            QStringLiteral("Load"), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok);
        return;
      }
      if (status != picture::PictureStatus::Ok) {
        ClearPaintView(ImageObj, kObjectViewSide, kObjectViewSide);
        return;
      }
      picture::RgbCanvas icon;
      if (picture::RenderFrameIcon(doc_.Image, imageIndex, icon) == picture::PictureStatus::Ok)
        ImageListObj[imageIndex] = FrameIcon(icon);
      TreeViewObj->viewport()->update();
      const int tag = PaintTarget();
      TreeViewObjChange(tag > 0 && tag < kTreeNodeCount ? treeNodes_[static_cast<std::size_t>(tag)]
                                                        : TreeViewObj->currentItem());
      SetModified(true);
      return;
    }
    case PaintTarget::Kind::Panel: {
      const picture::RgbCanvas bitmap = LoadBitmapFile(path);
      if (!ChangeRecord("Load Panel", 0, [&](std::span<std::uint8_t> image) {
            return picture::ImportPanel(image, target.panel, bitmap) == picture::PictureStatus::Ok;
          }))
        return;
      RedrawPanel(target.panel);
      SetModified(true);
      return;
    }
  }
}

void TForm1::ExportPaintBitmap(const QString& path) { ExportPicture(ResolvedPaintTarget(), path); }

void TForm1::ExportPicture(const kelvane::PaintTarget& target, const QString& path) {
  if (!IsFullSize()) return;
  picture::RgbCanvas canvas;
  picture::PictureStatus status = picture::PictureStatus::NoSuchPicture;
  switch (target.kind) {
    case PaintTarget::Kind::None: return;
    case PaintTarget::Kind::Background: status = picture::RenderBackground(doc_.Image, canvas); break;
    case PaintTarget::Kind::Frame:
      status = picture::RenderFramePicture(doc_.Image, picture::EncodeImageIndex(target.frame), canvas);
      break;
    case PaintTarget::Kind::Panel: status = picture::RenderPanel(doc_.Image, target.panel, canvas); break;
  }
  if (status == picture::PictureStatus::Ok) SaveBitmapFile(canvas, path);
}

void TForm1::ImageObjMouseDown(QLabel* view) {
  if (!IsFullSize()) return;
  PopupMenuPaint->setProperty("Tag", view->property("Tag").toInt());
  if (doc_.RecordType == ruv::kTypeRecord) return;
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  bool load = false;
  bool save = false;
  bool clear = false;
  switch (target.kind) {
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Background:
      load = true;
      save = clear = doc_.Image[ruv::kOffsetGameBackgroundBlank] == 0;
      break;
    case PaintTarget::Kind::Frame: load = save = true; break;
    case PaintTarget::Kind::Panel:
      load = true;
      save = clear = doc_.Image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(target.panel)] != 0;
      break;
  }
  KeyPaintLoad->setVisible(load);
  KeyPaintSave->setVisible(save);
  KeyPaintClear->setVisible(clear);
  ShowPictureToolItems(load, save);
  // A menu with nothing in it would show as an empty box.
  if (load || save || clear) PopupMenuPaint->popup(QCursor::pos());
}

void TForm1::KeyPaintLoadClick() {
  if (!IsFullSize() || doc_.RecordType == ruv::kTypeRecord) return;
  const std::optional<QString> name = prompts_.OpenFileName(this, QStringLiteral("Open"), QStringLiteral("*.bmp"),
                                                            kBitmapFilter, QStringLiteral("bmp"));
  if (!name) return;
  ImportPaintBitmap(QFileInfo::exists(*name) ? *name : WithDefaultExtension(*name, QStringLiteral("bmp")));
}

void TForm1::KeyPaintSaveClick() {
  if (!IsFullSize() || doc_.RecordType == ruv::kTypeRecord) return;
  const std::optional<QString> name = prompts_.SaveFileName(this, QStringLiteral("Save"), QStringLiteral("*.bmp"),
                                                            kBitmapFilter, QStringLiteral("bmp"));
  if (!name) return;
  ExportPaintBitmap(WithDefaultExtension(*name, QStringLiteral("bmp")));
}

void TForm1::KeyPaintClearClick() {
  if (!IsFullSize()) return;
  const kelvane::PaintTarget target = ResolvedPaintTarget();
  if (target.kind == PaintTarget::Kind::Background) {
    if (!ChangeRecord("Clear Background", 0, [](std::span<std::uint8_t> image) {
          return picture::ClearBackground(image) == picture::PictureStatus::Ok;
        }))
      return;
    ClearPaintView(ImageBack, kPictureWidth, kPictureHeight);
    SetModified(true);
  } else if (target.kind == PaintTarget::Kind::Panel) {
    if (!ChangeRecord("Clear Panel", 0, [&target](std::span<std::uint8_t> image) {
          return picture::ClearPanel(image, target.panel) == picture::PictureStatus::Ok;
        }))
      return;
    ClearPaintView(mangaViews_[static_cast<std::size_t>(target.panel)], kPictureWidth, kPictureHeight);
    SetModified(true);
  }
}

// ---- Object tree -----------------------------------------------------------

bool TForm1::IsTreeShown() const {
  return IsDocumentOpen() && doc_.RecordType == ruv::kTypeGame &&
         doc_.Image.size() >= ruv::TypeSize(ruv::kTypeGame);
}

int TForm1::AbsoluteIndexOf(const QTreeWidgetItem* node) const {
  const auto* item = dynamic_cast<const ObjectTreeItem*>(node);
  return item ? item->AbsoluteIndex() : -1;
}

QIcon TForm1::NodeIcon(int absoluteIndex) {
  QTreeWidgetItem* node = treeNodes_[static_cast<std::size_t>(absoluteIndex)];
  TreeViewObjGetImageIndex(node);
  const bool selected = node->isSelected();
  if (selected) TreeViewObjGetSelectedIndex(node);
  const int index = (selected ? selectedIndex_ : imageIndex_)[static_cast<std::size_t>(absoluteIndex)];
  if (index < 0 || index >= ImageListObj.size() || ImageListObj[index].isNull()) return noIcon_;
  return ImageListObj[index];
}

void TForm1::RefreshObjectTree() {
  const std::span<const std::uint8_t> image(doc_.Image);
  for (int index = 1; index < kTreeNodeCount; ++index) {
    treeNodes_[static_cast<std::size_t>(index)]->setText(0, Utf8ToDisplay(NodeLabel(image, *NodeAt(index))));
    imageIndex_[static_cast<std::size_t>(index)] = picture::kNoImageIndex;
    selectedIndex_[static_cast<std::size_t>(index)] = picture::kNoImageIndex;
  }
  FitTreeColumn();
  TreeViewObj->viewport()->update();
}

void TForm1::FitTreeColumn() {
  // Indentation, icon and label of the widest row, plus the item's margins.
  constexpr int kItemMargins = 16;
  const QFontMetrics metrics = TreeViewObj->fontMetrics();
  int width = 0;
  for (int index = 0; index < kTreeNodeCount; ++index) {
    const int depth = static_cast<int>(NodeAt(index)->level);
    width = std::max(width, depth * TreeViewObj->indentation() + TreeViewObj->iconSize().width() + kItemMargins +
                                metrics.horizontalAdvance(treeNodes_[static_cast<std::size_t>(index)]->text(0)));
  }
  TreeViewObj->header()->resizeSection(0, width);
}

bool TForm1::TreeViewObjCollapsing(QTreeWidgetItem* node) { return AbsoluteIndexOf(node) != 0; }

void TForm1::TreeViewObjGetImageIndex(QTreeWidgetItem* node) {
  if (!IsTreeShown()) return;
  const int absoluteIndex = AbsoluteIndexOf(node);
  const std::optional<TreeNode> place = NodeAt(absoluteIndex);
  if (!place) return;
  int& imageIndex = imageIndex_[static_cast<std::size_t>(absoluteIndex)];
  if (imageIndex != picture::kNoImageIndex) return;
  const std::span<const std::uint8_t> image(doc_.Image);
  const auto copyFrom = [&](const TreeNode& child) {
    const int childIndex = AbsoluteIndex(child);
    TreeViewObjGetImageIndex(treeNodes_[static_cast<std::size_t>(childIndex)]);
    imageIndex = imageIndex_[static_cast<std::size_t>(childIndex)];
  };
  switch (place->level) {
    case TreeLevel::Root:
      break;
    case TreeLevel::Object:
      if (IsObjectUsable(image, place->object))
        copyFrom({TreeLevel::Animation, place->object, StartAnimation(image, place->object), 0});
      break;
    case TreeLevel::Animation:
      if (IsObjectUsable(image, place->object) && AnimationFrameCount(image, place->object, place->animation) != 0)
        copyFrom({TreeLevel::Frame, place->object, place->animation, 0});
      break;
    case TreeLevel::Frame: {
      const int frameIndex = NodeImageIndex(image, *place);
      picture::RgbCanvas icon;
      if (frameIndex != picture::kNoImageIndex &&
          picture::RenderFrameIcon(image, frameIndex, icon) == picture::PictureStatus::Ok) {
        ImageListObj[frameIndex] = FrameIcon(icon);
        imageIndex = frameIndex;
      }
      break;
    }
  }
}

void TForm1::TreeViewObjGetSelectedIndex(QTreeWidgetItem* node) {
  const int absoluteIndex = AbsoluteIndexOf(node);
  if (absoluteIndex < 0) return;
  selectedIndex_[static_cast<std::size_t>(absoluteIndex)] = imageIndex_[static_cast<std::size_t>(absoluteIndex)];
}

void TForm1::TreeViewObjChange(QTreeWidgetItem* node) {
  if (!IsTreeShown()) return;
  const int absoluteIndex = AbsoluteIndexOf(node);
  if (absoluteIndex <= 0) {
    ClearPaintView(ImageObj, kObjectViewSide, kObjectViewSide);
    ImageObj->setProperty("Tag", kPaintNothing);
    return;
  }
  ImageObj->setProperty("Tag", absoluteIndex);
  const std::span<const std::uint8_t> image(doc_.Image);
  const std::optional<picture::FrameAddress> frame = RepresentedFrame(image, *NodeAt(absoluteIndex));
  picture::RgbCanvas picture;
  if (!frame || picture::RenderFramePicture(image, picture::EncodeImageIndex(*frame), picture) !=
                    picture::PictureStatus::Ok) {
    ClearPaintView(ImageObj, kObjectViewSide, kObjectViewSide);
    return;
  }
  objBitmap_ = std::move(picture);
  ShowBitmap(ImageObj);
}

QIcon TForm1::ImageListObjEntry(int index) const {
  if (index < 0 || index >= ImageListObj.size()) return {};
  return ImageListObj[index];
}

}  // namespace kelvane
