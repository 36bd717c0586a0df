// The one file layer of the suite: an owned FILE*, a whole-file reader with a
// size cap, and an atomic whole-file writer. Every program reads records,
// pictures, palettes and music files through these, so there is one limit and
// one way a write can fail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "ruv/RecordFormat.h"

namespace ruv {

// ---- Owned file --------------------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A FILE* closed when it goes out of scope; null when the open failed.
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// ---- Reading ------------------------------------------------------------------

// Largest file read whole: far above any record (64 KiB) or any picture the
// editor can use, so a stray disk image or a device named by mistake can't
// exhaust memory.
inline constexpr std::uint64_t kMaxWholeFileSize = 16u << 20;

enum class FileReadStatus {
  Ok,
  CantOpen,  // error holds errno
  CantRead,  // error holds errno
  TooLarge,  // more than kMaxWholeFileSize bytes
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::CantOpen;
  int error = 0;
};

// Reads the whole file at path into bytes (replacing its content). A regular
// file larger than kMaxWholeFileSize is refused from its size, before any of
// it is read; anything else (a pipe, a device) is read in chunks and refused
// once more than kMaxWholeFileSize bytes arrived, so at most
// kMaxWholeFileSize + 1 bytes are ever held. On failure bytes is left empty.
FileReadResult ReadWholeFile(const std::string& path, Bytes& bytes);

// ---- Writing ------------------------------------------------------------------

enum class FileWriteStatus {
  Ok,
  CantCreate,   // no temporary file could be made beside the target
  CantWrite,    // writing or closing the temporary file failed (disk full, ...)
  CantReplace,  // the temporary file could not be renamed over the target
};

// Writes bytes to a new temporary file in the target's folder, then renames it
// over the target, so the target holds either its old content or all of
// bytes, never a mix. The target is path, or the file a symbolic link at path
// points to; an existing target keeps its permission bits. On any failure the
// temporary file is removed and the target is untouched; error (when given)
// then holds the errno of the step that failed, 0 on success.
FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
FileWriteStatus WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int& error);

}  // namespace ruv
