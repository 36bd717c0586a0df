// The fixed object tree of a Game record without a window: where each of its
// 316 nodes sits, which frame picture a node stands for, and the object
// fields the tree reads (usability, start animation, names).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/PictureRecord.h"

namespace kelvane {

// ---- Nodes -----------------------------------------------------------------

inline constexpr int kTreeObjectCount = 15;
inline constexpr int kTreeAnimationCount = 4;
inline constexpr int kTreeFrameCount = 4;
// Root, then per object 1 + 4 x (1 + 4) nodes.
inline constexpr int kTreeNodeCount = 1 + kTreeObjectCount * (1 + kTreeAnimationCount * (1 + kTreeFrameCount));

enum class TreeLevel { Root = 0, Object = 1, Animation = 2, Frame = 3 };

// A node by its place: object, animation and frame count only down to its
// level and are 0 below it.
struct TreeNode {
  TreeLevel level = TreeLevel::Root;
  int object = 0;
  int animation = 0;
  int frame = 0;
  friend constexpr bool operator==(const TreeNode&, const TreeNode&) = default;
};

// Position of the node in the whole tree, root 0: 1 + 21 i for an object,
// 2 + 21 i + 5 a for an animation, 3 + 21 i + 5 a + f for a frame. The node's
// numbers must be in range.
int AbsoluteIndex(const TreeNode& node);

// The node at an absolute index; nullopt outside 0..315.
std::optional<TreeNode> NodeAt(int absoluteIndex);

// Label a node carries before any record names it: "Objects", "Obj"(i + 1),
// "Anime"(a + 1) or "Koma"(f + 1).
std::string InitialLabel(const TreeNode& node);

// ---- Object fields ---------------------------------------------------------
// Each takes a Game record image of at least 65536 bytes and an object
// 0..14 (animation 0..3); a shorter image counts as having no objects.

// True when the object is present with a size code of 3 or less.
bool IsObjectUsable(std::span<const std::uint8_t> image, int object);

// Frames of the animation (its frame-count byte), 0 when the image is short.
int AnimationFrameCount(std::span<const std::uint8_t> image, int object, int animation);

// The animation an object starts with: bits 4-5 of its start byte when bit 2
// of its flag byte is set, else 0.
int StartAnimation(std::span<const std::uint8_t> image, int object);

// UTF-8 names up to their first zero byte: the object's (19 bytes at +2) and
// the animation's (22 bytes at +6 of its entry). Empty for a short image.
std::string ObjectName(std::span<const std::uint8_t> image, int object);
std::string AnimationName(std::span<const std::uint8_t> image, int object, int animation);

// The frame a non-root node stands for: the first frame of the start
// animation for an object, the first frame for an animation, itself for a
// frame. nullopt for the root. The frame need not exist.
std::optional<picture::FrameAddress> RepresentedFrame(std::span<const std::uint8_t> image, const TreeNode& node);

}  // namespace kelvane
