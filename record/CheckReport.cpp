/*
 * Checks record files and reports the results: CheckRecordFile reads a whole file, runs
 * CheckRecord on its bytes and fills a FileCheck with type, title, pass flag and message, and
 * CheckLine and CheckJson format those results as one text line or a JSON array. A read failure
 * stops before CheckRecord, so that check carries only the path and the read error text.
 */
#include "ruv/CheckReport.h"

#include <cstring>

#include "ruv/Json.h"

namespace ruv {
namespace {

std::string ReadErrorText(const FileReadResult& read) {
  // A too-large read carries error 0, so it gets its own text instead of strerror.
  if (read.status == FileReadStatus::TooLarge) return "Can't read the file: too large for a record file";
  return std::string("Can't read the file: ") + std::strerror(read.error);
}

}  // namespace

const char* VerdictText(RecordVerdict verdict) {
  switch (verdict) {
    case RecordVerdict::Ok: return "";
    case RecordVerdict::NotRuvFile: return "Not RUV file";
    case RecordVerdict::NotSupportedType: return "Not supported type";
    case RecordVerdict::BrokenSmall: return "The file is broken (small)";
    case RecordVerdict::CantDecompress: return "Can't decompresse the file";
    case RecordVerdict::BrokenCrc: return "The file is broken (CRC)";
    case RecordVerdict::Locked: return "The file is locked";
  }
  // Reached only for a value outside the listed verdicts.
  return "";
}

FileCheck CheckRecordFile(const std::string& path) {
  Bytes image;
  return CheckRecordFile(path, image);
}

// image receives the file's bytes as CheckRecord leaves them, so a compressed body that expands
// comes back expanded.
FileCheck CheckRecordFile(const std::string& path, Bytes& image) {
  FileCheck check;
  check.path = path;
  if (const FileReadResult read = ReadWholeFile(path, image); read.status != FileReadStatus::Ok) {
    check.message = ReadErrorText(read);
    return check;
  }
  const RecordCheckResult result = CheckRecord(image);
  check.type = result.type;
  // A known type means the 256-byte header, and so the title slot, is there.
  if (result.type >= 0) check.title = ReadText(image, kSlotTitle);
  check.ok = result.verdict == RecordVerdict::Ok;
  check.message = VerdictText(result.verdict);
  return check;
}

std::string CheckLine(const FileCheck& check) {
  std::string line = check.path + ": ";
  if (!check.ok) return line + check.message;
  line += "ok ";
  line += TypeName(check.type);
  line += ' ';
  AppendJsonString(line, check.title);
  return line;
}

std::string CheckJson(std::span<const FileCheck> checks) {
  std::string out = "[";
  const char* separator = "\n  ";
  // The first entry is preceded by a bare newline and indent and every later one by a comma as
  // well; an empty list gives "[]", and a non-empty one closes on its own line.
  for (const FileCheck& c : checks) {
    out += separator;
    separator = ",\n  ";
    out += "{\"path\": ";
    AppendJsonString(out, c.path);
    out += c.ok ? ", \"ok\": true" : ", \"ok\": false";
    out += ", \"type\": ";
    // Type and title are null for an unknown type, whose title was never read.
    if (IsKnownType(c.type)) AppendJsonString(out, TypeName(c.type)); else out += "null";
    out += ", \"title\": ";
    if (IsKnownType(c.type)) AppendJsonString(out, c.title); else out += "null";
    out += ", \"message\": ";
    if (c.ok) out += "null"; else AppendJsonString(out, c.message);
    out += '}';
  }
  out += checks.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace ruv
