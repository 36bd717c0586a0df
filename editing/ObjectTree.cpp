/*
 * Lays the object tree out as one flat run of node numbers and turns each node into a label, the
 * frame it stands for, and a message when there is nothing to draw. The run is a pre-order walk:
 * the root first, then each object followed by its animations, and each animation followed by its
 * frames. AbsoluteIndex numbers a node this way and NodeAt turns such a number back into the node.
 * RepresentedFrame picks an address from the node alone, ShownFrame keeps it only when LookupFrame
 * reports Ok, and the image index, the messages and the labels are all built on those two.
 */
#include "editing/ObjectTree.h"

#include "ruv/RecordFormat.h"

namespace kelvane {

namespace {

// Each animation takes one slot for itself plus one per frame, and each object takes one slot plus
// its animations' slots. Every animation is sized alike, whether it is used or not.
constexpr int kNodesPerAnimation = 1 + kTreeFrameCount;
constexpr int kNodesPerObject = 1 + kTreeAnimationCount * kNodesPerAnimation;

}  // namespace

// Each level adds one for its parent's slot. Object o sits at 1 + kNodesPerObject * o, its first
// animation comes right after it, and that animation's first frame right after the animation. So
// frame f of animation a lies at the object's index + 1 + kNodesPerAnimation * a + 1 + f.
int AbsoluteIndex(const TreeNode& node) {
  switch (node.level) {
    case TreeLevel::Root:
      return 0;
    case TreeLevel::Object:
      return 1 + kNodesPerObject * node.object;
    case TreeLevel::Animation:
      return 2 + kNodesPerObject * node.object + kNodesPerAnimation * node.animation;
    case TreeLevel::Frame:
      return 3 + kNodesPerObject * node.object + kNodesPerAnimation * node.animation + node.frame;
  }
  return 0;
}

std::optional<TreeNode> NodeAt(int absoluteIndex) {
  if (absoluteIndex < 0 || absoluteIndex >= kTreeNodeCount) return std::nullopt;
  if (absoluteIndex == 0) return TreeNode{};
  // Traced back for frame f of animation a: inObject is 1 + kNodesPerAnimation * a + 1 + f.
  // Dropping the object's own slot and dividing gives a, because 1 + f stays below
  // kNodesPerAnimation. The remainder 1 + f, less the animation's own slot, gives f.
  const int object = (absoluteIndex - 1) / kNodesPerObject;
  const int inObject = (absoluteIndex - 1) % kNodesPerObject;
  if (inObject == 0) return TreeNode{TreeLevel::Object, object, 0, 0};
  const int animation = (inObject - 1) / kNodesPerAnimation;
  const int inAnimation = (inObject - 1) % kNodesPerAnimation;
  if (inAnimation == 0) return TreeNode{TreeLevel::Animation, object, animation, 0};
  return TreeNode{TreeLevel::Frame, object, animation, inAnimation - 1};
}

// Numbers shown to the user count from one, so object 0 reads "Obj1" and frame 2 reads "Koma3".
// NodeLabel falls back to these when the image gives no name.
std::string InitialLabel(const TreeNode& node) {
  switch (node.level) {
    case TreeLevel::Root:
      return "Objects";
    case TreeLevel::Object:
      return "Obj" + std::to_string(node.object + 1);
    case TreeLevel::Animation:
      return "Anime" + std::to_string(node.animation + 1);
    case TreeLevel::Frame:
      return "Koma" + std::to_string(node.frame + 1);
  }
  return {};
}

// Gives the address a node points at without checking that it exists. An animation stands for its
// first frame, and an object for frame 0 of the start animation the image records for it.
std::optional<picture::FrameAddress> RepresentedFrame(std::span<const std::uint8_t> image, const TreeNode& node) {
  switch (node.level) {
    case TreeLevel::Root:
      return std::nullopt;
    case TreeLevel::Object:
      return picture::FrameAddress{node.object, StartAnimation(image, node.object), 0};
    case TreeLevel::Animation:
      return picture::FrameAddress{node.object, node.animation, 0};
    case TreeLevel::Frame:
      return picture::FrameAddress{node.object, node.animation, node.frame};
  }
  return std::nullopt;
}

std::optional<picture::FrameAddress> ShownFrame(std::span<const std::uint8_t> image, const TreeNode& node) {
  const std::optional<picture::FrameAddress> frame = RepresentedFrame(image, node);
  // Any status but Ok makes the node undrawable, just as the root is.
  if (!frame || picture::LookupFrame(image, *frame).status != picture::PictureStatus::Ok)
    return std::nullopt;
  return frame;
}

std::string WhyNoFrame(std::span<const std::uint8_t> image, const TreeNode& node) {
  if (ShownFrame(image, node)) return {};
  if (node.level == TreeLevel::Root) return "Pick an object, an animation or a frame in the tree";
  const std::string object = NodeLabel(image, {TreeLevel::Object, node.object, 0, 0});
  // For every level but the root, RepresentedFrame returns an address, so the dereference below
  // has a value.
  const std::optional<picture::FrameAddress> frame = RepresentedFrame(image, node);
  switch (picture::LookupFrame(image, *frame).status) {
    case picture::PictureStatus::ObjectAbsent: return object + " is not in this game";
    case picture::PictureStatus::BadSizeCode: return object + " has no size the game knows, so it can't be drawn";
    case picture::PictureStatus::FrameBeyondCount: {
      // For an object node this is its start animation, so the message names that animation.
      // Example: frame 4 of an animation with 2 frames reads "Koma5 is not used: <animation> has 2
      // frames", and a count of 1 takes the singular.
      const std::string animation = NodeLabel(image, {TreeLevel::Animation, node.object, frame->animation, 0});
      const int count = AnimationFrameCount(image, node.object, frame->animation);
      if (count == 0) return animation + " has no frames";
      return NodeLabel(image, {TreeLevel::Frame, node.object, frame->animation, frame->frame}) + " is not used: " +
             animation + " has " + std::to_string(count) + (count == 1 ? " frame" : " frames");
    }
    default: return "There is nothing to draw here";
  }
}

int NodeImageIndex(std::span<const std::uint8_t> image, const TreeNode& node) {
  const std::optional<picture::FrameAddress> frame = ShownFrame(image, node);
  // Nodes with no shown frame get kNoImageIndex instead of an encoded address.
  return frame ? picture::EncodeImageIndex(*frame) : picture::kNoImageIndex;
}

std::string NodeLabel(std::span<const std::uint8_t> image, const TreeNode& node) {
  // Stored names are read only for objects IsObjectUsable accepts, and an animation's name only
  // when it has frames. Frames and the root always take InitialLabel.
  if (node.level != TreeLevel::Root && IsObjectUsable(image, node.object)) {
    if (node.level == TreeLevel::Object) return ObjectName(image, node.object);
    if (node.level == TreeLevel::Animation && AnimationFrameCount(image, node.object, node.animation) != 0)
      return AnimationName(image, node.object, node.animation);
  }
  return InitialLabel(node);
}

}  // namespace kelvane
