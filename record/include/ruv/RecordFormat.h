// Record file layout: field offsets, the type table, checksums, sealing and
// text slots. Every function works on a record image: the whole file as one
// byte array, offsets counted from its first byte, integers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruv {

using Bytes = std::vector<std::uint8_t>;

// ---- Header fields -------------------------------------------------------

inline constexpr std::size_t kHeaderSize = 256;

inline constexpr std::size_t kOffsetMagic = 0;          // u32 0x00110011
inline constexpr std::size_t kOffsetStoredLength = 4;   // u32, 0 = plain body
inline constexpr std::size_t kOffsetSignature = 8;      // "DSRUV_S\0"
inline constexpr std::size_t kOffsetHeaderSum = 16;     // u32
inline constexpr std::size_t kOffsetBodySum = 20;       // u32
inline constexpr std::size_t kOffsetType = 164;
inline constexpr std::size_t kOffsetBrandCode = 165;
inline constexpr std::size_t kOffsetStamp = 207;        // "rovi"
inline constexpr std::size_t kOffsetLock = 232;
inline constexpr std::size_t kOffsetCleared = 240;      // 16 bytes zeroed on save
inline constexpr std::size_t kClearedSize = 16;

inline constexpr std::uint32_t kFormatMagic = 0x00110011;
inline constexpr char kSignature[8] = {'D', 'S', 'R', 'U', 'V', '_', 'S', '\0'};
inline constexpr char kStamp[4] = {'r', 'o', 'v', 'i'};

// ---- Game body -----------------------------------------------------------

inline constexpr std::size_t kOffsetGameBackground = 0x100;    // 12288 bytes
inline constexpr std::size_t kGameBackgroundSize = 12288;
inline constexpr std::size_t kOffsetGameBackgroundBlank = 0x3101;
inline constexpr std::size_t kOffsetGameCells = 0x3104;        // 256 x 128 bytes
inline constexpr std::size_t kGameCellSize = 128;
inline constexpr std::size_t kGameCellCount = 256;
inline constexpr std::size_t kOffsetGameObjects = 0xB104;      // 15 x 136 bytes
inline constexpr std::size_t kGameObjectSize = 136;
inline constexpr std::size_t kGameObjectCount = 15;
inline constexpr std::size_t kOffsetGameLength = 0xE605;       // 0 Normal, 1 Long, 2 Boss

// ---- Manga body ----------------------------------------------------------

inline constexpr std::size_t kOffsetMangaPanels = 0x100;       // 4 x 3072 bytes
inline constexpr std::size_t kMangaPanelSize = 3072;
inline constexpr std::size_t kMangaPanelCount = 4;
inline constexpr std::size_t kOffsetMangaPanelFlags = 0x3100;  // 4 bytes

// ---- Type table ----------------------------------------------------------

inline constexpr int kTypeGame = 0;
inline constexpr int kTypeRecord = 1;
inline constexpr int kTypeManga = 2;

// True for the type codes 0, 1 and 2.
constexpr bool IsKnownType(int type) { return type >= 0 && type <= 2; }

// Record size in bytes of a known type (65536, 8192, 14336); 0 for any other.
std::uint32_t TypeSize(int type);

// "Game", "Record" or "Manga"; "" for any other code.
const char* TypeName(int type);

// A new image of size bytes (TypeSize(type) when 0), all zero but for the
// format magic, the signature and the type code: the start of every record
// the suite writes. Checksums are not set.
Bytes NewRecord(int type, std::size_t size = 0);

// ---- Little-endian fields ------------------------------------------------
// Callers check that offset + width lies inside the image.

std::uint32_t ReadU32(std::span<const std::uint8_t> image, std::size_t offset);
void WriteU32(std::span<std::uint8_t> image, std::size_t offset, std::uint32_t value);
std::int16_t ReadS16(std::span<const std::uint8_t> image, std::size_t offset);

// ---- Checksums and sealing -----------------------------------------------

// Sum of the bytes, each taken as 0..255, wrapping modulo 2^32.
std::uint32_t ByteSum(const std::uint8_t* data, std::size_t length);

// Header checksum: the first 256 bytes except 4..7 and 16..23.
// The image must hold at least 256 bytes.
std::uint32_t HeaderSum(std::span<const std::uint8_t> image);

// Body checksum: bytes 256 up to TypeSize(type). The image must hold at least
// TypeSize(type) bytes of a known type.
std::uint32_t BodySum(std::span<const std::uint8_t> image, int type);

// Stores HeaderSum at 16 and BodySum at 20. Same preconditions as BodySum.
void SealRecord(std::span<std::uint8_t> image, int type);

// True when bytes 207..210 read "rovi". The image must hold 256 bytes.
bool HasToolStamp(std::span<const std::uint8_t> image);

// The editor's save-time changes, then the checksums: "rovi" at 207..210,
// zeros at 240..255, HeaderSum, BodySum.
void StampAndSealRecord(std::span<std::uint8_t> image, int type);

// ---- Text slots ----------------------------------------------------------

struct TextSlot {
  std::size_t offset;
  std::size_t size;  // bytes including the terminator
};

inline constexpr TextSlot kSlotTitle{28, 25};
inline constexpr TextSlot kSlotBrandText{53, 19};
inline constexpr TextSlot kSlotAuthor{72, 19};
inline constexpr TextSlot kSlotComment{91, 73};
inline constexpr TextSlot kSlotMission{0xE5DD, 40};

// The slot's text up to its first zero byte, or the whole slot when it has
// none. The image must hold the slot.
std::string ReadText(std::span<const std::uint8_t> image, TextSlot slot);

// Longest prefix of utf8 that is at most maxBytes long and does not end in
// the middle of a UTF-8 sequence.
std::string_view CutUtf8(std::string_view utf8, std::size_t maxBytes);

// Writes utf8 and one zero byte at the slot's first byte; bytes after the
// zero keep their values. A text longer than size - 1 bytes is cut at a
// character boundary so the terminator stays inside the slot.
void WriteText(std::span<std::uint8_t> image, TextSlot slot, std::string_view utf8);

}  // namespace ruv
