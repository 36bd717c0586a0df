// The Game body beyond its pictures: the 15 object records with their four
// animation entries each, the frames' picture cells, the names and the start
// animation. Pure functions of the record image; each checks the image is a
// whole Game (65536 bytes) and treats a shorter one as holding no objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ruv/RecordFormat.h"

namespace ruv {

// ---- Object records --------------------------------------------------------
// Offsets inside object record i (at kOffsetGameObjects + 136 i) and inside
// its animation entries.

inline constexpr std::size_t kObjectSizeCode = 0;       // 0..3: side 16, 32, 48, 64
inline constexpr std::size_t kObjectPresence = 1;       // non-zero: the object exists
inline constexpr std::size_t kObjectName = 2;           // UTF-8 text up to the animations
inline constexpr std::size_t kObjectAnimations = 0x15;  // first animation entry
inline constexpr std::size_t kAnimationEntrySize = 28;
inline constexpr std::size_t kAnimationFrameCount = 1;
inline constexpr std::size_t kAnimationStartCells = 2;  // + f: start cell of frame f
inline constexpr std::size_t kAnimationName = 6;        // UTF-8 text to the entry's end

inline constexpr int kObjectCount = 15;
inline constexpr int kAnimationsPerObject = 4;
inline constexpr int kFramesPerAnimation = 4;
inline constexpr int kMaxSizeCode = 3;
inline constexpr int kCellSide = 16;  // one 128-byte cell holds 16 x 16 pixels

// Per-object start bytes, one block of 720 bytes per object: bit 2 of the
// flag byte says the number byte's bits 4-5 name the start animation.
inline constexpr std::size_t kOffsetStartFlag = 0xBBB9;
inline constexpr std::size_t kOffsetStartNumber = 0xBBBA;
inline constexpr std::size_t kStartStride = 720;
inline constexpr std::uint8_t kStartFlagBit = 0x04;
inline constexpr int kStartNumberShift = 4;
inline constexpr std::uint8_t kStartNumberMask = 0x03;

// Record offset of object record i (0..14) and of its animation entry a (0..3).
constexpr std::size_t ObjectRecordOffset(int object) {
  return kOffsetGameObjects + kGameObjectSize * static_cast<std::size_t>(object);
}
constexpr std::size_t AnimationEntryOffset(int object, int animation) {
  return ObjectRecordOffset(object) + kObjectAnimations + kAnimationEntrySize * static_cast<std::size_t>(animation);
}

// Record offset of picture cell n (0..255).
constexpr std::size_t CellOffset(int cell) { return kOffsetGameCells + kGameCellSize * static_cast<std::size_t>(cell); }

// The name slots of object i and of its animation a.
constexpr TextSlot ObjectNameSlot(int object) {
  return {ObjectRecordOffset(object) + kObjectName, kObjectAnimations - kObjectName};
}
constexpr TextSlot AnimationNameSlot(int object, int animation) {
  return {AnimationEntryOffset(object, animation) + kAnimationName, kAnimationEntrySize - kAnimationName};
}

// A frame by its place: object 0..14, animation 0..3, frame 0..3.
struct FrameAddress {
  int object = 0;
  int animation = 0;
  int frame = 0;
  friend constexpr bool operator==(const FrameAddress&, const FrameAddress&) = default;
};

// ---- Object fields -----------------------------------------------------------
// Each takes an object 0..14 (animation 0..3, frame 0..3).

// True when the image is a whole Game record.
bool HasGameObjects(std::span<const std::uint8_t> image);

// True when the object is present with a size code of 3 or less.
bool IsObjectUsable(std::span<const std::uint8_t> image, int object);

// Side S of the object's square frames (16 (size code + 1)); 0 when the
// object is not usable.
int ObjectSide(std::span<const std::uint8_t> image, int object);

// Frames of the animation (its frame-count byte), 0 when the image is short.
int AnimationFrameCount(std::span<const std::uint8_t> image, int object, int animation);

// First picture cell of a frame (its start-cell byte), 0 when the image is short.
int FrameStartCell(std::span<const std::uint8_t> image, FrameAddress frame);

// The animation an object starts with: bits 4-5 of its start byte when bit 2
// of its flag byte is set, else 0.
int StartAnimation(std::span<const std::uint8_t> image, int object);

// UTF-8 names up to their first zero byte; empty for a short image.
std::string ObjectName(std::span<const std::uint8_t> image, int object);
std::string AnimationName(std::span<const std::uint8_t> image, int object, int animation);

}  // namespace ruv
