/*
 * Reads a Game record's fixed object tree: a root, then per object one object node, and for each
 * of its animations one animation node followed by its frame nodes. Nodes are numbered
 * depth-first, and AbsoluteIndex and NodeAt convert both ways with the same per-object and
 * per-animation strides. The field readers take raw bytes at offsets from picture/PictureRecord.h.
 * Each reader returns an empty value when the image is shorter than a Game record, so none of them
 * indexes past its end.
 */
#include "ObjectTree.h"

#include "ruv/RecordFormat.h"

namespace kelvane {

namespace {

// An animation node plus its 4 frames gives 5 nodes, and an object node plus 4 such blocks gives 1
// + 4 × 5 = 21 nodes.
constexpr int kNodesPerAnimation = 1 + kTreeFrameCount;
constexpr int kNodesPerObject = 1 + kTreeAnimationCount * kNodesPerAnimation;

// Per-object start bytes, one block of 720 bytes per object.
constexpr std::size_t kOffsetStartFlag = 0xBBB9;
constexpr std::size_t kOffsetStartNumber = 0xBBBA;
constexpr std::size_t kStartStride = 720;
constexpr std::uint8_t kStartFlagBit = 0x04;
constexpr int kStartNumberShift = 4;
constexpr std::uint8_t kStartNumberMask = 0x03;

// The name runs from +2 up to the record's animations field, so its size follows that field's
// offset.
constexpr std::size_t kObjectNameOffset = 2;
constexpr std::size_t kObjectNameSize = picture::kObjectAnimations - kObjectNameOffset;
constexpr std::size_t kAnimationNameOffset = 6;
constexpr std::size_t kAnimationNameSize = picture::kAnimationEntrySize - kAnimationNameOffset;

// This size test is the one guard all readers below rely on before indexing the image.
bool HasObjects(std::span<const std::uint8_t> image) { return image.size() >= ruv::TypeSize(ruv::kTypeGame); }

}  // namespace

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

// Reverses AbsoluteIndex by peeling off the root, then whole objects, then whole animations. For
// example, index 30 gives 29 / 21 = object 1 with remainder 8, then 7 / 5 = animation 1 with
// remainder 2, which is frame 1. Forward, 3 + 21 + 5 + 1 = 30.
std::optional<TreeNode> NodeAt(int absoluteIndex) {
  if (absoluteIndex < 0 || absoluteIndex >= kTreeNodeCount) return std::nullopt;
  if (absoluteIndex == 0) return TreeNode{};
  // Subtracting 1 skips the root, so remainder 0 is the object node itself.
  const int object = (absoluteIndex - 1) / kNodesPerObject;
  const int inObject = (absoluteIndex - 1) % kNodesPerObject;
  if (inObject == 0) return TreeNode{TreeLevel::Object, object, 0, 0};
  const int animation = (inObject - 1) / kNodesPerAnimation;
  const int inAnimation = (inObject - 1) % kNodesPerAnimation;
  if (inAnimation == 0) return TreeNode{TreeLevel::Animation, object, animation, 0};
  // Remainder 0 was the animation node, so frame nodes start at remainder 1.
  return TreeNode{TreeLevel::Frame, object, animation, inAnimation - 1};
}

std::string InitialLabel(const TreeNode& node) {
  switch (node.level) {
    case TreeLevel::Root:
      return "Objects";
    case TreeLevel::Object:
      // Labels count from 1 while the node's numbers count from 0.
      return "Obj" + std::to_string(node.object + 1);
    case TreeLevel::Animation:
      return "Anime" + std::to_string(node.animation + 1);
    case TreeLevel::Frame:
      return "Koma" + std::to_string(node.frame + 1);
  }
  return {};
}

bool IsObjectUsable(std::span<const std::uint8_t> image, int object) {
  if (!HasObjects(image)) return false;
  const std::size_t at = picture::ObjectRecordOffset(object);
  // Both tests must pass: a present object whose size code is above kMaxSizeCode is not usable.
  return image[at + picture::kObjectPresence] != 0 && image[at + picture::kObjectSizeCode] <= picture::kMaxSizeCode;
}

int AnimationFrameCount(std::span<const std::uint8_t> image, int object, int animation) {
  if (!HasObjects(image)) return 0;
  // The byte is returned as stored; it is not checked against kTreeFrameCount.
  return image[picture::AnimationEntryOffset(object, animation) + picture::kAnimationFrameCount];
}

int StartAnimation(std::span<const std::uint8_t> image, int object) {
  if (!HasObjects(image)) return 0;
  const std::size_t stride = kStartStride * static_cast<std::size_t>(object);
  // With the flag bit clear, the start byte is ignored and animation 0 is used.
  if ((image[kOffsetStartFlag + stride] & kStartFlagBit) == 0) return 0;
  // The two-bit mask keeps the result in 0..3, inside the animation range.
  return (image[kOffsetStartNumber + stride] >> kStartNumberShift) & kStartNumberMask;
}

std::string ObjectName(std::span<const std::uint8_t> image, int object) {
  if (!HasObjects(image)) return {};
  return ruv::ReadText(image, {picture::ObjectRecordOffset(object) + kObjectNameOffset, kObjectNameSize});
}

std::string AnimationName(std::span<const std::uint8_t> image, int object, int animation) {
  if (!HasObjects(image)) return {};
  return ruv::ReadText(image, {picture::AnimationEntryOffset(object, animation) + kAnimationNameOffset,
                               kAnimationNameSize});
}

std::optional<picture::FrameAddress> RepresentedFrame(std::span<const std::uint8_t> image, const TreeNode& node) {
  switch (node.level) {
    case TreeLevel::Root:
      return std::nullopt;
    case TreeLevel::Object:
      // An object stands for frame 0 of the animation it starts with, read from the record.
      return picture::FrameAddress{node.object, StartAnimation(image, node.object), 0};
    case TreeLevel::Animation:
      return picture::FrameAddress{node.object, node.animation, 0};
    case TreeLevel::Frame:
      return picture::FrameAddress{node.object, node.animation, node.frame};
  }
  return std::nullopt;
}

}  // namespace kelvane
