// The one whole-file cap on the editor's picture imports: a file above it is
// refused from its size, before any of it is read, with the import's own
// message.
#include <filesystem>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "GeneralErrorHandler.h"
#include "PaintCanvas.h"
#include "PictureFiles.h"
#include "WholeFile.h"

namespace {

using editor_test::Q;

// A file of size bytes that starts like a picture of its kind; sparse, so
// nothing but the start is written.
std::filesystem::path SparseFile(const testing_support::TempDir& dir, const char* name, std::uintmax_t size) {
  const auto path = dir / name;
  testing_support::WriteFileBytes(path, ruv::Bytes{'B', 'M', 0x89, 'P', 'N', 'G'});
  std::filesystem::resize_file(path, size);
  return path;
}

TEST(FileLimit, PicturesAboveTheCapAreRefusedUnread) {
  editor_test::TestApplication();
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    const char* file;
    std::uintmax_t size;
    bool bitmapReader;  // LoadBitmapFile (a bitmap dropped or loaded into a view), else LoadPictureFile
    const char* message;
  } const cases[] = {
      {"bitmap one byte over", "over.bmp", ruv::kMaxWholeFileSize + 1, true, "Can't read bitmap \"%1\""},
      {"bitmap of 200 MiB", "huge.bmp", std::uintmax_t{200} << 20, true, "Can't read bitmap \"%1\""},
      {"picture of 200 MiB", "huge.png", std::uintmax_t{200} << 20, false, "Can't read picture \"%1\""},
      {"bitmap named picture of 64 GiB", "disk.bmp", std::uintmax_t{64} << 30, false, "Can't read picture \"%1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = SparseFile(dir, c.file, c.size);
    QByteArray bytes;
    EXPECT_EQ(kelvane::ReadCappedFile(Q(path), bytes).status, ruv::FileReadStatus::TooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    try {
      if (c.bitmapReader)
        kelvane::LoadBitmapFile(Q(path));
      else
        kelvane::LoadPictureFile(Q(path));
      ADD_FAILURE() << "not refused";
    } catch (const kelvane::EditorError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message).arg(Q(path)));
    }
  }
}

}  // namespace
