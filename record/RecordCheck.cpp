/*
 * Decides whether an image is a usable record by testing signature, header length, type,
 * compressed body, full length, checksums and lock in that order, stopping at the first failure; a
 * compressed body is expanded into the image in place.
 */
#include "ruv/RecordCheck.h"

#include <cstring>

#include "ruv/Lz.h"

namespace ruv {

bool HasRecordSignature(std::span<const std::uint8_t> head) {
  if (head.size() < kRecordSignatureSize) return false;
  if (std::memcmp(head.data() + kOffsetSignature, kSignature, sizeof kSignature) != 0) return false;
  return ReadS16(head, kOffsetMagic) >= 16 && ReadS16(head, kOffsetMagic + 2) >= 16;
}

RecordCheckResult CheckRecord(Bytes& image) {
  RecordCheckResult result;
  auto fail = [&result](RecordVerdict v) {
    result.verdict = v;
    return result;
  };

  // Too short to hold the signature and the format magic, or either wrong:
  // not a record.
  if (!HasRecordSignature(image)) return fail(RecordVerdict::NotRuvFile);
  // Every later test reads inside the header, and no valid record is shorter.
  if (image.size() < kHeaderSize) return fail(RecordVerdict::BrokenSmall);

  const int type = image[kOffsetType];
  if (!IsKnownType(type)) return fail(RecordVerdict::NotSupportedType);
  result.type = type;

  if (const std::uint32_t stored = ReadU32(image, kOffsetStoredLength); stored != 0) {
    if (image.size() < stored) return fail(RecordVerdict::BrokenSmall);
    // The body is copied out first because expansion resizes and overwrites image, the buffer the
    // stream would otherwise be read from.
    const Bytes body(image.begin() + kHeaderSize, image.end());
    if (!LzDecompressRecordBody(body, image)) return fail(RecordVerdict::CantDecompress);
    // A zero stored length marks the image as expanded, so checking it again skips decompression.
    WriteU32(image, kOffsetStoredLength, 0);
  }

  // Length and sums are tested on the expanded image.
  if (image.size() < TypeSize(type)) return fail(RecordVerdict::BrokenSmall);
  if (HeaderSum(image) != ReadU32(image, kOffsetHeaderSum) ||
      BodySum(image, type) != ReadU32(image, kOffsetBodySum))
    return fail(RecordVerdict::BrokenCrc);
  if (image[kOffsetLock] != 0) return fail(RecordVerdict::Locked);

  result.verdict = RecordVerdict::Ok;
  return result;
}

}  // namespace ruv
