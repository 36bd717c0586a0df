// delvek in-file: writes every record of a pack or save file as 0001.ruv,
// 0002.ruv, ... in the current folder. delvek --list PACK [--json] only
// lists them; --help and --version print and exit. The new options neither
// write files nor wait for a key.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "delvek/Extract.h"
#include "delvek/PackList.h"

#ifndef KELVANE_VERSION
#define KELVANE_VERSION "unknown"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: delvek [in-file]\n"
    "       delvek --list PACK [--json]\n"
    "       delvek --help | --version\n"
    "\n"
    "Finds every Tinkerloom record in a pack or save file and writes each one\n"
    "into the current folder as 0001.ruv, 0002.ruv, ...; without in-file it\n"
    "reads GDATA, RDATA or MDATA. Waits for a key before it exits (give it\n"
    "</dev/null from a script).\n"
    "\n"
    "  --list PACK  print the records it would write (number, offset, type,\n"
    "               stored length, size, title) and write nothing\n"
    "  --json       with --list: print a JSON array instead\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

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

// --list PACK [--json], the two after --list in either order.
int RunList(int argc, char** argv) {
  bool json = false;
  const char* pack = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else if (!pack) {
      pack = argv[i];
    } else {
      std::fputs("delvek: --list takes one pack (see delvek --help)\n", stderr);
      return 2;
    }
  }
  if (!pack) {
    std::fputs("delvek: --list needs a pack file (see delvek --help)\n", stderr);
    return 2;
  }
  const delvek::PackListing listing = delvek::ListPack(pack);
  if (listing.status == delvek::ExtractStatus::NoInput) {
    std::fprintf(stderr, "Error: Can't open '%s'\n", pack);
    return 1;
  }
  if (listing.status != delvek::ExtractStatus::Done) {
    // A record file given for a pack is said for what it is.
    if (const std::optional<std::string> type = delvek::SingleRecordType(pack))
      std::fprintf(stderr, "%s is a single %s, not a pack\n", pack, type->c_str());
    else
      std::fprintf(stderr, "%s\n", StatusLine(listing.status));
    return 1;
  }
  if (json) {
    std::fputs(delvek::ListJson(listing.records).c_str(), stdout);
  } else {
    for (const delvek::ListedRecord& r : listing.records) std::printf("%s\n", delvek::ListLine(r).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("delvek " KELVANE_VERSION);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--list") == 0) return RunList(argc, argv);

  delvek::ExtractOptions options;
  options.argument = argc > 1 ? argv[1] : nullptr;
  const delvek::ExtractStatus status = delvek::Extract(options, PrintEvent);
  std::printf("%s\n", StatusLine(status));
  // The console window stays open until a key; flush first so nothing waits unseen.
  std::fflush(stdout);
  std::getchar();
  return status == delvek::ExtractStatus::Done ? 0 : 1;
}
