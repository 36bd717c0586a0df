// The fixed object tree of a Game record without a window: where each of its
// 316 nodes sits, which frame picture a node stands for, and the object
// fields the tree reads (usability, start animation, names).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "picture/PictureRecord.h"
#include "ruv/GameLayout.h"

namespace kelvane {

// ---- Nodes -----------------------------------------------------------------

inline constexpr int kTreeObjectCount = ruv::kObjectCount;
inline constexpr int kTreeAnimationCount = ruv::kAnimationsPerObject;
inline constexpr int kTreeFrameCount = ruv::kFramesPerAnimation;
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
// The object fields the tree reads come from the Game body's layout.

using ruv::AnimationFrameCount;
using ruv::AnimationName;
using ruv::IsObjectUsable;
using ruv::ObjectName;
using ruv::StartAnimation;

// The frame a non-root node stands for: the first frame of the start
// animation for an object, the first frame for an animation, itself for a
// frame. nullopt for the root. The frame need not exist.
std::optional<picture::FrameAddress> RepresentedFrame(std::span<const std::uint8_t> image, const TreeNode& node);

// ---- Node rules ------------------------------------------------------------

// The frame a node shows: the frame it stands for when that frame exists
// (usable object, frame below its animation's frame count); nullopt
// otherwise and for the root.
std::optional<picture::FrameAddress> ShownFrame(std::span<const std::uint8_t> image, const TreeNode& node);

// Why a node shows no frame to draw on, in the user's words ("Koma3 is not
// used: Anime1 has 2 frames"); empty when it shows one (ShownFrame).
std::string WhyNoFrame(std::span<const std::uint8_t> image, const TreeNode& node);

// The image index a node shows: 16 i + 4 a + f of the frame it stands for
// when that frame exists (usable object, frame below its animation's frame
// count), else -1. The root is always -1.
int NodeImageIndex(std::span<const std::uint8_t> image, const TreeNode& node);

// The label a node shows for the record: an object's name when the object is
// usable, an animation's name when its object is usable and it has frames,
// else the initial label.
std::string NodeLabel(std::span<const std::uint8_t> image, const TreeNode& node);

}  // namespace kelvane
