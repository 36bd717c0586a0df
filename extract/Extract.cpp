#include "delvek/Extract.h"

#include <utility>

#include "ruv/Lz.h"

namespace delvek {

// ---- Output --------------------------------------------------------------

std::string RecordFileName(int number) {
  char name[256];
  std::snprintf(name, sizeof name, "%04d.ruv", number);
  return name;
}

FolderSink::FolderSink(std::filesystem::path folder, EventFn onEvent)
    : folder_(std::move(folder)), onEvent_(std::move(onEvent)) {}

TakeResult FolderSink::Take(std::uint64_t, std::span<const std::uint8_t> record) {
  ++count_;
  const std::string name = RecordFileName(count_);
  const std::filesystem::path path = folder_ / name;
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
    if (std::FILE* f = std::fopen(argument, "rb")) return {FilePtr(f), argument};
  }
  for (const char* name : kFallbackInputs) {
    const std::filesystem::path path = fallbackDir / name;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) return {FilePtr(f), path.string()};
  }
  return {};
}

// ---- Whole run -----------------------------------------------------------

ExtractStatus ExtractPack(std::FILE* input, RecordSink& sink) {
  std::uint8_t header[kPackHeaderSize];
  if (std::fread(header, 1, sizeof header, input) != sizeof header) return ExtractStatus::CantRead;
  switch (DetectFormat(header)) {
    case PackFormat::Plain: {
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
  FolderSink sink(options.outputDir, onEvent);
  return ExtractPack(input.file.get(), sink);
}

}  // namespace delvek
