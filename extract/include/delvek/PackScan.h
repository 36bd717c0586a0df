// Finding records inside a pack: the 16-byte pack header test, the record
// candidate test and extent, and the two scans (a plain pack read front to
// back, a decompressed image in memory). Nothing here prints or touches the
// file system; every record found goes to a RecordSink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "ruv/RecordFormat.h"

namespace delvek {

inline constexpr std::size_t kPackHeaderSize = 16;
inline constexpr std::size_t kChunkSize = 16;       // plain scan step unit
inline constexpr std::size_t kCandidateSize = 16;   // magic, stored length, signature
inline constexpr std::uint32_t kMinExtent = ruv::kHeaderSize;
inline constexpr std::uint32_t kMaxExtent = 65536;  // largest record (a Game)
inline constexpr std::uint8_t kCompressedPackType = 0x11;

// ---- Pack header ---------------------------------------------------------

enum class PackFormat {
  Plain,       // "RUVR" at 4, or "DSRU" at 0 with "VXKQ" at 12
  Compressed,  // not plain, byte 0 is 0x11: the whole file is one LZ stream
  Unknown,
};

// Decides the format from the first 16 bytes of a file. Fewer than 16 bytes
// give Unknown. The plain test wins over the compressed one.
PackFormat DetectFormat(std::span<const std::uint8_t> header);

// ---- Record candidates ---------------------------------------------------

// True when the first 16 bytes hold the format magic (bytes 0..3) and the
// signature "DSRUV_S\0" (bytes 8..15). Fewer than 16 bytes give false.
bool IsCandidate(std::span<const std::uint8_t> bytes);

// Number of bytes a candidate occupies, from its first 256 bytes: the stored
// length rounded up to a multiple of 4 when that is non-zero, else the type's
// size. Returns 0 (not a record to take) for a type code other than 0, 1, 2,
// for an extent outside kMinExtent..kMaxExtent, or for fewer than 256 bytes.
std::uint32_t RecordExtent(std::span<const std::uint8_t> header);

// ---- Where records go ----------------------------------------------------

enum class TakeResult {
  Written,     // stored whole
  CantCreate,  // its file could not be created; the compressed scan moves on by 4
  CantWrite,   // created, but writing or closing it failed
};

// Receives the records a scan finds, in pack order.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // offset: where the record starts (in the file for a plain pack, in the
  // decompressed image otherwise); record: its extent's bytes, valid only
  // during the call.
  virtual TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) = 0;
};

// ---- Scans ---------------------------------------------------------------

// Pulls up to n bytes of the pack into dst; returns how many arrived, 0 at
// the end of the input (or on a read error).
using PackReadFn = std::function<std::size_t(std::uint8_t* dst, std::size_t n)>;

enum class PlainScanEnd {
  EndOfPack,       // fewer than 16 bytes were left for the next chunk
  CutRecordHeader, // the pack ended inside a candidate's first 256 bytes
  CutRecordBody,   // the pack ended inside a record's extent; it was not taken
};

// Bytes the plain scan asks read for at a time: large enough that a 64 MiB
// pack takes a few dozen reads.
inline constexpr std::size_t kPlainReadBlock = std::size_t{1} << 20;

// Plain scan. read delivers the pack from offset 16 on (just behind its
// header). Reads in blocks of readBlock bytes (at least 1) and holds at most
// one block plus one record in memory; every record found is passed to sink.
// A record cut short by the end of the input is never passed on. The records
// found do not depend on readBlock; a small one lets tests and the fuzzer
// reach the refills without allocating a megabyte per pack.
PlainScanEnd ScanPlainPack(const PackReadFn& read, RecordSink& sink,
                           std::size_t readBlock = kPlainReadBlock);

// As above over a whole pack held in memory, header included (a pack shorter
// than 16 bytes holds no records).
PlainScanEnd ScanPlainPack(std::span<const std::uint8_t> pack, RecordSink& sink);

// Compressed scan over a decompressed image, from its offset 0. A candidate
// whose 256-byte header or whose extent reaches past the image's end is
// skipped. Never reads outside the image. Returns the number of records
// passed to sink.
std::size_t ScanImage(std::span<const std::uint8_t> image, RecordSink& sink);

}  // namespace delvek
