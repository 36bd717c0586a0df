// Holds the size an LZ stream declares to what a fuzz run can afford. A few
// bytes may declare megabytes, and the decoder would allocate, zero and fill
// them for each such input: the same code at a thousandth of the speed. The
// targets lower the declared size instead of skipping the input, so the rest
// of the stream is still decoded; the large sizes are unit tests.
#pragma once

#include <cstdint>
#include <span>

#include "ruv/Lz.h"
#include "ruv/RecordFormat.h"

namespace fuzz_support {

// When stream starts with a valid header declaring more than cap bytes,
// rewrites the declared size to cap (below 8 MiB). Anything else is left alone,
// so refused headers still reach the decoder as they are.
inline void CapDeclaredSize(std::span<std::uint8_t> stream, std::uint32_t cap) {
  ruv::LzHeader header;
  if (ruv::LzParseHeader(stream, &header) != ruv::LzStatus::Ok || header.size <= cap) return;
  stream[1] = static_cast<std::uint8_t>(cap);
  stream[2] = static_cast<std::uint8_t>(cap >> 8);
  stream[3] = static_cast<std::uint8_t>(cap >> 16);
}

// A record file whose body is stored compressed: no check or picture reads
// past the type's size, so a body that declares more is held to the type's
// body size. The outcome is the same; the megabytes behind it are never
// allocated. An unknown type is refused before expansion and keeps its stream.
inline void CapRecordBody(ruv::Bytes& image) {
  if (image.size() > ruv::kHeaderSize && ruv::ReadU32(image, ruv::kOffsetStoredLength) != 0 &&
      ruv::IsKnownType(image[ruv::kOffsetType]))
    CapDeclaredSize(std::span(image).subspan(ruv::kHeaderSize),
                    static_cast<std::uint32_t>(ruv::TypeSize(image[ruv::kOffsetType]) - ruv::kHeaderSize));
}

}  // namespace fuzz_support
