// The Game's Paint page: the object tree with its lazily drawn icons, the
// background view, the object view of the frame picked in the tree, and the
// animation preview. It keeps the core's selection in step with the tree and
// redraws what a change notice says changed; a press on a picture view is
// reported for the picture commands.
#pragma once

#include <array>
#include <optional>

#include <QIcon>
#include <QVector>
#include <QWidget>

#include "editing/EditingCore.h"
#include "picture/PictureCodec.h"

class QFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane {

class AnimationPreview;
class ObjectTreeItem;
class PixelView;

class GamePage final : public QWidget {
  Q_OBJECT

 public:
  // Item data roles of the tree's nodes for reading their state: the image
  // index (-1 none or not worked out yet) and the absolute index.
  static constexpr int kImageIndexRole = Qt::UserRole + 1;
  static constexpr int kAbsoluteIndexRole = Qt::UserRole + 2;

  // The page "TabPaintGame", listening to core.
  explicit GamePage(EditingCore& core, QWidget* parent = nullptr);
  ~GamePage() override;

  QTreeWidget* Tree() const { return TreeViewObj; }
  // The picture view under widget (a view itself), if any.
  std::optional<PictureView> ViewOf(const QWidget* widget) const;
  AnimationPreview* Preview() const { return PreviewAnimation; }

  // Relabels the tree from the Game record and resets every image index to
  // -1 so icons are rebuilt when next drawn. Selection and expansion stay.
  void RefreshObjectTree();
  // False for the root: the root never collapses.
  bool TreeViewObjCollapsing(QTreeWidgetItem* node) const;
  // Works out the node's image index (and its frame's icon) when it is still
  // -1; only with a full-size Game document open.
  void TreeViewObjGetImageIndex(QTreeWidgetItem* node);
  // The node's selected index becomes its image index.
  void TreeViewObjGetSelectedIndex(QTreeWidgetItem* node);
  // The selection is now node (may be null): the core hears it, and the
  // object view shows the node's frame picture at S x S, or is cleared.
  void TreeViewObjChange(QTreeWidgetItem* node);
  // Icon held in entry index (0..239) of the tree's image list; a null icon
  // while the entry is still empty.
  QIcon ImageListObjEntry(int index) const;
  // Whitens the object view (a frame that could not be loaded).
  void ClearObjectView();
  // Lays the page out for extra pixels of room beyond the window's default
  // size: the tree grows in height, the pictures by whole factors.
  void Grow(QSize extra);
  // The factor the background and the object view are drawn at.
  int PictureScale() const { return scale_; }

 signals:
  // A mouse press on a picture view.
  void ViewPressed(kelvane::PictureView view);
  // The Menu key or Shift+F10 on a focused picture view; global is where
  // its popup belongs.
  void ViewMenuKey(kelvane::PictureView view, QPoint global);
  // The tree's selection moved and the object view follows it.
  void SelectionChanged();

 private:
  friend class ObjectTreeItem;
  void BuildTree();
  void BuildViews();
  void Hear(const ChangeNotice& notice);
  bool IsTreeShown() const;
  int AbsoluteIndexOf(const QTreeWidgetItem* node) const;
  void FitTreeColumn();
  // What ObjectTreeItem hands the tree for a node's icon.
  QIcon NodeIcon(int absoluteIndex);
  // Builds the image-list entry of a frame from the record; false when the
  // frame can't be drawn.
  bool RenderIcon(const ruv::FrameAddress& frame);
  void RedrawBackground();
  void ShowObjectView();
  void UpdateAnimationPreview();

  EditingCore& core_;

  QTreeWidget* TreeViewObj = nullptr;
  QFrame* PanelImageBack = nullptr;
  PixelView* ImageBack = nullptr;
  QFrame* PanelImageObj = nullptr;
  PixelView* ImageObj = nullptr;
  AnimationPreview* PreviewAnimation = nullptr;
  picture::RgbCanvas backBitmap_;
  picture::RgbCanvas objBitmap_;

  // The tree's nodes by absolute index, and their image and selected
  // indices (-1: none, or not worked out yet).
  std::array<ObjectTreeItem*, kTreeNodeCount> treeNodes_{};
  std::array<int, kTreeNodeCount> imageIndex_{};
  std::array<int, kTreeNodeCount> selectedIndex_{};
  // 24 x 24 icons by image index; empty entries are null icons.
  QVector<QIcon> ImageListObj;
  QIcon noIcon_;
  int scale_ = 1;
};

}  // namespace kelvane
