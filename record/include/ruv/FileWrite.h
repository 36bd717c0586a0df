// Whole-file writes that never leave a half-written target behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace ruv {

enum class FileWriteStatus {
  Ok,
  CantCreate,   // no temporary file could be made beside the target
  CantWrite,    // writing or closing the temporary file failed (disk full, ...)
  CantReplace,  // the temporary file could not be renamed over the target
};

// Writes bytes to a new temporary file in path's folder, then renames it over
// path, so path holds either its old content or all of bytes, never a mix.
// On any failure the temporary file is removed and path is untouched.
FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace ruv
