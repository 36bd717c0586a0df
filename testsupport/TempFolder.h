// Temporary folders for tests, fuzz seed runs and benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

namespace testing_support {

// Makes a fresh empty folder "<prefix>-XXXXXX" (six random characters) in
// base, by default the system's temporary folder. Returns its path; an empty
// path when it could not be made. The caller removes it (TempDir does).
inline std::filesystem::path MakeTempFolder(std::string_view prefix,
                                            const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
  std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
  const char* made = ::mkdtemp(tmpl.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

// A fresh empty folder under the system's temporary folder, removed on
// destruction.
class TempDir {
 public:
  TempDir() : path_(MakeTempFolder("kelvane-test")) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
