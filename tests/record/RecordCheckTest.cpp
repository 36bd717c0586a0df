/*
 * Checks CheckRecord's verdicts on images built from MakeValidRecord and changed by Prefix (cut
 * short), With (one byte set, with or without resealing) or Compress. The table's pairs show the
 * order of the checks: signature, then type, size, checksums and only then the lock. Other tests
 * check HasRecordSignature's length and magic rules and show that CheckRecord expands a compressed
 * body in place and clears its stored length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestRecords.h"
#include "ruv/Lz.h"
#include "ruv/RecordCheck.h"

using ruv::RecordVerdict;
using testing_support::LiteralStream;
using testing_support::MakeValidRecord;

namespace {

ruv::Bytes Compress(const ruv::Bytes& plain, bool padTo4 = false) {
  return testing_support::CompressedRecord(plain, padTo4);
}

struct Case {
  const char* name;
  std::function<ruv::Bytes()> make;
  RecordVerdict verdict;
};

ruv::Bytes Game() { return MakeValidRecord(ruv::kTypeGame); }

ruv::Bytes Prefix(ruv::Bytes image, std::size_t n) {
  image.resize(n);
  return image;
}

// Reseals only when the image still has a 256-byte header, a type byte at 164 of 0 to 2, and room
// for that type's size, so a changed type or a cut image keeps its old sums; reseal=false keeps
// them on purpose, so the check meets a checksum mismatch rather than the new field value.
ruv::Bytes With(ruv::Bytes image, std::size_t offset, std::uint8_t value, bool reseal = true) {
  image[offset] = value;
  if (reseal && image.size() >= 256 && image[164] <= 2 && image.size() >= ruv::TypeSize(image[164]))
    ruv::SealRecord(image, image[164]);
  return image;
}

// Pairs such as "bad signature beats bad type" and "locked with bad checksum" (BrokenCrc, not
// Locked) fix the order of the checks. A magic half of 15 or 0x8000 is refused, while 16 passes;
// 15 bytes are NotRuvFile, but 200 bytes with a good signature are BrokenSmall.
const Case kCases[] = {
    {"valid game", [] { return Game(); }, RecordVerdict::Ok},
    {"valid record", [] { return MakeValidRecord(1); }, RecordVerdict::Ok},
    {"valid manga", [] { return MakeValidRecord(2); }, RecordVerdict::Ok},
    {"longer record file", [] { return MakeValidRecord(1, 8200); }, RecordVerdict::Ok},
    {"empty file", [] { return ruv::Bytes{}; }, RecordVerdict::NotRuvFile},
    {"15 bytes", [] { return Prefix(Game(), 15); }, RecordVerdict::NotRuvFile},
    {"header cut at 200", [] { return Prefix(Game(), 200); },
     RecordVerdict::BrokenSmall},
    {"signature byte 15 not zero", [] { return With(Game(), 15, 'X'); }, RecordVerdict::NotRuvFile},
    {"signature letter", [] { return With(Game(), 8, 'd'); }, RecordVerdict::NotRuvFile},
    {"magic low half 15", [] { return With(With(Game(), 0, 15), 1, 0); }, RecordVerdict::NotRuvFile},
    {"magic high half 15", [] { return With(With(Game(), 2, 15), 3, 0); }, RecordVerdict::NotRuvFile},
    {"magic half 0x8000", [] { return With(With(Game(), 2, 0), 3, 0x80); }, RecordVerdict::NotRuvFile},
    {"magic halves 16", [] { return With(With(Game(), 0, 16), 2, 16); }, RecordVerdict::Ok},
    {"type 3", [] { return With(Game(), 164, 3); }, RecordVerdict::NotSupportedType},
    {"bad signature beats bad type", [] { return With(With(Game(), 164, 3), 9, 'x'); },
     RecordVerdict::NotRuvFile},
    {"game one byte short", [] { return Prefix(Game(), 65535); },
     RecordVerdict::BrokenSmall},
    {"manga declared in record-sized file",
     [] { return With(MakeValidRecord(1), 164, 2, false); }, RecordVerdict::BrokenSmall},
    {"header checksum", [] { return With(Game(), 40, 1, false); }, RecordVerdict::BrokenCrc},
    {"body checksum", [] { return With(Game(), 65535, 1, false); }, RecordVerdict::BrokenCrc},
    {"stored length ignored by header sum",
     [] { return Compress(Game()); }, RecordVerdict::Ok},
    {"locked", [] { return With(Game(), 232, 1); }, RecordVerdict::Locked},
    {"locked with bad checksum", [] { return With(With(Game(), 232, 1), 300, 7, false); },
     RecordVerdict::BrokenCrc},
    {"compressed padded to 4", [] { return Compress(MakeValidRecord(2), true); }, RecordVerdict::Ok},
    {"stored length above file length",
     [] {
       ruv::Bytes b = Compress(MakeValidRecord(1));
       // The stored length at offset 4 claims one byte more than the file holds.
       ruv::WriteU32(b, 4, static_cast<std::uint32_t>(b.size() + 1));
       return b;
     },
     RecordVerdict::BrokenSmall},
    {"compressed bad stream type",
     [] { return With(Compress(MakeValidRecord(1)), 256, 0x20, false); }, RecordVerdict::CantDecompress},
    {"compressed stream cut short",
     [] {
       ruv::Bytes b = Compress(MakeValidRecord(1));
       b.resize(b.size() - 10);
       // The stored length is fixed to the cut size, so only decompression can fail.
       ruv::WriteU32(b, 4, static_cast<std::uint32_t>(b.size()));
       return b;
     },
     RecordVerdict::CantDecompress},
    {"compressed body too small for type",
     [] {
       ruv::Bytes b = MakeValidRecord(1);
       // A 4000-byte record expands without error but is under Record's type size, so the size
       // check fails after decompression.
       b.resize(4000);
       return Compress(b);
     },
     RecordVerdict::BrokenSmall},
    {"compressed with bad body checksum",
     [] {
       ruv::Bytes plain = MakeValidRecord(1);
       // Changed after MakeValidRecord sealed it, so the expanded body's sum no longer matches.
       plain[1000] = 1;
       return Compress(plain);
     },
     RecordVerdict::BrokenCrc},
};

TEST(HasRecordSignature, TellsARecordByItsFirstBytes) {
  const ruv::Bytes record = MakeValidRecord(ruv::kTypeManga);
  // head(n) returns the record's first n bytes.
  const auto head = [&record](std::size_t n) { return ruv::Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(n)); };
  EXPECT_TRUE(ruv::HasRecordSignature(record));
  EXPECT_TRUE(ruv::HasRecordSignature(head(ruv::kRecordSignatureSize)));
  EXPECT_FALSE(ruv::HasRecordSignature(head(ruv::kRecordSignatureSize - 1)));
  ruv::Bytes signature = head(16);
  signature[9] = 'x';
  EXPECT_FALSE(ruv::HasRecordSignature(signature));
  ruv::Bytes magic = head(16);
  magic[0] = 0x0F;  // the first half of the magic under 16
  EXPECT_FALSE(ruv::HasRecordSignature(magic));
  EXPECT_FALSE(ruv::HasRecordSignature({}));
}

TEST(CheckRecord, VerdictsInOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = c.make();
    EXPECT_EQ(ruv::CheckRecord(image).verdict, c.verdict);
  }
}

TEST(CheckRecord, ExpandsCompressedBodyAndClearsStoredLength) {
  ruv::Bytes plain = MakeValidRecord(ruv::kTypeRecord);
  plain[5000] = 0x42;
  ruv::SealRecord(plain, ruv::kTypeRecord);
  // The image is sealed before compression and expected back with only its stored length zeroed,
  // so the sums still hold after expansion, which works because the header sum skips the
  // stored-length field.
  ruv::Bytes image = Compress(plain, true);
  const auto result = ruv::CheckRecord(image);
  ASSERT_EQ(result.verdict, RecordVerdict::Ok);
  EXPECT_EQ(result.type, ruv::kTypeRecord);
  EXPECT_EQ(ruv::ReadU32(image, ruv::kOffsetStoredLength), 0u);
  ruv::Bytes expected = plain;
  ruv::WriteU32(expected, ruv::kOffsetStoredLength, 0);
  EXPECT_EQ(image, expected);
}

TEST(CheckRecord, KeepsBytesPastTypeSize) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeRecord, 8200);
  image[8199] = 0x99;
  const ruv::Bytes before = image;
  // A file longer than its type's size passes unchanged: CheckRecord does not cut it to 8192
  // bytes.
  EXPECT_EQ(ruv::CheckRecord(image).verdict, RecordVerdict::Ok);
  EXPECT_EQ(image, before);
}

}  // namespace
