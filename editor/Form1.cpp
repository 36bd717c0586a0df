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
#include "PaintCanvas.h"
#include "Prompts.h"
#include "picture/PictureRecord.h"
#include "ruv/RecordCheck.h"

namespace kelvane {

namespace {

constexpr int kClientWidth = 410;
constexpr int kClientHeight = 305;
constexpr int kPictureWidth = picture::kBackgroundWidth;
constexpr int kPictureHeight = picture::kBackgroundHeight;
constexpr int kObjectViewSide = picture::kObjectViewSide;
constexpr int kTreeIndent = 27;
constexpr int kPanelWidth = kPictureWidth + 2;  // the picture inside a lowered bevel
constexpr int kPanelHeight = kPictureHeight + 2;
constexpr int kPaintBackground = -1;  // paint target of ImageBack
constexpr int kPaintNothing = 0;      // paint target of ImageObj with no node chosen

// Page order of PageControl1.
enum Page { kPageGame, kPageManga, kPageMusic, kPageAI, kPageSetting, kPageCount };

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

// Reads the whole file; throws EditorError when it can't.
// No record comes near this; a larger file is refused before it is read, so
// a stray disk image dropped on the window can't exhaust memory.
constexpr qint64 kMaxRecordFileSize = 16 << 20;

ruv::Bytes ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  if (file.size() > kMaxRecordFileSize)
    throw EditorError(QStringLiteral("Can't read \"%1\": too large for a record file").arg(path));
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EditorError(QStringLiteral("Can't read \"%1\": %2").arg(path, file.errorString()));
  return ruv::Bytes(data.begin(), data.end());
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
      titleLimit_{kTitleLimit, {}},
      commentLimit_{kCommentLimit, {}},
      authorLimit_{kAuthorLimit, {}},
      missionLimit_{kMissionLimit, {}} {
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
  if (type == ruv::kTypeGame) TreeViewObjChange(TreeViewObj->currentItem());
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
  // A text longer than its box shows its start, as it reads.
  for (QLineEdit* edit : {EditTitle, EditAuthor, ComboBrand->lineEdit()}) edit->setCursorPosition(0);
  MemoComment->moveCursor(QTextCursor::Start);
  PanelSettingGame->setVisible(type == ruv::kTypeGame);

  if (type == ruv::kTypeGame) {
    EditMission->setText(Utf8ToDisplay(ruv::ReadText(image, ruv::kSlotMission)));
    EditMission->setCursorPosition(0);
    const int length = image[ruv::kOffsetGameLength];
    ComboTime->setCurrentIndex(length < kGameLengthItemCount ? length : -1);
    RedrawBackground();
    RefreshObjectTree();
  } else if (type == ruv::kTypeManga) {
    for (int k = 0; k < static_cast<int>(ruv::kMangaPanelCount); ++k) RedrawPanel(k);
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
  if (IsDocumentOpen()) {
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
  if (IsDocumentOpen()) {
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
  const QString fitted = CutToLimit(text, kBrandLimit);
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

picture::RgbCanvas& TForm1::BitmapOf(QLabel* view) {
  if (view == ImageObj) return objBitmap_;
  for (std::size_t k = 0; k < mangaViews_.size(); ++k)
    if (view == mangaViews_[k]) return mangaBitmaps_[k];
  return backBitmap_;
}

void TForm1::ShowBitmap(QLabel* view) { view->setPixmap(QPixmap::fromImage(CanvasToImage(BitmapOf(view)))); }

int TForm1::PaintTarget() const { return PopupMenuPaint->property("Tag").toInt(); }

QLabel* TForm1::PaintTargetView() const {
  const int target = PaintTarget();
  if (doc_.RecordType == ruv::kTypeGame) {
    if (target == kPaintBackground) return ImageBack;
    return target != kPaintNothing ? ImageObj : nullptr;
  }
  if (doc_.RecordType == ruv::kTypeManga && target >= 0 && target < static_cast<int>(mangaViews_.size()))
    return mangaViews_[static_cast<std::size_t>(target)];
  return nullptr;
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
  const int target = PaintTarget();
  std::span<std::uint8_t> image(doc_.Image);

  if (doc_.RecordType == ruv::kTypeGame && target == kPaintBackground) {
    if (picture::ImportBackground(image, LoadBitmapFile(path)) != picture::PictureStatus::Ok) return;
    RedrawBackground();
    SetModified(true);
  } else if (doc_.RecordType == ruv::kTypeGame && target != kPaintNothing) {
    if (target <= 0 || target >= kTreeNodeCount) return;
    QTreeWidgetItem* node = treeNodes_[static_cast<std::size_t>(target)];
    TreeViewObjGetImageIndex(node);
    const int imageIndex = imageIndex_[static_cast<std::size_t>(target)];
    if (imageIndex == picture::kNoImageIndex) return;
    const picture::RgbCanvas bitmap = LoadBitmapFile(path);
    const picture::PictureStatus status = picture::ImportFrame(image, imageIndex, bitmap);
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
    if (picture::RenderFrameIcon(image, imageIndex, icon) == picture::PictureStatus::Ok)
      ImageListObj[imageIndex] = FrameIcon(icon);
    TreeViewObj->viewport()->update();
    TreeViewObjChange(node);
    SetModified(true);
  } else if (doc_.RecordType == ruv::kTypeManga && target >= 0 &&
             target < static_cast<int>(ruv::kMangaPanelCount)) {
    if (picture::ImportPanel(image, target, LoadBitmapFile(path)) != picture::PictureStatus::Ok) return;
    RedrawPanel(target);
    SetModified(true);
  }
}

void TForm1::ExportPaintBitmap(const QString& path) {
  if (!IsFullSize()) return;
  QLabel* view = PaintTargetView();
  if (!view) return;
  SaveBitmapFile(BitmapOf(view), path);
}

void TForm1::ImageObjMouseDown(QLabel* view) {
  if (!IsFullSize()) return;
  const int target = view->property("Tag").toInt();
  PopupMenuPaint->setProperty("Tag", target);
  bool load = false;
  bool save = false;
  bool clear = false;
  if (doc_.RecordType == ruv::kTypeGame) {
    if (target == kPaintBackground) {
      load = true;
      save = clear = doc_.Image[ruv::kOffsetGameBackgroundBlank] == 0;
    } else if (target > 0 && target < kTreeNodeCount) {
      TreeViewObjGetImageIndex(treeNodes_[static_cast<std::size_t>(target)]);
      load = save = imageIndex_[static_cast<std::size_t>(target)] != picture::kNoImageIndex;
    }
  } else if (doc_.RecordType == ruv::kTypeManga) {
    if (target >= 0 && target < static_cast<int>(ruv::kMangaPanelCount)) {
      load = true;
      save = clear = doc_.Image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(target)] != 0;
    }
  } else {
    return;
  }
  KeyPaintLoad->setVisible(load);
  KeyPaintSave->setVisible(save);
  KeyPaintClear->setVisible(clear);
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
  const int target = PaintTarget();
  std::span<std::uint8_t> image(doc_.Image);
  if (doc_.RecordType == ruv::kTypeGame && target == kPaintBackground) {
    if (picture::ClearBackground(image) != picture::PictureStatus::Ok) return;
    ClearPaintView(ImageBack, kPictureWidth, kPictureHeight);
    SetModified(true);
  } else if (doc_.RecordType == ruv::kTypeManga && target >= 0 &&
             target < static_cast<int>(ruv::kMangaPanelCount)) {
    if (picture::ClearPanel(image, target) != picture::PictureStatus::Ok) return;
    ClearPaintView(mangaViews_[static_cast<std::size_t>(target)], kPictureWidth, kPictureHeight);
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
    const TreeNode node = *NodeAt(index);
    QString label = FromUtf8(InitialLabel(node));
    if (IsObjectUsable(image, node.object)) {
      if (node.level == TreeLevel::Object)
        label = Utf8ToDisplay(ObjectName(image, node.object));
      else if (node.level == TreeLevel::Animation && AnimationFrameCount(image, node.object, node.animation) != 0)
        label = Utf8ToDisplay(AnimationName(image, node.object, node.animation));
    }
    treeNodes_[static_cast<std::size_t>(index)]->setText(0, label);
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
      const int frameIndex = picture::EncodeImageIndex({place->object, place->animation, place->frame});
      picture::RgbCanvas icon;
      if (picture::RenderFrameIcon(image, frameIndex, icon) == picture::PictureStatus::Ok) {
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
