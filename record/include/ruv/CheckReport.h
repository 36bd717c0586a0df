// Checking record files from a script: the whole file read safely, the
// editor's own checks, and one report per file as a text line or JSON. The
// library only builds the text; the program prints it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ruv/File.h"
#include "ruv/RecordCheck.h"

namespace ruv {

// The editor's message for a rejected record ("Not RUV file", "The file is
// broken (CRC)", ...); "" for Ok.
const char* VerdictText(RecordVerdict verdict);

// The outcome of checking one file.
struct FileCheck {
  std::string path;
  bool ok = false;
  int type = -1;        // type code once the type test passed, else -1
  std::string title;    // the title slot's text when type is known
  std::string message;  // why the file is refused; "" when ok
};

// Reads (ReadWholeFile, so at most kMaxWholeFileSize bytes) and checks the
// file at path as the editor does when it opens one.
// Never throws for a bad or unreadable file; message then says why.
FileCheck CheckRecordFile(const std::string& path);

// The same, leaving in image the file as the checks left it (expanded when
// its body was stored compressed), for a caller that goes on to use it.
FileCheck CheckRecordFile(const std::string& path, Bytes& image);

// One line without its line end: `path: ok Game "title"` or `path: message`.
// The title is quoted with JSON escapes, so control characters and bytes
// that are not UTF-8 can't garble a terminal.
std::string CheckLine(const FileCheck& check);

// A JSON array with one object per check, in order: {"path", "ok", "type"
// (type name or null), "title" (or null), "message" (or null when ok)},
// followed by a line end.
std::string CheckJson(std::span<const FileCheck> checks);

}  // namespace ruv
