// Runs the editor's open checks on arbitrary files: whatever the verdict, the
// checks stay inside the image, and an accepted image is a full, sealed record.
#include <cstdlib>

#include "StreamCap.h"
#include "ruv/RecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes image(data, data + size);
  fuzz_support::CapRecordBody(image);
  const ruv::RecordCheckResult result = ruv::CheckRecord(image);
  if (result.verdict == ruv::RecordVerdict::Ok) {
    if (!ruv::IsKnownType(result.type) || image.size() < ruv::TypeSize(result.type)) std::abort();
    if (ruv::ReadU32(image, ruv::kOffsetStoredLength) != 0) std::abort();
    // A save without edits seals it again; the result must pass the checks.
    ruv::StampAndSealRecord(image, result.type);
    if (ruv::CheckRecord(image).verdict != ruv::RecordVerdict::Ok) std::abort();
  }
  return 0;
}
