// The extractor as a whole: choose the input, decide its format, scan it and
// write every record found as a numbered record file. Nothing here prints;
// the program turns the events and the returned status into console lines.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "delvek/PackScan.h"
#include "ruv/File.h"

namespace delvek {

// ---- Events --------------------------------------------------------------

enum class EventKind {
  RecordWritten,  // number is the record's number, name its file name
  CantCreate,     // name could not be created; its number is used up
  CantWrite,      // name was created but the record could not be written whole
};

struct Event {
  EventKind kind;
  int number;        // the record counter after this record
  std::string name;  // file name only, "%04d.ruv"
};

using EventFn = std::function<void(const Event&)>;

// ---- Output --------------------------------------------------------------

// Formats the file name of record number: "%04d.ruv" (e.g. "0001.ruv").
std::string RecordFileName(int number);

// Writes each record taken as the next numbered file in a folder, created or
// overwritten in binary mode with one write. The counter rises for every
// record taken, also when its file can't be created, so a failure leaves a
// gap in the numbering. Reports one event per record.
class FolderSink final : public RecordSink {
 public:
  FolderSink(std::filesystem::path folder, EventFn onEvent);
  TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) override;
  int Count() const { return count_; }

 private:
  std::filesystem::path folder_;
  EventFn onEvent_;
  int count_ = 0;
};

// ---- Input ---------------------------------------------------------------

// The names tried, in order, when the argument is missing or can't be opened.
inline constexpr const char* kFallbackInputs[] = {"GDATA", "RDATA", "MDATA"};

struct OpenedInput {
  ruv::FilePtr file;  // null when nothing could be opened
  std::string path;  // the path that was opened
};

// Opens argument (may be null) for binary reading; when it is missing or
// can't be opened, the first of GDATA, RDATA, MDATA in fallbackDir (empty:
// the current folder) that opens. Returns a null file when none opens.
OpenedInput OpenInput(const char* argument, const std::filesystem::path& fallbackDir = {});

// ---- Whole run -----------------------------------------------------------

enum class ExtractStatus {
  Done,            // the scan ended normally (records may have failed to write)
  NoInput,         // no input file could be opened
  CantRead,        // fewer than 16 bytes could be read from the input
  UnknownFormat,   // neither a plain nor a compressed pack
  CantDecompress,  // a compressed pack failed to decode
};

// Decides the format of an open input, read from its start, and runs the
// matching scan into sink. Returns Done, CantRead, UnknownFormat or
// CantDecompress; nothing reaches sink on the error paths.
ExtractStatus ExtractPack(std::FILE* input, RecordSink& sink);

struct ExtractOptions {
  const char* argument = nullptr;      // the first command-line argument, if any
  std::filesystem::path fallbackDir;   // where GDATA, RDATA, MDATA are looked for
  std::filesystem::path outputDir = ".";
};

// A whole run: input choice, format decision, scan, numbered files in
// options.outputDir, one event per record taken. Returns the run's status.
ExtractStatus Extract(const ExtractOptions& options, const EventFn& onEvent);

}  // namespace delvek
