/*
 * Builds, reads and seals record images. A type table gives each kind's size and name,
 * little-endian helpers read and write fields at fixed offsets, and byte sums form the header and
 * body checksums. NewRecord writes the magic, the signature and the type code into a zeroed image.
 * StampAndSealRecord writes the stamp and clears 16 header bytes before SealRecord stores both
 * sums, so the checksums cover the final bytes. Text slots are read up to their first zero byte,
 * and written cut at a UTF-8 boundary with a terminator.
 */
#include "ruv/RecordFormat.h"

#include <algorithm>
#include <cstring>

namespace ruv {

std::uint32_t TypeSize(int type) {
  switch (type) {
    case kTypeGame: return 65536;
    case kTypeRecord: return 8192;
    case kTypeManga: return 14336;
    default: return 0;
  }
}

const char* TypeName(int type) {
  switch (type) {
    case kTypeGame: return "Game";
    case kTypeRecord: return "Record";
    case kTypeManga: return "Manga";
    default: return "";
  }
}

Bytes NewRecord(int type, std::size_t size) {
  // A size of 0 picks the type's size, so NewRecord(kTypeRecord) gives 8192 bytes, all zero but
  // the three fields written below.
  Bytes image(size ? size : TypeSize(type), 0);
  WriteU32(image, kOffsetMagic, kFormatMagic);
  std::memcpy(image.data() + kOffsetSignature, kSignature, sizeof kSignature);
  image[kOffsetType] = static_cast<std::uint8_t>(type);
  return image;
}

std::uint32_t ReadU32(std::span<const std::uint8_t> image, std::size_t offset) {
  // The byte at offset is the least significant, so bytes 01 02 03 04 read as 0x04030201.
  return std::uint32_t{image[offset]} | std::uint32_t{image[offset + 1]} << 8 |
         std::uint32_t{image[offset + 2]} << 16 | std::uint32_t{image[offset + 3]} << 24;
}

void WriteU32(std::span<std::uint8_t> image, std::size_t offset, std::uint32_t value) {
  image[offset] = static_cast<std::uint8_t>(value);
  image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  image[offset + 2] = static_cast<std::uint8_t>(value >> 16);
  image[offset + 3] = static_cast<std::uint8_t>(value >> 24);
}

std::int16_t ReadS16(std::span<const std::uint8_t> image, std::size_t offset) {
  // The two bytes make 0..65535, and the cast turns values from 0x8000 up negative: FF FF reads as
  // -1.
  return static_cast<std::int16_t>(image[offset] | image[offset + 1] << 8);
}

std::uint32_t ByteSum(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  // The uint32 sum wraps modulo 2^32 on overflow.
  for (std::size_t i = 0; i < length; ++i) sum += data[i];
  return sum;
}

std::uint32_t HeaderSum(std::span<const std::uint8_t> image) {
  const std::uint8_t* p = image.data();
  // All 256 header bytes are summed, then the stored length (4..7) and both checksum fields
  // (16..23) are subtracted out, so storing the checksums never changes HeaderSum; the subtraction
  // wraps just as the sum did, so the result stays exact modulo 2^32.
  return ByteSum(p, kHeaderSize) - ByteSum(p + kOffsetStoredLength, 4) -
         ByteSum(p + kOffsetHeaderSum, 8);
}

std::uint32_t BodySum(std::span<const std::uint8_t> image, int type) {
  // For a Manga this sums 14336 - 256 = 14080 bytes.
  return ByteSum(image.data() + kHeaderSize, TypeSize(type) - kHeaderSize);
}

void SealRecord(std::span<std::uint8_t> image, int type) {
  // Neither sum covers the other's field (HeaderSum skips 16..23, BodySum starts at 256), so the
  // two writes give the same result in either order.
  WriteU32(image, kOffsetHeaderSum, HeaderSum(image));
  WriteU32(image, kOffsetBodySum, BodySum(image, type));
}

bool HasToolStamp(std::span<const std::uint8_t> image) {
  return std::memcmp(image.data() + kOffsetStamp, kStamp, sizeof kStamp) == 0;
}

void StampAndSealRecord(std::span<std::uint8_t> image, int type) {
  std::memcpy(image.data() + kOffsetStamp, kStamp, sizeof kStamp);
  // The stamp and the cleared bytes are written before sealing, so the header checksum includes
  // them.
  std::fill_n(image.data() + kOffsetCleared, kClearedSize, std::uint8_t{0});
  SealRecord(image, type);
}

std::string ReadText(std::span<const std::uint8_t> image, TextSlot slot) {
  const auto* begin = image.data() + slot.offset;
  // When the slot holds no zero, find returns the slot's end and the whole slot becomes the text.
  const auto* end = std::find(begin, begin + slot.size, std::uint8_t{0});
  return std::string(begin, end);
}

std::string_view CutUtf8(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  std::size_t cut = maxBytes;
  // Step back over continuation bytes so the cut lands before a lead byte.
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  // Example: "aé" (61 C3 A9) with maxBytes 2; byte 2 (A9) is a continuation, so cut steps back to
  // 1, where C3 is a lead byte, and "a" is returned.
  return utf8.substr(0, cut);
}

void WriteText(std::span<std::uint8_t> image, TextSlot slot, std::string_view utf8) {
  // One byte is kept for the terminator: the 25-byte title slot holds at most 24 bytes of text.
  const std::string_view text = CutUtf8(utf8, slot.size - 1);
  std::memcpy(image.data() + slot.offset, text.data(), text.size());
  image[slot.offset + text.size()] = 0;
}

}  // namespace ruv
