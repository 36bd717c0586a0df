#include "ruv/File.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <sys/stat.h>

namespace ruv {

// ---- Reading ------------------------------------------------------------------

FileReadResult ReadWholeFile(const std::string& path, Bytes& bytes) {
  bytes.clear();
  errno = 0;
  const FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return {FileReadStatus::CantOpen, errno};
  // A regular file's size is known: a large one is refused before its bytes
  // cost any memory.
  struct stat info {};
  if (::fstat(::fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) > kMaxWholeFileSize)
    return {FileReadStatus::TooLarge, 0};
  // Chunked reads with a cap work the same for files, pipes and devices,
  // whose reported size can't be trusted.
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t have = bytes.size();
    bytes.resize(have + kChunk);
    const std::size_t got = std::fread(bytes.data() + have, 1, kChunk, file.get());
    bytes.resize(have + got);
    if (bytes.size() > kMaxWholeFileSize) {
      bytes.clear();
      return {FileReadStatus::TooLarge, 0};
    }
    if (got < kChunk) break;
  }
  if (std::ferror(file.get())) {
    const int error = errno;
    bytes.clear();
    return {FileReadStatus::CantRead, error};
  }
  return {FileReadStatus::Ok, 0};
}

// ---- Writing ------------------------------------------------------------------

namespace {

// A name beside the target that no other writer is likely to pick at the
// same moment; the exclusive open below settles any clash.
std::filesystem::path TemporaryName(const std::filesystem::path& path, std::uint32_t salt) {
  std::filesystem::path tmp = path;
  tmp += ".tmp-" + std::to_string(salt);
  return tmp;
}

// The file a write to path replaces: the target of a symbolic link (however
// many links deep, even a dangling one), else path itself, so saving through
// a link updates the file it names instead of replacing the link.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  std::error_code ec;
  for (int depth = 0; depth < 40 && std::filesystem::is_symlink(target, ec); ++depth) {
    const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
    if (ec) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

}  // namespace

FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  int error = 0;
  return WriteFileAtomic(path, bytes, error);
}

FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int& error) {
  const std::filesystem::path target = WriteTarget(path);
  std::random_device seed;
  std::minstd_rand rng(seed());
  std::filesystem::path tmp;
  FilePtr file;
  error = 0;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    tmp = TemporaryName(target, static_cast<std::uint32_t>(rng()));
    errno = 0;
    // "x": fail rather than reuse a file someone else is writing.
    file.reset(std::fopen(tmp.c_str(), "wbx"));
    error = errno;
    if (!file && error != EEXIST) break;
  }
  if (!file) return FileWriteStatus::CantCreate;
  error = 0;

  // The replacement keeps the mode of the file it replaces.
  struct stat existing {};
  bool ok = ::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode) ||
            ::fchmod(::fileno(file.get()), existing.st_mode & 07777) == 0;
  if (ok) ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  if (ok) ok = std::fflush(file.get()) == 0;
  if (!ok) error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (ok && !closed) error = errno;
  std::error_code ec;
  if (!ok || !closed) {
    std::filesystem::remove(tmp, ec);
    return FileWriteStatus::CantWrite;
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    error = ec.value();
    std::filesystem::remove(tmp, ec);
    return FileWriteStatus::CantReplace;
  }
  return FileWriteStatus::Ok;
}

}  // namespace ruv
