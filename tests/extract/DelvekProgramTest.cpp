// The delvek program as a user runs it: the real binary in a fresh folder,
// its exact console output, its exit status and the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PackFixtures.h"
#include "TestRecords.h"

namespace {

using namespace pack_fixtures;
using testing_support::LiteralStream;
using testing_support::ProgramPath;
using testing_support::ReadFileBytes;
using testing_support::RunCommand;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

using FileMap = std::map<std::string, Bytes>;

// The one input name used by every run. ExpectFolder leaves it out, so only the extracted files
// are compared.
constexpr const char* kInputName = "pack.bin";

// Adds the arguments only when there are some, so an empty string runs the program with no
// argument at all. The command runs with the temporary folder as its working directory.
RunResult RunDelvek(const TempDir& dir, const std::string& args) {
  std::string line = "'" + ProgramPath("delvek") + "'";
  if (!args.empty()) line += " " + args;
  return RunCommand(line, dir.path());
}

// Checks that the folder holds exactly the expected files, byte for byte,
// besides the names in keep.
void ExpectFolder(const TempDir& dir, const FileMap& expected, const std::set<std::string>& keep) {
  // Names in keep are left out of the set, so the inputs the test wrote are neither required nor
  // reported as extra.
  std::set<std::string> seen;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (!keep.count(name)) seen.insert(name);
  }
  std::set<std::string> wanted;
  for (const auto& [name, bytes] : expected) wanted.insert(name);
  // Comparing the sets of names first catches files that are missing or extra. The loop below then
  // checks the contents of each expected file.
  EXPECT_EQ(seen, wanted);
  for (const auto& [name, bytes] : expected) {
    SCOPED_TRACE(name);
    const Bytes got = ReadFileBytes(dir / name);
    // Sizes are compared on their own first, so a length mismatch prints readable numbers instead
    // of two large byte dumps.
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
  }
}

Bytes CompressedPack(const Bytes& image) { return LiteralStream(image, 0x11); }

// ---- One input file, one run ---------------------------------------------

struct ProgramCase {
  const char* name;
  Bytes input;
  std::string out;
  int status;
  FileMap files;
  // Lets gtest print only the case name instead of dumping the input and file bytes.
  friend void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }
};

// The expected console output is one four-digit number per record written, then "done". A failure
// prints a single error line and exits with status 1.
std::vector<ProgramCase> ProgramCases() {
  const Bytes r1 = TaggedRecord(ruv::kTypeRecord, 1);
  const Bytes r2 = TaggedRecord(ruv::kTypeRecord, 2);
  const Bytes manga = TaggedRecord(ruv::kTypeManga, 3);
  const Bytes game = TaggedRecord(ruv::kTypeGame, 4);
  const Bytes stored = StoredRecord(5001, 5);
  const Bytes hdrA = PackHeaderA();

  std::vector<ProgramCase> cases;
  const auto add = [&cases](const char* name, Bytes input, std::string out, int status, FileMap files) {
    cases.push_back({name, std::move(input), std::move(out), status, std::move(files)});
  };

  add("FormAHeader", Concat({hdrA, r1}), "0001\ndone\n", 0, {{"0001.ruv", r1}});
  add("FormBHeader", Concat({PackHeaderB(), r1, manga}), "0001\n0002\ndone\n", 0,
      {{"0001.ruv", r1}, {"0002.ruv", manga}});
  add("HeaderOnly", hdrA, "done\n", 0, {});
  add("RecordBehindFourBytes", Concat({hdrA, Filler(4), r1}), "0001\ndone\n", 0, {{"0001.ruv", r1}});
  {
    const Bytes pack = Concat({hdrA, CandidateWithRecordAt16(3, 0, r1)});
    // The type-3 candidate at 16 is rejected, and the scan finds r1 16 bytes later, at file offset
    // 32. The expected bytes are sliced from the pack because the fixture writes the type byte
    // again after laying r1 over the candidate.
    add("BadTypeSkipped", pack, "0001\ndone\n", 0, {{"0001.ruv", Slice(pack, 32, 8192)}});
  }
  add("GameStoredWhole", Concat({hdrA, game}), "0001\ndone\n", 0, {{"0001.ruv", game}});
  {
    const Bytes pack = Concat({hdrA, stored, r1});
    // The stored record spans 5004 bytes from 16, so r1 follows at 16 + 5004 = 5020. The first
    // file holds the 5004 bytes of the pack from offset 16.
    add("StoredLength5001", pack, "0001\n0002\ndone\n", 0,
        {{"0001.ruv", Slice(pack, 16, 5004)}, {"0002.ruv", r1}});
  }
  // Cutting r2 after 5000, 200 or 12 bytes leaves its body, its header or its first chunk
  // incomplete. The partial record is silently dropped and the run still ends with status 0.
  add("TruncatedBody", Concat({hdrA, r1, Slice(r2, 0, 5000)}), "0001\ndone\n", 0, {{"0001.ruv", r1}});
  add("TruncatedHeader", Concat({hdrA, r1, Slice(r2, 0, 200)}), "0001\ndone\n", 0, {{"0001.ruv", r1}});
  add("TruncatedChunk", Concat({hdrA, r1, Slice(r2, 0, 12)}), "0001\ndone\n", 0, {{"0001.ruv", r1}});
  add("CompressedThreeRecords", CompressedPack(Concat({r1, manga, stored})), "0001\n0002\n0003\ndone\n", 0,
      {{"0001.ruv", r1}, {"0002.ruv", manga}, {"0003.ruv", stored}});
  add("CompressedCutRecordSkipped", CompressedPack(Concat({r1, Slice(r2, 0, 5000)})), "0001\ndone\n", 0,
      {{"0001.ruv", r1}});
  {
    // The first candidate is 16 + 8192 = 8208 bytes long, so the second candidate starts at 8208
    // in the body. In the plain pack the two records lie at 16 + 16 = 32 and 16 + 8208 + 16 =
    // 8240. In the compressed image, which has no header, they lie at 16 and 8224.
    const Bytes body =
        Concat({CandidateWithRecordAt16(1, 100, r1), CandidateWithRecordAt16(1, 65537, r2)});
    const Bytes pack = Concat({hdrA, body});
    add("ExtentsOutOfRangeSkipped", pack, "0001\n0002\ndone\n", 0,
        {{"0001.ruv", Slice(pack, 32, 8192)}, {"0002.ruv", Slice(pack, 8240, 8192)}});
    add("CompressedExtentsOutOfRangeSkipped", CompressedPack(body), "0001\n0002\ndone\n", 0,
        {{"0001.ruv", Slice(body, 16, 8192)}, {"0002.ruv", Slice(body, 8224, 8192)}});
  }
  // Fewer than 16 bytes cannot hold a pack header. Both cases are read errors, not unknown
  // formats.
  add("TenBytes", Filler(10), "Error: Can't read from the file\n", 1, {});
  add("EmptyFile", {}, "Error: Can't read from the file\n", 1, {});
  {
    // A first byte of 0x10 is not a type the program tries to decompress, so this case is an
    // unknown format and not a decompression error.
    Bytes notPlain = Concat({Filler(16, 0), r1});
    notPlain[0] = 0x10;
    add("StartsWith0x10", notPlain, "Error: Unknown format\n", 1, {});
    add("OtherBytes", Concat({Filler(16, 0x41), r1}), "Error: Unknown format\n", 1, {});
  }
  {
    Bytes cut = CompressedPack(Concat({r1, r2}));
    // Halving the compressed stream leaves the decoder short of input.
    cut.resize(cut.size() / 2);
    add("CompressedStreamCutShort", cut, "Error: Can't decompress\n", 1, {});
    Bytes tooLarge = Filler(32, 0);
    tooLarge[0] = 0x11;
    tooLarge[3] = 0x80;
    add("CompressedSizeTooLarge", tooLarge, "Error: Can't decompress\n", 1, {});
  }
  return cases;
}

class DelvekRun : public testing::TestWithParam<ProgramCase> {};

// Each case runs the program with the input name as its only argument. The case passes only if the
// output, exit status and folder contents all match.
TEST_P(DelvekRun, PrintsWritesAndExitsAsExpected) {
  const ProgramCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / kInputName, c.input);
  const RunResult r = RunDelvek(dir, kInputName);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
  ExpectFolder(dir, c.files, {kInputName});
}

// The test names come from the case names, so each name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Packs, DelvekRun, testing::ValuesIn(ProgramCases()),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// ---- Input choice --------------------------------------------------------

TEST(DelvekInput, FallsBackToGdataRdataMdata) {
  struct Case {
    const char* name;
    const char* args;
    // Each present file gets a record with a different tag. The single extracted file then shows
    // which input was chosen.
    std::vector<const char*> present;  // each holds a pack of one record
    const char* chosen;
  };
  const Case cases[] = {
      {"MissingArgumentRdataPresent", "missing.bin", {"RDATA", "MDATA"}, "RDATA"},
      {"NoArgumentGdataFirst", "", {"GDATA", "RDATA", "MDATA"}, "GDATA"},
      {"NoArgumentMdataOnly", "", {"MDATA"}, "MDATA"},
      {"ArgumentBeforeFallbacks", "pack.bin", {"pack.bin", "GDATA"}, "pack.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::map<std::string, Bytes> records;
    std::set<std::string> inputs;
    std::uint8_t tag = 10;
    for (const char* name : c.present) {
      records[name] = TaggedRecord(ruv::kTypeRecord, tag++);
      WriteFileBytes(dir / name, Concat({PackHeaderA(), records[name]}));
      inputs.insert(name);
    }
    const RunResult r = RunDelvek(dir, c.args);
    // Whichever file is chosen, it holds one record, so the output is always a single entry.
    EXPECT_EQ(r.out, "0001\ndone\n");
    EXPECT_EQ(r.status, 0);
    // Every input file is ignored in the comparison, so only 0001.ruv is checked. It must equal
    // the record of the chosen file.
    ExpectFolder(dir, {{"0001.ruv", records[c.chosen]}}, inputs);
  }
}

TEST(DelvekInput, PrintsUsageWhenNothingOpens) {
  // Covers both an empty command line and a named file that does not exist, with none of GDATA,
  // RDATA or MDATA present.
  for (const char* args : {"", "missing.bin"}) {
    SCOPED_TRACE(args);
    TempDir dir;
    const RunResult r = RunDelvek(dir, args);
    EXPECT_EQ(r.out, "Usage: delvek in-file\n");
    EXPECT_EQ(r.status, 1);
    // Neither the expected files nor the keep list hold any name, so the folder must stay
    // completely empty.
    ExpectFolder(dir, {}, {});
  }
}

// ---- Output files --------------------------------------------------------

TEST(DelvekOutput, NameThatCantBeCreatedLeavesAGap) {
  const Bytes r1 = TaggedRecord(ruv::kTypeRecord, 1);
  const Bytes r2 = TaggedRecord(ruv::kTypeManga, 2);
  const struct {
    const char* name;
    Bytes input;
  } cases[] = {
      {"Plain", Concat({PackHeaderA(), r1, r2})},
      {"Compressed", CompressedPack(Concat({r1, r2}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / kInputName, c.input);
    // A directory named 0001.ruv makes creating the first output file fail.
    std::filesystem::create_directory(dir / "0001.ruv");
    const RunResult r = RunDelvek(dir, kInputName);
    // The failure is reported and number 1 is used up. The second record is still written as
    // 0002.ruv, and the run ends with status 0.
    EXPECT_EQ(r.out, "Can't create 0001.ruv\n0002\ndone\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "0001.ruv"));
    ExpectFolder(dir, {{"0002.ruv", r2}}, {kInputName, "0001.ruv"});
  }
}

TEST(DelvekOutput, OverwritesExistingFiles) {
  const Bytes r1 = TaggedRecord(ruv::kTypeRecord, 1);
  TempDir dir;
  WriteFileBytes(dir / kInputName, Concat({PackHeaderA(), r1}));
  // The old file is 70000 bytes, longer than the 8192-byte record. An exact match afterwards shows
  // that the file was replaced, not overwritten in place.
  WriteFileBytes(dir / "0001.ruv", Filler(70000, 0x77));
  const RunResult r = RunDelvek(dir, kInputName);
  EXPECT_EQ(r.out, "0001\ndone\n");
  EXPECT_EQ(r.status, 0);
  ExpectFolder(dir, {{"0001.ruv", r1}}, {kInputName});
}

TEST(DelvekOutput, ReportsAFileThatCantBeWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const Bytes r1 = TaggedRecord(ruv::kTypeRecord, 1);
  const Bytes r2 = TaggedRecord(ruv::kTypeRecord, 2);
  TempDir dir;
  WriteFileBytes(dir / kInputName, Concat({PackHeaderA(), r1, r2}));
  // Writing to /dev/full fails because no space is left, even though opening it succeeds. This
  // exercises the write-failure path instead of the create-failure path.
  std::filesystem::create_symlink("/dev/full", dir / "0001.ruv");
  const RunResult r = RunDelvek(dir, kInputName);
  EXPECT_EQ(r.out, "Can't write 0001.ruv\n0002\ndone\n");
  EXPECT_EQ(r.status, 0);
  ExpectFolder(dir, {{"0002.ruv", r2}}, {kInputName, "0001.ruv"});
}

}  // namespace
