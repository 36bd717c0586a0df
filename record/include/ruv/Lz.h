// LZ decoder for compressed packs and compressed record bodies.
//
// A stream is a 4-byte header (type 0x10 plain or 0x11..0x1F extended, then
// the decompressed size n as 24 bits little-endian) and groups of one flag
// byte and up to eight items (bit clear: literal byte; bit set: back-reference).
// Every form shares one decoding core. The decoder never writes outside its
// n-byte output, never reads before it or past its input, and always ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "ruv/RecordFormat.h"

namespace ruv {

enum class LzStatus {
  Ok,
  ShortHeader,       // fewer than 4 header bytes
  BadType,           // high nibble of the type byte is not 1
  SizeTooLarge,      // declared size of 8 MiB or more
  TruncatedInput,    // input ended before n bytes were produced
  BadDisplacement,   // a back-reference reaches before the first output byte
  OutOfMemory,       // the output could not be allocated
};

// Short English description of a status, for diagnostics.
const char* LzStatusText(LzStatus status);

inline constexpr std::uint32_t kLzMaxSize = 0x800000;  // 8 MiB, exclusive

struct LzHeader {
  bool extended = false;  // type 0x11..0x1F
  std::uint32_t size = 0; // decompressed size n
};

// Parses the 4 header bytes. Ok, ShortHeader, BadType or SizeTooLarge.
LzStatus LzParseHeader(std::span<const std::uint8_t> input, LzHeader* header);

// Decodes a whole stream, header included, from memory into out, which is
// resized to n. On success *consumed (when given) is the number of input bytes
// read: decoding stops as soon as n bytes exist, mid-group if need be. A
// back-reference longer than what remains is cut at n. On failure out is left
// unchanged.
LzStatus LzDecompress(std::span<const std::uint8_t> input, Bytes& out,
                      std::size_t* consumed = nullptr);

// Decodes the stream that starts at the file's current position into a new
// buffer of n bytes. On success the file position lies just behind the last
// byte consumed; on failure out is unchanged.
LzStatus LzDecompressStream(std::FILE* file, Bytes& out);

// File form: true on success (out holds n bytes), false on any failure.
bool LzDecompressFile(std::FILE* file, Bytes& out);

// Record form: stream is a copy of the record's bytes from offset 256 to the
// end of the file. On success image is resized to 256 + n with its first 256
// bytes unchanged and the body decoded behind them. On failure image is as it
// was (its bytes from 256 are put back from stream). Returns false on any
// failure.
bool LzDecompressRecordBody(std::span<const std::uint8_t> stream, Bytes& image);

// As LzDecompressRecordBody, naming the cause of a failure.
LzStatus LzExpandRecordBody(std::span<const std::uint8_t> stream, Bytes& image);

}  // namespace ruv
