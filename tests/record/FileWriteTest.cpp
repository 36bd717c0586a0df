/*
 * Checks WriteFileAtomic's outcomes, each in a fresh temporary folder: exact bytes for new,
 * shrinking and empty files, CantCreate when the parent folder is missing, and CantReplace when a
 * directory holds the target name. FilesIn counts the folder's entries so a test can show that no
 * temporary file was left next to the target.
 */
#include "ruv/File.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestRecords.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Counts direct entries only: the iterator skips "." and ".." and does not recurse.
std::size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(WriteFileAtomic, CreatesNewFileWithExactBytes) {
  TempDir dir;
  const ruv::Bytes bytes = {1, 2, 3, 0, 255};
  ASSERT_EQ(ruv::WriteFileAtomic(dir / "out.bin", bytes), ruv::FileWriteStatus::Ok);
  EXPECT_EQ(ReadFileBytes(dir / "out.bin"), bytes);
  EXPECT_EQ(FilesIn(dir.path()), 1u);  // no temporary file left behind
}

// 1000 old bytes shrink to 2, so only a whole replacement passes; writing in place would leave
// bytes 2 to 999 behind.
TEST(WriteFileAtomic, ReplacesLongerFileWhole) {
  TempDir dir;
  WriteFileBytes(dir / "out.bin", ruv::Bytes(1000, 7));
  const ruv::Bytes bytes = {9, 9};
  ASSERT_EQ(ruv::WriteFileAtomic(dir / "out.bin", bytes), ruv::FileWriteStatus::Ok);
  EXPECT_EQ(ReadFileBytes(dir / "out.bin"), bytes);
}

TEST(WriteFileAtomic, WritesEmptyFile) {
  TempDir dir;
  ASSERT_EQ(ruv::WriteFileAtomic(dir / "empty", {}), ruv::FileWriteStatus::Ok);
  EXPECT_TRUE(std::filesystem::exists(dir / "empty"));
  EXPECT_EQ(std::filesystem::file_size(dir / "empty"), 0u);
}

TEST(WriteFileAtomic, MissingFolderIsCantCreate) {
  TempDir dir;
  EXPECT_EQ(ruv::WriteFileAtomic(dir / "no-such-folder" / "out.bin", ruv::Bytes{1}),
            ruv::FileWriteStatus::CantCreate);
}

// The single remaining entry is the "target" folder itself, with its contents still in place.
TEST(WriteFileAtomic, FolderInTheWayIsCantReplaceAndLeavesNoTemporary) {
  TempDir dir;
  std::filesystem::create_directories(dir / "target" / "inside");
  EXPECT_EQ(ruv::WriteFileAtomic(dir / "target", ruv::Bytes{1}), ruv::FileWriteStatus::CantReplace);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target" / "inside"));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

}  // namespace
