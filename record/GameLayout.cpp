/*
 * Reads an object's fields from a Game image: each function first requires the image to be at
 * least the Game type's size, returning 0 or an empty name otherwise, and only then indexes by
 * layout offsets. The object, animation and frame numbers are not checked here, so callers keep
 * them in range.
 */
#include "ruv/GameLayout.h"

namespace ruv {

bool HasGameObjects(std::span<const std::uint8_t> image) { return image.size() >= TypeSize(kTypeGame); }

bool IsObjectUsable(std::span<const std::uint8_t> image, int object) {
  if (!HasGameObjects(image)) return false;
  const std::size_t at = ObjectRecordOffset(object);
  return image[at + kObjectPresence] != 0 && image[at + kObjectSizeCode] <= kMaxSizeCode;
}

int ObjectSide(std::span<const std::uint8_t> image, int object) {
  // Size code c gives c + 1 cells a side, so code 3 gives four cells of kCellSide; an absent
  // object or a code above kMaxSizeCode gives 0.
  if (!IsObjectUsable(image, object)) return 0;
  return kCellSide * (image[ObjectRecordOffset(object) + kObjectSizeCode] + 1);
}

int AnimationFrameCount(std::span<const std::uint8_t> image, int object, int animation) {
  if (!HasGameObjects(image)) return 0;
  // The count is read whether or not the object is present.
  return image[AnimationEntryOffset(object, animation) + kAnimationFrameCount];
}

int FrameStartCell(std::span<const std::uint8_t> image, FrameAddress frame) {
  if (!HasGameObjects(image)) return 0;
  return image[AnimationEntryOffset(frame.object, frame.animation) + kAnimationStartCells +
               static_cast<std::size_t>(frame.frame)];
}

int StartAnimation(std::span<const std::uint8_t> image, int object) {
  if (!HasGameObjects(image)) return 0;
  const std::size_t stride = kStartStride * static_cast<std::size_t>(object);
  // Each object's flag and number bytes sit kStartStride bytes after the previous object's; with
  // the flag bit clear the start animation is 0.
  if ((image[kOffsetStartFlag + stride] & kStartFlagBit) == 0) return 0;
  return (image[kOffsetStartNumber + stride] >> kStartNumberShift) & kStartNumberMask;
}

std::string ObjectName(std::span<const std::uint8_t> image, int object) {
  if (!HasGameObjects(image)) return {};
  return ReadText(image, ObjectNameSlot(object));
}

std::string AnimationName(std::span<const std::uint8_t> image, int object, int animation) {
  if (!HasGameObjects(image)) return {};
  return ReadText(image, AnimationNameSlot(object, animation));
}

}  // namespace ruv
