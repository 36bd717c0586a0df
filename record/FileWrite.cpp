#include "ruv/FileWrite.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace ruv {

namespace {

// A name beside the target that no other writer is likely to pick at the
// same moment; the exclusive open below settles any clash.
std::filesystem::path TemporaryName(const std::filesystem::path& path, std::uint32_t salt) {
  std::filesystem::path tmp = path;
  tmp += ".tmp-" + std::to_string(salt);
  return tmp;
}

}  // namespace

FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::random_device seed;
  std::minstd_rand rng(seed());
  std::filesystem::path tmp;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    tmp = TemporaryName(path, static_cast<std::uint32_t>(rng()));
    // "x": fail rather than reuse a file someone else is writing.
    file = std::fopen(tmp.c_str(), "wbx");
  }
  if (!file) return FileWriteStatus::CantCreate;

  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !flushed || !closed) {
    std::filesystem::remove(tmp, ec);
    return FileWriteStatus::CantWrite;
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return FileWriteStatus::CantReplace;
  }
  return FileWriteStatus::Ok;
}

}  // namespace ruv
