// The extractor's library in memory: header test, candidate extent, the two
// scans, the numbered-file sink, input choice and the format dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PackFixtures.h"
#include "TestRecords.h"
#include "delvek/Extract.h"
#include "delvek/PackScan.h"

namespace {

using namespace pack_fixtures;
using delvek::PackFormat;
using delvek::PlainScanEnd;
using delvek::TakeResult;
using testing_support::LiteralStream;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Where a record was found and how long it was.
using Extent = std::pair<std::size_t, std::size_t>;

// Keeps every record it is given; reports CantCreate for the take numbers
// (1-based) listed in failCreate.
class MemorySink : public delvek::RecordSink {
 public:
  // Records where one take started and what it held.
  struct Taken {
    std::uint64_t offset;
    // A copy of the bytes that outlives the Take call.
    Bytes bytes;
  };
  std::vector<Taken> taken;
  // A take is failed when its number is in this set. Because taken.size() is checked right after
  // the push, it equals the 1-based number of the current take.
  std::set<std::size_t> failCreate;

  TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) override {
    taken.push_back({offset, Bytes(record.begin(), record.end())});
    return failCreate.count(taken.size()) ? TakeResult::CantCreate : TakeResult::Written;
  }
};

// Checks that sink holds exactly the expected extents of source, byte for byte.
void ExpectTaken(const MemorySink& sink, const Bytes& source, const std::vector<Extent>& expected) {
  // ASSERT stops the check before the loop below indexes past the end of a shorter list.
  ASSERT_EQ(sink.taken.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(sink.taken[i].offset, expected[i].first);
    ASSERT_EQ(sink.taken[i].bytes.size(), expected[i].second);
    EXPECT_TRUE(sink.taken[i].bytes == Slice(source, expected[i].first, expected[i].second));
  }
}

// Built once and reused by every case, so each case compares against the same bytes.
const Bytes& Rec1() {
  static const Bytes r = TaggedRecord(ruv::kTypeRecord, 1);
  return r;
}
const Bytes& Rec2() {
  static const Bytes r = TaggedRecord(ruv::kTypeRecord, 2);
  return r;
}

// A Record-type record whose body holds, at body offset 512, a complete
// small record: a scan that honours the extent must not find it.
Bytes RecordHidingCandidate() {
  // The nested StoredRecord(300) rounds to 300 bytes, at least the 256-byte minimum. It has the
  // magic and signature, so it is a valid candidate on its own.
  Bytes r = TaggedRecord(ruv::kTypeRecord, 3);
  Overlay(r, 512, StoredRecord(300, 4));
  return r;
}

// ---- Pack header ---------------------------------------------------------

TEST(DetectFormat, DecidesFromTheFirstSixteenBytes) {
  struct Case {
    const char* name;
    Bytes header;
    PackFormat expected;
  };
  // Each variant breaks exactly one condition. They cover the last byte of the form B product
  // code, its first byte, byte 0 of form A set to 0x11, and bytes 0x10 and 0x12 in place of 0x11.
  // They also cover a header of only 15 bytes and a lower-case letter in form A.
  Bytes formBNoProduct = PackHeaderB();
  formBNoProduct[15] = 'X';
  Bytes formBOnlyProduct = PackHeaderB();
  formBOnlyProduct[0] = 'X';
  Bytes compressedButFormA = PackHeaderA();
  compressedButFormA[0] = 0x11;
  Bytes compressed = Filler(16, 0);
  compressed[0] = 0x11;
  Bytes plainLzType = compressed;
  plainLzType[0] = 0x10;
  Bytes otherExtendedType = compressed;
  otherExtendedType[0] = 0x12;
  Bytes formAShort = PackHeaderA();
  formAShort.pop_back();
  Bytes formALowercase = PackHeaderA();
  formALowercase[7] = 'r';

  // FormAWinsOverCompressed shows that form A is checked before the compressed type byte, even
  // when byte 0 is 0x11.
  const Case cases[] = {
      {"FormA", PackHeaderA(), PackFormat::Plain},
      {"FormB", PackHeaderB(), PackFormat::Plain},
      {"FormBWithoutProductCode", formBNoProduct, PackFormat::Unknown},
      {"FormBWithoutLeadingText", formBOnlyProduct, PackFormat::Unknown},
      {"FormAWinsOverCompressed", compressedButFormA, PackFormat::Plain},
      {"Compressed", compressed, PackFormat::Compressed},
      {"PlainLzTypeIsNotTried", plainLzType, PackFormat::Unknown},
      {"OtherExtendedTypeIsNotTried", otherExtendedType, PackFormat::Unknown},
      {"FifteenBytes", formAShort, PackFormat::Unknown},
      {"FormAIsCaseSensitive", formALowercase, PackFormat::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delvek::DetectFormat(c.header), c.expected);
  }
}

// ---- Record candidates ---------------------------------------------------

TEST(IsCandidate, NeedsMagicAndWholeSignature) {
  struct Case {
    const char* name;
    // kNone means no byte is changed.
    std::size_t offset;  // byte changed, or kNone
    std::uint8_t value;
    std::size_t length;
    bool expected;
  };
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // Bytes 0 and 3 fall inside the magic, and bytes 8 and 15 inside the signature. Byte 5 lies in
  // the stored length and does not affect the test.
  const Case cases[] = {
      {"Valid", kNone, 0, 16, true},
      {"MagicLowByte", 0, 0x12, 16, false},
      {"MagicHighByte", 3, 0x01, 16, false},
      {"StoredLengthIgnored", 5, 0xFF, 16, true},
      {"SignatureFirstByte", 8, 'd', 16, false},
      {"SignatureTerminator", 15, 'X', 16, false},
      {"FifteenBytes", kNone, 0, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes h = CandidateHeader(ruv::kTypeRecord, 0);
    if (c.offset != kNone) h[c.offset] = c.value;
    // Only the first length bytes are passed, so a 15-byte span must be rejected before any byte
    // is read.
    EXPECT_EQ(delvek::IsCandidate(std::span<const std::uint8_t>(h).first(c.length)), c.expected);
  }
}

TEST(RecordExtent, FollowsTypeOrRoundedStoredLength) {
  struct Case {
    const char* name;
    int type;
    std::uint32_t stored;
    std::uint32_t expected;
  };
  // Any type code other than the three known ones gives 0, even with a stored length. A non-zero
  // stored length overrides the type size after rounding up to a multiple of 4. The result must
  // then lie in [256, 65536]. For example, 253 rounds to 256 and is kept, while 252 stays 252 and
  // is rejected. 65537 rounds to 65540, which is too large. 0xFFFFFFFD would wrap past 32 bits
  // when rounded and must still give 0.
  const Case cases[] = {
      {"GameWhole", ruv::kTypeGame, 0, 65536},
      {"RecordWhole", ruv::kTypeRecord, 0, 8192},
      {"MangaWhole", ruv::kTypeManga, 0, 14336},
      {"TypeThree", 3, 0, 0},
      {"TypeFF", 0xFF, 0, 0},
      {"TypeThreeWithStoredLength", 3, 5000, 0},
      {"Stored5001", ruv::kTypeRecord, 5001, 5004},
      {"Stored5004", ruv::kTypeRecord, 5004, 5004},
      {"StoredOverridesGameSize", ruv::kTypeGame, 1000, 1000},
      {"StoredRoundsToMinimum", ruv::kTypeManga, 253, 256},
      {"StoredBelowMinimum", ruv::kTypeManga, 252, 0},
      {"StoredOne", ruv::kTypeManga, 1, 0},
      {"StoredRoundsToMaximum", ruv::kTypeRecord, 65533, 65536},
      {"StoredMaximum", ruv::kTypeRecord, 65536, 65536},
      {"StoredAboveMaximum", ruv::kTypeRecord, 65537, 0},
      {"StoredWouldWrapTo0", ruv::kTypeRecord, 0xFFFFFFFD, 0},
      {"StoredAllOnes", ruv::kTypeRecord, 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delvek::RecordExtent(CandidateHeader(c.type, c.stored)), c.expected);
  }
}

TEST(RecordExtent, NeedsAWholeHeader) {
  const Bytes h = CandidateHeader(ruv::kTypeRecord, 0);
  // The header is 256 bytes, so 255 bytes give no extent even for a valid Record header.
  EXPECT_EQ(delvek::RecordExtent(std::span<const std::uint8_t>(h).first(255)), 0u);
}

// ---- Plain scan ----------------------------------------------------------

struct PlainCase {
  const char* name;
  Bytes pack;
  std::vector<Extent> records;
  // How the scan stopped: at the end of the input, inside the header of the last candidate, or
  // inside its body.
  PlainScanEnd end;
  friend void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<PlainCase> PlainCases() {
  const Bytes& r1 = Rec1();
  const Bytes& r2 = Rec2();
  const Bytes game = TaggedRecord(ruv::kTypeGame, 5);
  const Bytes manga = TaggedRecord(ruv::kTypeManga, 6);
  const Bytes stored = StoredRecord(5001, 7);
  // The magic without a signature, alone and twice, must be passed over without hiding the real
  // record at 32.
  Bytes magicOnly = Filler(16);
  ruv::WriteU32(magicOnly, 0, ruv::kFormatMagic);
  Bytes twoMagics = Filler(8);
  ruv::WriteU32(twoMagics, 0, ruv::kFormatMagic);
  ruv::WriteU32(twoMagics, 4, 0);
  Bytes magicMagic = Concat({twoMagics, twoMagics});  // magic in words 0 and 2
  const auto hdrA = PackHeaderA();
  // The scan works in 16-byte chunks after the header and checks each of the four words. Filler of
  // 4, 8, 12 or 20 bytes puts r1 in word 1, 2 or 3, or in the following chunk at 36. Back-to-back
  // records land at 16, 16 + 8192 = 8208 and 8208 + 14336 = 22544. ExtentBoundaries places 256
  // bytes at 16, then 65536 bytes at 272. A rejected candidate resumes the scan 4 bytes on, so r1
  // is found at 32. A valid candidate instead covers r1 and yields one record.
  return {
      {"HeaderOnly", hdrA, {}, PlainScanEnd::EndOfPack},
      {"RecordAt16", Concat({hdrA, r1}), {{16, 8192}}, PlainScanEnd::EndOfPack},
      {"FormBRecordAt16", Concat({PackHeaderB(), r1}), {{16, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicInSecondWord", Concat({hdrA, Filler(4), r1}), {{20, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicInThirdWord", Concat({hdrA, Filler(8), r1}), {{24, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicInFourthWord", Concat({hdrA, Filler(12), r1}), {{28, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicInNextChunk", Concat({hdrA, Filler(20), r1}), {{36, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicWithoutSignature", Concat({hdrA, magicOnly, r1}), {{32, 8192}}, PlainScanEnd::EndOfPack},
      {"MagicTwiceWithoutSignature", Concat({hdrA, magicMagic, r1}), {{32, 8192}},
       PlainScanEnd::EndOfPack},
      {"BackToBack", Concat({hdrA, r1, manga, r2}), {{16, 8192}, {8208, 14336}, {22544, 8192}},
       PlainScanEnd::EndOfPack},
      {"GameStoredWhole", Concat({hdrA, game}), {{16, 65536}}, PlainScanEnd::EndOfPack},
      {"StoredLength5001", Concat({hdrA, stored, r1}), {{16, 5004}, {5020, 8192}},
       PlainScanEnd::EndOfPack},
      {"ExtentBoundaries", Concat({hdrA, StoredRecord(253, 8), StoredRecord(65533, 9)}),
       {{16, 256}, {272, 65536}}, PlainScanEnd::EndOfPack},
      {"ContinuesBehindTheRecord", Concat({hdrA, RecordHidingCandidate(), r2}),
       {{16, 8192}, {8208, 8192}}, PlainScanEnd::EndOfPack},
      {"BadTypeResumesFourOn", Concat({hdrA, CandidateWithRecordAt16(3, 0, r1)}), {{32, 8192}},
       PlainScanEnd::EndOfPack},
      {"ExtentBelowMinimumSkipped", Concat({hdrA, CandidateWithRecordAt16(1, 100, r1)}),
       {{32, 8192}}, PlainScanEnd::EndOfPack},
      {"ExtentAboveMaximumSkipped", Concat({hdrA, CandidateWithRecordAt16(1, 65537, r1)}),
       {{32, 8192}}, PlainScanEnd::EndOfPack},
      {"HugeStoredLengthSkipped", Concat({hdrA, CandidateWithRecordAt16(1, 0xFFFFFFFF, r1)}),
       {{32, 8192}}, PlainScanEnd::EndOfPack},
      {"GoodCandidateCoversNested", Concat({hdrA, CandidateWithRecordAt16(1, 0, r1)}),
       {{16, 8192}}, PlainScanEnd::EndOfPack},
      {"EndsInsideChunk", Concat({hdrA, r1, Filler(10)}), {{16, 8192}}, PlainScanEnd::EndOfPack},
      {"EndsInsideHeader", Concat({hdrA, r1, Slice(r2, 0, 100)}), {{16, 8192}},
       PlainScanEnd::CutRecordHeader},
      {"EndsInsideBody", Concat({hdrA, r1, Slice(r2, 0, 8191)}), {{16, 8192}},
       PlainScanEnd::CutRecordBody},
      {"EndsInsideGameBody", Concat({hdrA, Slice(game, 0, 65535)}), {},
       PlainScanEnd::CutRecordBody},
      {"ShorterThanHeader", Slice(hdrA, 0, 10), {}, PlainScanEnd::EndOfPack},
  };
}

class PlainScan : public testing::TestWithParam<PlainCase> {};

// Every case is read through readers that deliver 1, 3, 16, 4096 bytes or as
// much as asked at a time, into read blocks of 1 byte, 7 bytes, 4 KiB or the
// program's own size: the result may not depend on how the input arrives.
TEST_P(PlainScan, FindsExactlyTheWholeRecords) {
  // The result must not depend on how the input is delivered, so every combination of read block
  // and read step must give the same records and end.
  const PlainCase& c = GetParam();
  for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, delvek::kPlainReadBlock}) {
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{4096},
                             std::numeric_limits<std::size_t>::max()}) {
      SCOPED_TRACE("read block " + std::to_string(block) + ", read step " + std::to_string(step));
      // The reader starts just behind the pack header, or at the end of the input if the pack is
      // shorter. This matches a caller that has already consumed the header.
      std::size_t pos = std::min(c.pack.size(), delvek::kPackHeaderSize);
      const delvek::PackReadFn read = [&](std::uint8_t* dst, std::size_t n) {
        // The call never returns more than the caller asked for, the step allows, or the input has
        // left. At the end of the input it returns 0.
        n = std::min({n, step, c.pack.size() - pos});
        std::copy_n(c.pack.data() + pos, n, dst);
        pos += n;
        return n;
      };
      MemorySink sink;
      EXPECT_EQ(delvek::ScanPlainPack(read, sink, block), c.end);
      ExpectTaken(sink, c.pack, c.records);
    }
  }
  MemorySink whole;
  // The span overload reads the header itself and must agree with the reader path.
  EXPECT_EQ(delvek::ScanPlainPack(std::span<const std::uint8_t>(c.pack), whole), c.end);
  ExpectTaken(whole, c.pack, c.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainScan, testing::ValuesIn(PlainCases()),
                         [](const testing::TestParamInfo<PlainCase>& info) { return info.param.name; });

// The scan pulls its input in large blocks, not chunk by chunk.
TEST(PlainScanReads, TakeLargeBlocks) {
  Bytes pack = PackHeaderA();
  // 512 records of 8192 bytes each make 4 MiB.
  constexpr std::size_t kRecords = 512;  // 4 MiB
  for (std::size_t i = 0; i < kRecords; ++i) Append(pack, Rec1());
  std::size_t pos = delvek::kPackHeaderSize;
  std::size_t calls = 0;
  const delvek::PackReadFn read = [&](std::uint8_t* dst, std::size_t n) {
    ++calls;
    n = std::min(n, pack.size() - pos);
    std::copy_n(pack.data() + pos, n, dst);
    pos += n;
    return n;
  };
  MemorySink sink;
  EXPECT_EQ(delvek::ScanPlainPack(read, sink), PlainScanEnd::EndOfPack);
  EXPECT_EQ(sink.taken.size(), kRecords);
  // Eight calls for 4 MiB, including the call that returns 0 at the end, can only happen if each
  // call asks for far more than one 16-byte chunk.
  EXPECT_LE(calls, 8u);
}

// ---- Compressed scan over the image --------------------------------------

struct ImageCase {
  const char* name;
  Bytes image;
  // The 1-based takes whose file creation the sink reports as failed.
  std::set<std::size_t> failCreate;
  std::vector<Extent> records;
  friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<ImageCase> ImageCases() {
  const Bytes& r1 = Rec1();
  const Bytes& r2 = Rec2();
  const Bytes manga = TaggedRecord(ruv::kTypeManga, 6);
  const Bytes stored = StoredRecord(5001, 7);
  const Bytes hiding = RecordHidingCandidate();
  // The image has no pack header, so offsets start at 0. Three records land at 0, 8192 and 8192 +
  // 14336 = 22528. Candidates are only looked for at multiples of 4, so a record at 2 is never
  // seen. A candidate whose extent runs past the end is skipped 4 bytes at a time.
  // ExtentPastEndSkippedByFour skips the 8192-byte candidate in a 316-byte image and finds the
  // 300-byte record at 16. The extra 65536 filler bytes make the too-large case fail on the
  // maximum, not on length. If a take cannot be created, the scan moves on only 4 bytes, so the
  // record nested at 512 inside it is found.
  return {
      {"Empty", {}, {}, {}},
      {"ShorterThanHeader", Slice(r1, 0, 255), {}, {}},
      {"ThreeRecords", Concat({r1, manga, stored}), {}, {{0, 8192}, {8192, 14336}, {22528, 5004}}},
      {"RecordAtFour", Concat({Filler(4), r1}), {}, {{4, 8192}}},
      {"UnalignedRecordIgnored", Concat({Filler(2), r1}), {}, {}},
      {"HeaderPastEndSkipped", Concat({r1, Slice(r2, 0, 200)}), {}, {{0, 8192}}},
      {"ExtentPastEndSkippedByFour",
       CandidateWithRecordAt16(ruv::kTypeRecord, 0, StoredRecord(300, 8)), {}, {{16, 300}}},
      {"ExtentPastEndByOneByte", Slice(r1, 0, 8191), {}, {}},
      {"BadTypeSkipped", CandidateWithRecordAt16(3, 0, r1), {}, {{16, 8192}}},
      {"ExtentBelowMinimumSkipped", CandidateWithRecordAt16(1, 100, r1), {}, {{16, 8192}}},
      {"ExtentAboveMaximumSkipped",
       Concat({CandidateWithRecordAt16(1, 65537, r1), Filler(65536)}), {}, {{16, 8192}}},
      {"WrittenRecordCoversItsBody", Concat({hiding, r2}), {}, {{0, 8192}, {8192, 8192}}},
      {"CantCreateMovesOnByFour", Concat({hiding, r2}), {1}, {{0, 8192}, {512, 300}, {8192, 8192}}},
  };
}

class CompressedScan : public testing::TestWithParam<ImageCase> {};

TEST_P(CompressedScan, FindsRecordsInsideTheImage) {
  const ImageCase& c = GetParam();
  MemorySink sink;
  sink.failCreate = c.failCreate;
  // The return value equals the number of takes in every case, including a take whose creation
  // failed.
  EXPECT_EQ(delvek::ScanImage(c.image, sink), c.records.size());
  ExpectTaken(sink, c.image, c.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompressedScan, testing::ValuesIn(ImageCases()),
                         [](const testing::TestParamInfo<ImageCase>& info) { return info.param.name; });

// ---- Numbered files ------------------------------------------------------

TEST(RecordFileName, IsFourDigitsZeroPadded) {
  EXPECT_EQ(delvek::RecordFileName(1), "0001.ruv");
  EXPECT_EQ(delvek::RecordFileName(42), "0042.ruv");
  EXPECT_EQ(delvek::RecordFileName(9999), "9999.ruv");
  // Numbers wider than four digits are not cut, so 12345 keeps all five digits.
  EXPECT_EQ(delvek::RecordFileName(12345), "12345.ruv");
}

struct SeenEvent {
  delvek::EventKind kind;
  int number;
  std::string name;
  // The defaulted equality lets whole vectors of events be compared with EXPECT_EQ.
  bool operator==(const SeenEvent&) const = default;
};

// An event callback that appends every event to into.
delvek::EventFn Collector(std::vector<SeenEvent>& into) {
  // The callback holds a reference to into, so the vector must outlive the sink that calls it.
  return [&into](const delvek::Event& e) { into.push_back({e.kind, e.number, e.name}); };
}

TEST(FolderSink, NumbersFilesAndLeavesAGapForOneThatCantBeCreated) {
  TempDir dir;
  // The directory blocks creating the second file only.
  std::filesystem::create_directory(dir / "0002.ruv");
  std::vector<SeenEvent> events;
  delvek::FolderSink sink(dir.path(), Collector(events));
  const Bytes stored = StoredRecord(5001, 9);
  EXPECT_EQ(sink.Take(16, Rec1()), TakeResult::Written);
  EXPECT_EQ(sink.Take(8208, Rec2()), TakeResult::CantCreate);
  EXPECT_EQ(sink.Take(16400, stored), TakeResult::Written);
  // Count includes the take that could not be created, so the next file is 0003.ruv and number 2
  // stays a gap.
  EXPECT_EQ(sink.Count(), 3);

  const std::vector<SeenEvent> expected = {
      {delvek::EventKind::RecordWritten, 1, "0001.ruv"},
      {delvek::EventKind::CantCreate, 2, "0002.ruv"},
      {delvek::EventKind::RecordWritten, 3, "0003.ruv"},
  };
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(ReadFileBytes(dir / "0001.ruv") == Rec1());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "0002.ruv"));
  EXPECT_TRUE(ReadFileBytes(dir / "0003.ruv") == stored);
}

TEST(FolderSink, OverwritesAnExistingFileWhole) {
  TempDir dir;
  WriteFileBytes(dir / "0001.ruv", Filler(20000, 0x33));
  // A null event callback is accepted, and the sink then reports nothing.
  delvek::FolderSink sink(dir.path(), nullptr);
  EXPECT_EQ(sink.Take(0, Rec1()), TakeResult::Written);
  EXPECT_TRUE(ReadFileBytes(dir / "0001.ruv") == Rec1());
}

TEST(FolderSink, ReportsAFailedWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir / "0001.ruv");
  std::vector<SeenEvent> events;
  delvek::FolderSink sink(dir.path(), Collector(events));
  EXPECT_EQ(sink.Take(0, Rec1()), TakeResult::CantWrite);
  const std::vector<SeenEvent> expected = {{delvek::EventKind::CantWrite, 1, "0001.ruv"}};
  EXPECT_EQ(events, expected);
}

// ---- Input choice --------------------------------------------------------

TEST(OpenInput, TriesTheArgumentThenGdataRdataMdata) {
  struct Case {
    const char* name;
    bool argumentGiven;
    std::vector<const char*> present;  // files created in the folder
    const char* expected;              // name opened, "" for none
  };
  const Case cases[] = {
      {"ArgumentWins", true, {"pack", "GDATA", "RDATA"}, "pack"},
      {"MissingArgumentFallsBack", true, {"RDATA", "MDATA"}, "RDATA"},
      {"NoArgumentFallsBack", false, {"GDATA", "RDATA", "MDATA"}, "GDATA"},
      {"LastFallback", false, {"MDATA"}, "MDATA"},
      {"NothingOpens", true, {}, ""},
      {"NoArgumentNothingOpens", false, {}, ""},
      {"NamesAreCaseSensitive", false, {"gdata"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const char* name : c.present)
      WriteFileBytes(dir / name, Bytes{static_cast<std::uint8_t>(name[0])});
    // The argument is an absolute path to "pack" inside the folder. In the cases without a "pack"
    // file it names a file that does not exist.
    const std::string argument = (dir / "pack").string();
    const delvek::OpenedInput in =
        delvek::OpenInput(c.argumentGiven ? argument.c_str() : nullptr, dir.path());
    if (*c.expected == '\0') {
      EXPECT_TRUE(in.file == nullptr);
      continue;
    }
    ASSERT_TRUE(in.file != nullptr);
    EXPECT_EQ(std::filesystem::path(in.path).filename(), c.expected);
    EXPECT_EQ(std::fgetc(in.file.get()), c.expected[0]);
  }
}

// ---- Format dispatch on an open file -------------------------------------

Bytes CompressedPack(const Bytes& image) { return LiteralStream(image, delvek::kCompressedPackType); }

TEST(ExtractPack, ChoosesScanOrError) {
  struct Case {
    const char* name;
    Bytes file;
    delvek::ExtractStatus status;
    std::vector<Extent> records;  // offsets into image (compressed) or file (plain)
    Bytes image;                  // decompressed image for a compressed case
  };
  const Bytes image = Concat({Rec1(), Filler(4), Rec2()});
  Bytes plainStartingWith11 = Concat({PackHeaderA(), Rec1()});
  plainStartingWith11[0] = 0x11;  // also a valid empty LZ stream: must be scanned as plain
  Bytes tooLarge = Filler(16, 0);
  tooLarge[0] = 0x11;
  tooLarge[3] = 0x80;  // 8 MiB
  Bytes cutStream = CompressedPack(image);
  cutStream.resize(cutStream.size() - 100);
  Bytes beforeStart = {0x11, 16, 0, 0, 0x80, 0x20, 0x00};  // reference with nothing behind it
  beforeStart.resize(20, 0x41);
  Bytes unknown = Filler(64, 0);
  unknown[0] = 0x10;

  // Plain offsets count from the start of the file. In the compressed image, Rec1 is at 0 and 4
  // filler bytes put Rec2 at 8192 + 4 = 8196. Input shorter than 16 bytes is a read error even
  // when it is the start of form A.
  const Case cases[] = {
      {"TenBytes", Filler(10), delvek::ExtractStatus::CantRead, {}, {}},
      {"FifteenBytesOfFormA", Slice(PackHeaderA(), 0, 15), delvek::ExtractStatus::CantRead, {}, {}},
      {"HeaderOnly", PackHeaderA(), delvek::ExtractStatus::Done, {}, {}},
      {"Plain", Concat({PackHeaderB(), Rec1()}), delvek::ExtractStatus::Done, {{16, 8192}}, {}},
      {"PlainWins", plainStartingWith11, delvek::ExtractStatus::Done, {{16, 8192}}, {}},
      {"Compressed", CompressedPack(image), delvek::ExtractStatus::Done, {{0, 8192}, {8196, 8192}}, image},
      {"Unknown", unknown, delvek::ExtractStatus::UnknownFormat, {}, {}},
      {"LzSizeTooLarge", tooLarge, delvek::ExtractStatus::CantDecompress, {}, {}},
      {"LzCutShort", cutStream, delvek::ExtractStatus::CantDecompress, {}, {}},
      {"LzReferenceBeforeStart", beforeStart, delvek::ExtractStatus::CantDecompress, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "pack", c.file);
    // ExtractPack works on an already open file. This test opens the file itself in binary mode
    // and closes it through FilePtr.
    ruv::FilePtr f(std::fopen((dir / "pack").c_str(), "rb"));
    ASSERT_TRUE(f != nullptr);
    MemorySink sink;
    EXPECT_EQ(delvek::ExtractPack(f.get(), sink), c.status);
    // Compressed cases are checked against the decompressed image, and all others against the file
    // bytes.
    ExpectTaken(sink, c.image.empty() ? c.file : c.image, c.records);
  }
}

TEST(Extract, WritesIntoTheOutputFolderAndReportsEachRecord) {
  TempDir in;
  TempDir out;
  WriteFileBytes(in / "RDATA", Concat({PackHeaderA(), Rec1(), Rec2()}));
  std::vector<SeenEvent> events;
  delvek::ExtractOptions options;
  // No argument is set, so Extract falls back to RDATA in fallbackDir. It writes the numbered
  // files into outputDir.
  options.fallbackDir = in.path();
  options.outputDir = out.path();
  EXPECT_EQ(delvek::Extract(options, Collector(events)), delvek::ExtractStatus::Done);
  const std::vector<SeenEvent> expected = {
      {delvek::EventKind::RecordWritten, 1, "0001.ruv"},
      {delvek::EventKind::RecordWritten, 2, "0002.ruv"},
  };
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(ReadFileBytes(out / "0001.ruv") == Rec1());
  EXPECT_TRUE(ReadFileBytes(out / "0002.ruv") == Rec2());
}

TEST(Extract, ReportsNoInput) {
  TempDir dir;
  delvek::ExtractOptions options;
  const std::string missing = (dir / "missing").string();
  // The missing argument and an empty fallback folder leave nothing to open.
  options.argument = missing.c_str();
  options.fallbackDir = dir.path();
  options.outputDir = dir.path();
  EXPECT_EQ(delvek::Extract(options, nullptr), delvek::ExtractStatus::NoInput);
  // No output is created when there is no input, so the shared folder stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
