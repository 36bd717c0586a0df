// The record library's file layer: the capped whole-file reader and the
// atomic writer's handling of links and permissions.
#include "ruv/File.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "TestRecords.h"
#include "ruv/CheckReport.h"

namespace {

namespace fs = std::filesystem;
using ruv::Bytes;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// The cap is inclusive: exactly kMaxWholeFileSize bytes read Ok, one byte more is TooLarge, and
// the failed read leaves the buffer empty even though it still held the first read's bytes;
// CheckRecordFile turns the same status into its user message.
TEST(ReadWholeFile, TakesExactlyTheCapAndRefusesOneByteMore) {
  TempDir dir;
  Bytes bytes;
  WriteFileBytes(dir / "cap", Bytes(ruv::kMaxWholeFileSize, 7));
  EXPECT_EQ(ruv::ReadWholeFile((dir / "cap").string(), bytes).status, ruv::FileReadStatus::Ok);
  EXPECT_EQ(bytes.size(), ruv::kMaxWholeFileSize);

  WriteFileBytes(dir / "over", Bytes(ruv::kMaxWholeFileSize + 1, 7));
  EXPECT_EQ(ruv::ReadWholeFile((dir / "over").string(), bytes).status, ruv::FileReadStatus::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ruv::CheckRecordFile((dir / "over").string()).message,
            "Can't read the file: too large for a record file");
}

// /dev/zero reports a size of 0 and never reaches end of file, so this only ends if the reader
// counts what it has read and stops at the cap instead of trusting the size.
TEST(ReadWholeFile, StopsAtTheCapOnAnEndlessDevice) {
  Bytes bytes;
  EXPECT_EQ(ruv::ReadWholeFile("/dev/zero", bytes).status, ruv::FileReadStatus::TooLarge);
}

// resize_file extends the two written bytes with a hole, so even 64 GiB costs no disk space; a
// capacity of 0 shows the refusal came from the size alone, before any reserve or read.
TEST(ReadWholeFile, RefusesALargeFileFromItsSizeWithoutReadingIt) {
  struct Case {
    const char* name;
    std::uintmax_t size;
  } const cases[] = {
      {"one byte over", ruv::kMaxWholeFileSize + 1},
      {"200 MiB", std::uintmax_t{200} << 20},
      {"64 GiB", std::uintmax_t{64} << 30},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / "sparse";
    WriteFileBytes(path, Bytes{'B', 'M'});
    fs::resize_file(path, c.size);  // sparse: nothing is written
    Bytes bytes;
    EXPECT_EQ(ruv::ReadWholeFile(path.string(), bytes).status, ruv::FileReadStatus::TooLarge);
    // Not a byte was read: the buffer never grew.
    EXPECT_EQ(bytes.capacity(), 0u);
  }
}

// error starts at -1 so each call is seen to set it: ENOENT when the parent folder is missing, and
// 0 again after a successful write.
TEST(WriteFileAtomic, NamesTheCauseOfAFailure) {
  TempDir dir;
  int error = -1;
  EXPECT_EQ(ruv::WriteFileAtomic(dir / "no-such-folder" / "out.bin", Bytes{1}, error),
            ruv::FileWriteStatus::CantCreate);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(ruv::WriteFileAtomic(dir / "out.bin", Bytes{1}, error), ruv::FileWriteStatus::Ok);
  EXPECT_EQ(error, 0);
}

// The old file is set to owner read/write plus group read; the replacement must carry the same
// bits, and masking with perms::all compares only those bits and ignores set-id and sticky bits.
TEST(WriteFileAtomic, KeepsTheReplacedFilesPermissions) {
  TempDir dir;
  const fs::path path = dir / "out.bin";
  WriteFileBytes(path, Bytes{1, 2, 3});
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(ruv::WriteFileAtomic(path, Bytes{4}), ruv::FileWriteStatus::Ok);
  EXPECT_EQ(ReadFileBytes(path), Bytes{4});
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The link target is relative, so it resolves against the link's folder; the new bytes must land
// in target.bin while link.bin stays a symbolic link rather than being swapped for a regular file.
TEST(WriteFileAtomic, WritesThroughASymbolicLink) {
  TempDir dir;
  WriteFileBytes(dir / "target.bin", Bytes{1});
  fs::create_symlink("target.bin", dir / "link.bin");
  ASSERT_EQ(ruv::WriteFileAtomic(dir / "link.bin", Bytes{9, 9}), ruv::FileWriteStatus::Ok);
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(ReadFileBytes(dir / "target.bin"), (Bytes{9, 9}));
}

}  // namespace
