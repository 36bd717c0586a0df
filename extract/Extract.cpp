/*
 * Runs one extraction. OpenInput picks the pack file from an argument or from fallback names.
 * ExtractPack then reads the header to tell a plain pack from a compressed one and hands the
 * records it finds to a RecordSink one at a time. A plain pack is scanned straight from a
 * read-only mapping when the file can be mapped, and through fread otherwise; a compressed pack is
 * decompressed whole and its image scanned. FolderSink, the sink Extract uses, writes each record
 * to a numbered file and reports each outcome through an optional event callback.
 */
#include "delvek/Extract.h"

#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>

#include "ruv/Lz.h"

namespace delvek {

// ---- Output --------------------------------------------------------------

std::string RecordFileName(int number) {
  char name[256];
  // Number 7 gives "0007.ruv"; numbers past 9999 simply get more digits.
  std::snprintf(name, sizeof name, "%04d.ruv", number);
  return name;
}

FolderSink::FolderSink(std::filesystem::path folder, EventFn onEvent)
    : folder_(std::move(folder)), onEvent_(std::move(onEvent)) {}

TakeResult FolderSink::Take(std::uint64_t, std::span<const std::uint8_t> record) {
  // The count rises before the file is opened, so a record that can't be written still uses up its
  // number and later files keep their place in the pack.
  ++count_;
  const std::string name = RecordFileName(count_);
  const std::filesystem::path path = folder_ / name;
  // Stays CantCreate when fopen fails; CantWrite covers a short write or a failed close.
  TakeResult result = TakeResult::CantCreate;
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    // Unbuffered, so the record leaves in a single write.
    std::setvbuf(out, nullptr, _IONBF, 0);
    const bool whole = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    const bool closed = std::fclose(out) == 0;
    result = whole && closed ? TakeResult::Written : TakeResult::CantWrite;
  }
  if (onEvent_) {
    const EventKind kind = result == TakeResult::Written     ? EventKind::RecordWritten
                           : result == TakeResult::CantWrite ? EventKind::CantWrite
                                                             : EventKind::CantCreate;
    onEvent_(Event{kind, count_, name});
  }
  return result;
}

// ---- Input ---------------------------------------------------------------

OpenedInput OpenInput(const char* argument, const std::filesystem::path& fallbackDir) {
  if (argument) {
    // An argument that can't be opened falls through to the fallback names rather than failing.
    if (std::FILE* f = std::fopen(argument, "rb")) return {ruv::FilePtr(f), argument};
  }
  for (const char* name : kFallbackInputs) {
    const std::filesystem::path path = fallbackDir / name;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) return {ruv::FilePtr(f), path.string()};
  }
  // When no file opens, file is empty, and Extract reports that as NoInput.
  return {};
}

// ---- Whole run -----------------------------------------------------------

namespace {

// The regular file behind input, mapped read-only; empty when it can't be
// mapped (a pipe, an empty file), and the caller reads instead.
class MappedFile {
 public:
  explicit MappedFile(std::FILE* input) {
    struct stat st;
    const int fd = ::fileno(input);
    // Only regular, nonempty files are mapped, since mmap refuses zero length and a pipe has no
    // size to map.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return;
    ::madvise(p, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
    data_ = static_cast<const std::uint8_t*>(p);
    size_ = static_cast<std::size_t>(st.st_size);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

ExtractStatus ExtractPack(std::FILE* input, RecordSink& sink) {
  std::uint8_t header[kPackHeaderSize];
  // A file shorter than the header is CantRead before any format is tested.
  if (std::fread(header, 1, sizeof header, input) != sizeof header) return ExtractStatus::CantRead;
  switch (DetectFormat(header)) {
    case PackFormat::Plain: {
      // Scanning the mapped file hands records to the sink without copying
      // them through a read buffer first.
      if (const MappedFile mapped(input); mapped) {
        ScanPlainPack(mapped.bytes(), sink);
        return ExtractStatus::Done;
      }
      const PackReadFn read = [input](std::uint8_t* dst, std::size_t n) {
        return std::fread(dst, 1, n, input);
      };
      ScanPlainPack(read, sink);
      return ExtractStatus::Done;
    }
    case PackFormat::Compressed: {
      // The stream starts at the file's first byte, header bytes included.
      ruv::Bytes image;
      if (std::fseek(input, 0, SEEK_SET) != 0 || !ruv::LzDecompressFile(input, image))
        return ExtractStatus::CantDecompress;
      ScanImage(image, sink);
      return ExtractStatus::Done;
    }
    case PackFormat::Unknown:
      break;
  }
  return ExtractStatus::UnknownFormat;
}

ExtractStatus Extract(const ExtractOptions& options, const EventFn& onEvent) {
  const OpenedInput input = OpenInput(options.argument, options.fallbackDir);
  if (!input.file) return ExtractStatus::NoInput;
  // A new sink is made for each run, so file numbers start at 1 every time.
  FolderSink sink(options.outputDir, onEvent);
  return ExtractPack(input.file.get(), sink);
}

}  // namespace delvek
