// Over many generated packs (seeded): the scans find exactly the records
// planted between other data, and every record written is a byte-for-byte
// copy of the pack's bytes, from the library and from the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "PackFixtures.h"
#include "TestRecords.h"
#include "delvek/Extract.h"
#include "delvek/PackScan.h"

namespace {

using pack_fixtures::Bytes;

// A record as an offset into the scanned buffer plus its bytes, the form shared by the expected
// and the found lists.
struct Planted {
  std::uint64_t offset;
  Bytes bytes;
};

// Keeps each record handed to it, in call order, as an owned copy, and answers Written every time.
class CollectingSink : public delvek::RecordSink {
 public:
  std::vector<Planted> taken;
  delvek::TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) override {
    taken.push_back({offset, Bytes(record.begin(), record.end())});
    return delvek::TakeResult::Written;
  }
};

// Other data that never holds the format magic: bytes 0x20..0x7F.
void AppendJunk(Bytes& pack, std::mt19937& rng) {
  // 0 to 39 four-byte words, so a run of junk is 0 to 156 bytes long and may be empty.
  const std::size_t words = rng() % 40;
  for (std::size_t i = 0; i < words * 4; ++i) pack.push_back(static_cast<std::uint8_t>(0x20 + rng() % 0x60));
}

// body: the pack's bytes after its 16-byte header (or the whole image).
Bytes MakeBody(std::mt19937& rng, std::uint64_t base, std::vector<Planted>& planted) {
  Bytes body;
  // 0 to 4 records, so some bodies plant none and the scans must then report nothing.
  const int records = static_cast<int>(rng() % 5);
  for (int r = 0; r < records; ++r) {
    AppendJunk(body, rng);
    // About one record in three is a StoredRecord with a first argument of 256..20275; the rest
    // are TaggedRecords with 0..2. The second argument is a random byte.
    Bytes record = rng() % 3 == 0
                       ? pack_fixtures::StoredRecord(256 + rng() % 20000, static_cast<std::uint8_t>(rng()))
                       : pack_fixtures::TaggedRecord(static_cast<int>(rng() % 3), static_cast<std::uint8_t>(rng()));
    // Base plus the bytes already in the body. That is an offset into the whole pack when base is
    // the header size, and into the bare image when it is 0.
    planted.push_back({base + body.size(), record});
    body.insert(body.end(), record.begin(), record.end());
  }
  AppendJunk(body, rng);
  return body;
}

// The size ASSERT returns from this helper only, before the loop could index past the shorter
// list. Offsets and bytes are then compared pair by pair, in order.
void ExpectSame(const std::vector<Planted>& found, const std::vector<Planted>& planted) {
  ASSERT_EQ(found.size(), planted.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].offset, planted[i].offset) << "record " << i;
    EXPECT_TRUE(found[i].bytes == planted[i].bytes) << "record " << i;
  }
}

TEST(ScanProperty, PlainAndCompressedScansFindExactlyThePlantedRecords) {
  std::mt19937 rng(4242);
  std::size_t total = 0;
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE(i);
    std::vector<Planted> planted;
    Bytes pack = pack_fixtures::PackHeaderA();
    const Bytes body = MakeBody(rng, delvek::kPackHeaderSize, planted);
    pack.insert(pack.end(), body.begin(), body.end());

    total += planted.size();
    CollectingSink plain;
    delvek::ScanPlainPack(pack, plain);
    ExpectSame(plain.taken, planted);

    // The same records as a decompressed image start at offset 0.
    std::vector<Planted> inImage = planted;
    for (auto& p : inImage) p.offset -= delvek::kPackHeaderSize;
    CollectingSink image;
    delvek::ScanImage(body, image);
    ExpectSame(image.taken, inImage);
  }
  // At 0 to 4 records per pack, 150 packs average about 300 records; more than 200 shows the scans
  // had records to find.
  EXPECT_GT(total, 200u);
}

TEST(ScanProperty, ProgramWritesByteForByteCopies) {
  std::mt19937 rng(99);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    std::vector<Planted> planted;
    Bytes pack;
    const bool compressed = i % 2;
    if (compressed) {
      pack = testing_support::LiteralStream(MakeBody(rng, 0, planted), 0x11);
    } else {
      pack = pack_fixtures::PackHeaderB();
      const Bytes body = MakeBody(rng, delvek::kPackHeaderSize, planted);
      pack.insert(pack.end(), body.begin(), body.end());
    }
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "pack", pack);
    // The program path is single-quoted so blanks in it stay one shell word; the program runs
    // inside dir on the relative name pack.
    const auto run = testing_support::RunCommand("'" + testing_support::ProgramPath("delvek") + "' pack", dir.path());
    EXPECT_EQ(run.status, 0) << run.out;
    for (std::size_t r = 0; r < planted.size(); ++r) {
      // Record files are numbered from 1 in planting order; only their bytes are compared here,
      // not offsets.
      const std::string name = delvek::RecordFileName(static_cast<int>(r + 1));
      EXPECT_TRUE(testing_support::ReadFileBytes(dir / name) == planted[r].bytes) << name;
    }
    // No file exists one past the planted count, so nothing extra was written.
    EXPECT_FALSE(std::filesystem::exists(dir / delvek::RecordFileName(static_cast<int>(planted.size() + 1))));
  }
}

}  // namespace
