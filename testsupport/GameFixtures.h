// Game records with objects, animations and frames set up in code, for the
// tests and benchmarks that need a Game with something in it. Each helper
// writes only the bytes it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ruv/GameLayout.h"
#include "ruv/RecordFormat.h"

namespace testing_support {

// Gives object 0..14 a size code (0..3: side 16, 32, 48, 64) and a presence
// byte (non-zero: it exists); its name is left as it is.
inline void SetObjectShape(ruv::Bytes& image, int object, int sizeCode, int presence = 1) {
  const std::size_t at = ruv::ObjectRecordOffset(object);
  image[at + ruv::kObjectSizeCode] = static_cast<std::uint8_t>(sizeCode);
  image[at + ruv::kObjectPresence] = static_cast<std::uint8_t>(presence);
}

// Makes object i present with a size code and a name.
inline void SetObject(ruv::Bytes& image, int object, int sizeCode, const char* name = "", int presence = 1) {
  SetObjectShape(image, object, sizeCode, presence);
  ruv::WriteText(image, ruv::ObjectNameSlot(object), name);
}

// Sets the frame count of animation a of object i; its start cells and name
// are left as they are.
inline void SetFrameCount(ruv::Bytes& image, int object, int animation, int frameCount) {
  image[ruv::AnimationEntryOffset(object, animation) + ruv::kAnimationFrameCount] =
      static_cast<std::uint8_t>(frameCount);
}

// Sets the start cell of frame f of animation a of object i.
inline void SetStartCell(ruv::Bytes& image, int object, int animation, int frame, int cell) {
  image[ruv::AnimationEntryOffset(object, animation) + ruv::kAnimationStartCells + static_cast<std::size_t>(frame)] =
      static_cast<std::uint8_t>(cell);
}

// Gives animation a of object i its frames (start cells) and a name.
inline void SetAnimation(ruv::Bytes& image, int object, int animation, const std::vector<int>& startCells,
                         const char* name = "") {
  SetFrameCount(image, object, animation, static_cast<int>(startCells.size()));
  for (std::size_t f = 0; f < startCells.size(); ++f) SetStartCell(image, object, animation, static_cast<int>(f), startCells[f]);
  ruv::WriteText(image, ruv::AnimationNameSlot(object, animation), name);
}

// Start-animation bit fields of object i.
inline void SetStartBytes(ruv::Bytes& image, int object, std::uint8_t flagByte, std::uint8_t numberByte) {
  image[ruv::kOffsetStartFlag + ruv::kStartStride * static_cast<std::size_t>(object)] = flagByte;
  image[ruv::kOffsetStartNumber + ruv::kStartStride * static_cast<std::size_t>(object)] = numberByte;
}

}  // namespace testing_support
