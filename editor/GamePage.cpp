/*
 * Builds and runs the Game paint page: a tree holding every node in absolute-index order, a
 * background view, an object view and an animation preview. Tree icons are worked out only when a
 * row is drawn. Each ObjectTreeItem asks NodeIcon, which fills imageIndex_ from the record and
 * renders the frame's icon into ImageListObj. An object takes its start animation's index and an
 * animation takes its first frame's. Change notices from the core redraw the background, rebuild
 * the changed icons and reset the index caches. Picking a node tells the core, redraws the object
 * view and refreshes the preview before SelectionChanged is emitted.
 */
#include "GamePage.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include "AnimationPreview.h"
#include "CanvasImage.h"
#include "DisplayText.h"
#include "PageLayout.h"
#include "PixelView.h"
#include "editing/PageScale.h"
#include "picture/PictureRecord.h"

namespace kelvane {

namespace {

constexpr int kPictureWidth = picture::kBackgroundWidth;
constexpr int kPictureHeight = picture::kBackgroundHeight;
constexpr int kObjectViewSide = picture::kObjectViewSide;
constexpr int kTreeIndent = 27;
constexpr int kMargin = 5;
constexpr int kTreeWidth = 190;
constexpr int kTreeHeight = 265;
// Left edge shared by both picture views. The tree ends at 5 + 190 = 195, which leaves a 5-pixel
// gap.
constexpr int kPicturesLeft = 200;
// Between the background's bevel and the object view's.
constexpr int kObjectGap = 65;
// The preview sits right of the object view, in the page's free corner,
// apart enough not to read as one picture with it.
constexpr int kPreviewGap = 10;

// The icon of an image-list entry; the selected row shows the same picture.
QIcon FrameIcon(const picture::RgbCanvas& canvas) {
  const QPixmap pixmap = QPixmap::fromImage(CanvasToImage(canvas));
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

// Replaces the view's pixmap from the canvas, so it must be called again after the canvas changes.
void Show(QLabel* view, const picture::RgbCanvas& canvas) { view->setPixmap(QPixmap::fromImage(CanvasToImage(canvas))); }

}  // namespace

// A node of TreeViewObj. Its icon is asked of the page each time the tree
// draws it, so icons are built only for nodes the user gets to see.
class ObjectTreeItem final : public QTreeWidgetItem {
 public:
  ObjectTreeItem(GamePage* page, int absoluteIndex, const QString& label)
      : QTreeWidgetItem(QStringList{label}), page_(page), absoluteIndex_(absoluteIndex) {
    // Selectable and enabled only, so not editable, checkable or draggable.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }

  int AbsoluteIndex() const { return absoluteIndex_; }

  // Column 0 answers three roles from the page instead of from stored data, and the icon is worked
  // out on every request. All other roles and columns fall back to stored data.
  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == Qt::DecorationRole) return page_->NodeIcon(absoluteIndex_);
      // Reads the cached index without working it out, so it stays -1 until NodeIcon has run for
      // this node.
      if (role == GamePage::kImageIndexRole) return page_->imageIndex_[static_cast<std::size_t>(absoluteIndex_)];
      if (role == GamePage::kAbsoluteIndexRole) return absoluteIndex_;
    }
    return QTreeWidgetItem::data(column, role);
  }

 private:
  GamePage* page_;
  int absoluteIndex_;
};

// ---- Construction ------------------------------------------------------------

GamePage::GamePage(EditingCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setObjectName(QStringLiteral("TabPaintGame"));
  // One null icon per image index; RenderIcon fills entries as frames are drawn.
  ImageListObj = QVector<QIcon>(picture::kImageIndexCount);
  BuildTree();
  BuildViews();
  // Created after the views, because Grow places it relative to the object view.
  PreviewAnimation = new AnimationPreview(this);
  // Lays the page out at its default size.
  Grow({0, 0});
  // The object view and preview are updated before SelectionChanged is emitted, so listeners see
  // the new state.
  connect(TreeViewObj, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    TreeViewObjChange(current);
    UpdateAnimationPreview();
    emit SelectionChanged();
  });
  // The view has no veto before collapsing; a refused collapse is undone
  // before the tree is drawn again.
  connect(TreeViewObj, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    // Only the root refuses, so only the root is expanded again.
    if (!TreeViewObjCollapsing(item)) item->setExpanded(true);
  });
  core_.Listen([this](const ChangeNotice& notice) { Hear(notice); });
}

GamePage::~GamePage() = default;

void GamePage::BuildTree() {
  TreeViewObj = Place(new QTreeWidget(this), "TreeViewObj", kMargin, kMargin, kTreeWidth, kTreeHeight);
  TreeViewObj->setHeaderHidden(true);
  TreeViewObj->setIndentation(kTreeIndent);
  // No expand arrows at root level; the root is expanded below and never collapses.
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
    // NodeAt must be valid for every index below kTreeNodeCount.
    const TreeNode node = *NodeAt(index);
    auto* item = new ObjectTreeItem(this, index, FromUtf8(InitialLabel(node)));
    treeNodes_[static_cast<std::size_t>(index)] = item;
    // Each child is attached to an item already built, so the order must place every parent before
    // its children.
    switch (node.level) {
      case TreeLevel::Root:
        TreeViewObj->addTopLevelItem(item);
        break;
      case TreeLevel::Object:
        // Index 0 is the root, and every object hangs under it.
        treeNodes_[0]->addChild(item);
        break;
      case TreeLevel::Animation:
        treeNodes_[static_cast<std::size_t>(AbsoluteIndex({TreeLevel::Object, node.object, 0, 0}))]->addChild(item);
        break;
      case TreeLevel::Frame:
        treeNodes_[static_cast<std::size_t>(AbsoluteIndex({TreeLevel::Animation, node.object, node.animation, 0}))]
            ->addChild(item);
        break;
    }
  }
  treeNodes_[0]->setExpanded(true);
  FitTreeColumn();
  // Rows without a picture keep the icon's room, so every label lines up.
  QPixmap blank(picture::kFrameIconSide, picture::kFrameIconSide);
  blank.fill(Qt::transparent);
  // The blank icon is transparent, at the same size as a frame icon.
  noIcon_ = QIcon(blank);
}

void GamePage::BuildViews() {
  // Two pixels wider and taller than the picture, making room for a one-pixel frame line on each
  // side.
  PanelImageBack = Place(new QFrame(this), "PanelImageBack", kPicturesLeft, kMargin, kPictureWidth + 2, kPictureHeight + 2);
  PanelImageBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelImageBack->setLineWidth(1);
  ImageBack = Place(new PixelView(PanelImageBack), "ImageBack", 1, 0, kPictureWidth, kPictureHeight);
  // What the view stands for, for whoever inspects the window; the program
  // itself keeps it as a typed PictureView.
  ImageBack->setProperty("Tag", kPaintBackground);
  ImageBack->setCursor(Qt::PointingHandCursor);
  backBitmap_ = picture::RgbCanvas(kPictureWidth, kPictureHeight);
  Show(ImageBack, backBitmap_);

  // The top lies below the background's frame plus the gap; Grow works it out again for larger
  // scales.
  PanelImageObj = Place(new QFrame(this), "PanelImageObj", kPicturesLeft, kMargin + kPictureHeight + 2 + kObjectGap,
                        kObjectViewSide + 2, kObjectViewSide + 2);
  PanelImageObj->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelImageObj->setLineWidth(1);
  // The frame (16 to 64 pixels square) is stretched over the whole view.
  ImageObj = Place(new PixelView(PanelImageObj), "ImageObj", 0, 0, kObjectViewSide, kObjectViewSide);
  // Starts as nothing painted; TreeViewObjChange sets it to the selected node's absolute index.
  ImageObj->setProperty("Tag", kPaintNothing);
  ImageObj->setCursor(Qt::PointingHandCursor);
  objBitmap_ = picture::RgbCanvas(kObjectViewSide, kObjectViewSide);
  Show(ImageObj, objBitmap_);
  // Presses and menu keys are reported with the PictureView that ViewOf gives for each view,
  // looked up once here.
  for (PixelView* view : {ImageBack, ImageObj}) {
    const PictureView picture = *ViewOf(view);
    connect(view, &PixelView::Pressed, this, [this, picture] { emit ViewPressed(picture); });
    connect(view, &PixelView::MenuKey, this, [this, picture](QPoint global) { emit ViewMenuKey(picture, global); });
  }
}

std::optional<PictureView> GamePage::ViewOf(const QWidget* widget) const {
  if (widget == ImageBack) return PictureView{PictureView::Kind::Background, 0};
  if (widget == ImageObj) return PictureView{PictureView::Kind::Object, 0};
  return std::nullopt;
}

void GamePage::Grow(QSize extra) {
  // Every picture size is multiplied by k. For example, k = 2 makes the background view twice as
  // wide and high, with its frame 2 pixels larger still.
  const int k = GamePictureScale(extra.width(), extra.height());
  scale_ = k;
  // The tree grows only in height and never shrinks below its default.
  TreeViewObj->resize(kTreeWidth, std::max(kTreeHeight, kTreeHeight + extra.height()));
  PanelImageBack->resize(kPictureWidth * k + 2, kPictureHeight * k + 2);
  ImageBack->resize(kPictureWidth * k, kPictureHeight * k);
  // The object view's top follows the scaled background frame.
  const int objectTop = kMargin + PanelImageBack->height() + kObjectGap;
  PanelImageObj->setGeometry(kPicturesLeft, objectTop, kObjectViewSide * k + 2, kObjectViewSide * k + 2);
  ImageObj->resize(kObjectViewSide * k, kObjectViewSide * k);
  // right() is the frame's last pixel column, so +1 and the gap put the preview just beyond it,
  // level with the object view's top.
  PreviewAnimation->move(PanelImageObj->geometry().right() + 1 + kPreviewGap, objectTop);
}

// ---- Following the record --------------------------------------------------------

void GamePage::Hear(const ChangeNotice& notice) {
  // Every close refreshes the preview, before the type check below.
  if (notice.cause == ChangeNotice::Cause::Closed) {
    UpdateAnimationPreview();
    return;
  }
  // All other notices are ignored unless a full-size Game record is open.
  if (core_.Doc().RecordType != ruv::kTypeGame || !core_.Doc().IsFullSize()) return;
  switch (notice.cause) {
    case ChangeNotice::Cause::Opened:
      RedrawBackground();
      RefreshObjectTree();
      TreeViewObjChange(TreeViewObj->currentItem());
      UpdateAnimationPreview();
      return;
    case ChangeNotice::Cause::Edit:
    case ChangeNotice::Cause::Undo:
    case ChangeNotice::Cause::Redo: {
      const Feeds& feeds = notice.feeds;
      if (feeds.background) RedrawBackground();
      // A change to the background alone needs no further work.
      if (!feeds.objects && feeds.frames.empty()) return;
      // Changed frames get fresh icons first, so the reset indices find their entries ready.
      for (const ruv::FrameAddress& frame : feeds.frames) RenderIcon(frame);
      if (feeds.objects) {
        // An object change can rename nodes, so every label is rebuilt; this also resets the
        // caches.
        RefreshObjectTree();
      } else {
        // Every node that shows a changed frame works out its icon again
        // when next drawn.
        imageIndex_.fill(picture::kNoImageIndex);
        selectedIndex_.fill(picture::kNoImageIndex);
        TreeViewObj->viewport()->update();
      }
      ShowObjectView();
      UpdateAnimationPreview();
      return;
    }
    // Any other cause does nothing.
    default: return;
  }
}

void GamePage::RedrawBackground() {
  // White when its blank flag is set, else drawn.
  if (picture::RenderBackground(core_.Doc().Image, backBitmap_) == picture::PictureStatus::Ok) Show(ImageBack, backBitmap_);
}

bool GamePage::RenderIcon(const ruv::FrameAddress& frame) {
  picture::RgbCanvas icon;
  // On failure the list entry keeps whatever it held.
  if (picture::RenderFrameIcon(core_.Doc().Image, frame, icon) != picture::PictureStatus::Ok) return false;
  // The image list is where the tree needs a frame as a number.
  ImageListObj[picture::EncodeImageIndex(frame)] = FrameIcon(icon);
  return true;
}

void GamePage::ClearObjectView() {
  picture::ClearPaintView(objBitmap_, kObjectViewSide, kObjectViewSide);
  Show(ImageObj, objBitmap_);
}

// Frames that fail to render are left out. With none left, playback stops before the preview
// receives the empty list.
void GamePage::UpdateAnimationPreview() {
  std::vector<picture::RgbCanvas> frames;
  const std::optional<TreeNode> node = NodeAt(AbsoluteIndexOf(TreeViewObj->currentItem()));
  if (IsTreeShown() && node) {
    for (const picture::FrameAddress& frame : AnimationFrames(core_.Doc().Image, *node)) {
      picture::RgbCanvas drawn;
      if (picture::RenderFramePicture(core_.Doc().Image, frame, drawn) ==
          picture::PictureStatus::Ok)
        frames.push_back(std::move(drawn));
    }
  }
  if (frames.empty()) PreviewAnimation->SetPlaying(false);
  PreviewAnimation->SetFrames(std::move(frames));
}

// ---- Object tree -------------------------------------------------------------------

bool GamePage::IsTreeShown() const {
  const Document& doc = core_.Doc();
  // The size check keeps the tree's reads of node data inside the image.
  return doc.IsOpen() && doc.RecordType == ruv::kTypeGame && doc.Image.size() >= ruv::TypeSize(ruv::kTypeGame);
}

int GamePage::AbsoluteIndexOf(const QTreeWidgetItem* node) const {
  // Null, or any item not built by BuildTree, gives -1.
  const auto* item = dynamic_cast<const ObjectTreeItem*>(node);
  return item ? item->AbsoluteIndex() : -1;
}

// Works out the node's image index, and for the selected row copies it into the selected index,
// then returns that list entry. An index out of range or an empty entry gives the blank icon, so
// labels stay aligned.
QIcon GamePage::NodeIcon(int absoluteIndex) {
  QTreeWidgetItem* node = treeNodes_[static_cast<std::size_t>(absoluteIndex)];
  TreeViewObjGetImageIndex(node);
  const bool selected = node->isSelected();
  if (selected) TreeViewObjGetSelectedIndex(node);
  const int index = (selected ? selectedIndex_ : imageIndex_)[static_cast<std::size_t>(absoluteIndex)];
  if (index < 0 || index >= ImageListObj.size() || ImageListObj[index].isNull()) return noIcon_;
  return ImageListObj[index];
}

void GamePage::RefreshObjectTree() {
  const std::span<const std::uint8_t> image(core_.Doc().Image);
  // Starts at 1: the root keeps its label, and its index is never set.
  for (int index = 1; index < kTreeNodeCount; ++index) {
    treeNodes_[static_cast<std::size_t>(index)]->setText(0, Utf8ToDisplay(NodeLabel(image, *NodeAt(index))));
    imageIndex_[static_cast<std::size_t>(index)] = picture::kNoImageIndex;
    selectedIndex_[static_cast<std::size_t>(index)] = picture::kNoImageIndex;
  }
  FitTreeColumn();
  TreeViewObj->viewport()->update();
}

void GamePage::FitTreeColumn() {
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

bool GamePage::TreeViewObjCollapsing(QTreeWidgetItem* node) const { return AbsoluteIndexOf(node) != 0; }

void GamePage::TreeViewObjGetImageIndex(QTreeWidgetItem* node) {
  // Without a Game tree the index stays -1.
  if (!IsTreeShown()) return;
  const int absoluteIndex = AbsoluteIndexOf(node);
  const std::optional<TreeNode> place = NodeAt(absoluteIndex);
  if (!place) return;
  int& imageIndex = imageIndex_[static_cast<std::size_t>(absoluteIndex)];
  // An index once worked out stays until a reset.
  if (imageIndex != picture::kNoImageIndex) return;
  const std::span<const std::uint8_t> image(core_.Doc().Image);
  // Takes a child's index after working it out first, so an object resolves through its start
  // animation to that animation's first frame.
  const auto copyFrom = [&](const TreeNode& child) {
    const int childIndex = AbsoluteIndex(child);
    TreeViewObjGetImageIndex(treeNodes_[static_cast<std::size_t>(childIndex)]);
    imageIndex = imageIndex_[static_cast<std::size_t>(childIndex)];
  };
  switch (place->level) {
    case TreeLevel::Root:
      break;
    case TreeLevel::Object:
      // An object that is not usable keeps -1 and shows the blank icon.
      if (IsObjectUsable(image, place->object))
        copyFrom({TreeLevel::Animation, place->object, StartAnimation(image, place->object), 0});
      break;
    case TreeLevel::Animation:
      // An animation without frames keeps -1.
      if (IsObjectUsable(image, place->object) && AnimationFrameCount(image, place->object, place->animation) != 0)
        copyFrom({TreeLevel::Frame, place->object, place->animation, 0});
      break;
    case TreeLevel::Frame:
      // Takes the encoded index only if the shown frame exists and its icon renders. Otherwise the
      // index stays -1 and is tried again when the row is next drawn.
      if (const std::optional<picture::FrameAddress> frame = ShownFrame(image, *place); frame && RenderIcon(*frame))
        imageIndex = picture::EncodeImageIndex(*frame);
      break;
  }
}

void GamePage::TreeViewObjGetSelectedIndex(QTreeWidgetItem* node) {
  const int absoluteIndex = AbsoluteIndexOf(node);
  // An item that is not a node has no slot to copy into.
  if (absoluteIndex < 0) return;
  selectedIndex_[static_cast<std::size_t>(absoluteIndex)] = imageIndex_[static_cast<std::size_t>(absoluteIndex)];
}

void GamePage::TreeViewObjChange(QTreeWidgetItem* node) {
  if (!IsTreeShown()) return;
  const int absoluteIndex = AbsoluteIndexOf(node);
  // The root (index 0) and non-node items (-1) leave the core with no selection.
  core_.Select(absoluteIndex > 0 ? NodeAt(absoluteIndex) : std::nullopt);
  ImageObj->setProperty("Tag", absoluteIndex > 0 ? absoluteIndex : kPaintNothing);
  ShowObjectView();
}

void GamePage::ShowObjectView() {
  const std::optional<TreeNode> node = core_.Selection();
  const std::span<const std::uint8_t> image(core_.Doc().Image);
  // A hand only where a click offers something; elsewhere the arrow, and
  // the view's tooltip says why nothing can be drawn.
  const std::string why = WhyNoFrame(image, node.value_or(TreeNode{}));
  ImageObj->setCursor(why.empty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  ImageObj->setToolTip(Utf8ToDisplay(why));
  const std::optional<picture::FrameAddress> frame = node ? RepresentedFrame(image, *node) : std::nullopt;
  picture::RgbCanvas drawn;
  if (!frame ||
      picture::RenderFramePicture(image, *frame, drawn) != picture::PictureStatus::Ok) {
    ClearObjectView();
    return;
  }
  // The rendered frame replaces the canvas whole, at whatever size RenderFramePicture produced.
  objBitmap_ = std::move(drawn);
  Show(ImageObj, objBitmap_);
}

QIcon GamePage::ImageListObjEntry(int index) const {
  // Out of range gives a null icon, just like an empty entry.
  if (index < 0 || index >= ImageListObj.size()) return {};
  return ImageListObj[index];
}

}  // namespace kelvane
