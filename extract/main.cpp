// delvek in-file: writes every record of a pack or save file as 0001.ruv,
// 0002.ruv, ... in the current folder.
#include <cstdio>

#include "delvek/Extract.h"

namespace {

const char* StatusLine(delvek::ExtractStatus status) {
  switch (status) {
    case delvek::ExtractStatus::Done: return "done";
    case delvek::ExtractStatus::NoInput: return "Usage: delvek in-file";
    case delvek::ExtractStatus::CantRead: return "Error: Can't read from the file";
    case delvek::ExtractStatus::UnknownFormat: return "Error: Unknown format";
    case delvek::ExtractStatus::CantDecompress: return "Error: Can't decompress";
  }
  return "Error: Unknown format";
}

void PrintEvent(const delvek::Event& event) {
  switch (event.kind) {
    case delvek::EventKind::RecordWritten: std::printf("%04d\n", event.number); break;
    case delvek::EventKind::CantCreate: std::printf("Can't create %s\n", event.name.c_str()); break;
    case delvek::EventKind::CantWrite: std::printf("Can't write %s\n", event.name.c_str()); break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  delvek::ExtractOptions options;
  options.argument = argc > 1 ? argv[1] : nullptr;
  const delvek::ExtractStatus status = delvek::Extract(options, PrintEvent);
  std::printf("%s\n", StatusLine(status));
  // The console window stays open until a key; flush first so nothing waits unseen.
  std::fflush(stdout);
  std::getchar();
  return status == delvek::ExtractStatus::Done ? 0 : 1;
}
