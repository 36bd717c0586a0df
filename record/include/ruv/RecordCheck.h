// The checks a record file passes before the editor shows it, in the order
// the editor reports them, with the expansion of a compressed body.
#pragma once

#include <cstddef>
#include <span>

#include "ruv/RecordFormat.h"

namespace ruv {

enum class RecordVerdict {
  Ok,
  NotRuvFile,        // signature or format magic wrong, or under 16 bytes
  NotSupportedType,  // type code above 2
  BrokenSmall,       // shorter than the stored length, the header or the type's size
  CantDecompress,    // the compressed body does not decode
  BrokenCrc,         // header or body checksum differs
  Locked,            // lock flag set
};

struct RecordCheckResult {
  RecordVerdict verdict = RecordVerdict::NotRuvFile;
  int type = -1;  // type code once the type test has passed, else -1
};

// Tests the whole file held in image: signature, format magic, type, then
// (stored length non-zero) expands the body in place and clears the stored
// length, then size, header checksum, body checksum, lock flag. The first
// failing test names the verdict. Never reads past the end of image. The
// image may have been replaced by its expanded form even when a later test
// fails.
RecordCheckResult CheckRecord(Bytes& image);

// How many bytes of a file's start tell whether it is a record.
inline constexpr std::size_t kRecordSignatureSize = kOffsetSignature + sizeof kSignature;

// True when head (the start of a file, any length) holds the signature and
// the format magic that CheckRecord tests first: the file is a record, sound
// or not, whatever its name. False for a head shorter than
// kRecordSignatureSize.
bool HasRecordSignature(std::span<const std::uint8_t> head);

}  // namespace ruv
