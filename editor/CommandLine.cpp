#include "CommandLine.h"

#include <string_view>

#include "music/Export.h"
#include "ruv/CheckReport.h"

#ifndef KELVANE_VERSION
#define KELVANE_VERSION "unknown"
#endif

namespace kelvane {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: kelvane [RECORD.ruv]\n"
    "       kelvane --check [--json] FILE...\n"
    "       kelvane --export OUT.wav|OUT.mid|OUT.mml RECORD.ruv\n"
    "       kelvane --help | --version\n"
    "\n"
    "Edits the texts and pictures of Tinkerloom record files (.ruv).\n"
    "\n"
    "  RECORD.ruv        open this record in the editor window\n"
    "  --check FILE...   check each file as the editor does when it opens it and\n"
    "                    print one line per file; exit 0 when every file is a good\n"
    "                    record, 1 otherwise (no window, no display needed)\n"
    "  --json            with --check: print a JSON array of\n"
    "                    {path, ok, type, title, message} instead\n"
    "  --export OUT RECORD.ruv\n"
    "                    check the record as the editor opens it and write its\n"
    "                    music to OUT: WAV audio, a Standard MIDI file or an MML\n"
    "                    score, by OUT's extension; nothing is written on failure\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

using Args = std::span<const std::string>;

int RunHelp(Args, std::ostream& out, std::ostream&) {
  out << kHelp;
  return kExitOk;
}

int RunVersion(Args, std::ostream& out, std::ostream&) {
  out << "kelvane " KELVANE_VERSION "\n";
  return kExitOk;
}

// --check and --json in any order, then the files; "--" ends the options so
// a file whose name starts with "-" can be checked.
int RunCheck(Args args, std::ostream& out, std::ostream& err) {
  bool json = false;
  bool check = false;
  bool optionsDone = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a == "--check") {
      check = true;
    } else if (!optionsDone && a == "--json") {
      json = true;
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      err << "kelvane: unknown option '" << a << "' (see kelvane --help)\n";
      return kExitUsage;
    } else {
      files.push_back(a);
    }
  }
  if (!check) {
    err << "kelvane: --json goes with --check (see kelvane --help)\n";
    return kExitUsage;
  }
  if (files.empty()) {
    err << "kelvane: --check needs at least one file (see kelvane --help)\n";
    return kExitUsage;
  }

  std::vector<ruv::FileCheck> checks;
  checks.reserve(files.size());
  bool allOk = true;
  for (const std::string& f : files) {
    checks.push_back(ruv::CheckRecordFile(f));
    allOk = allOk && checks.back().ok;
    // Text lines go out as they come, so a long run shows progress.
    if (!json) out << ruv::CheckLine(checks.back()) << '\n';
  }
  if (json) out << ruv::CheckJson(checks);
  out.flush();
  return allOk ? kExitOk : kExitRefused;
}

// --export OUT RECORD: the record is read and checked as the window opens
// it, with the same messages, on standard error.
int RunExport(Args args, std::ostream&, std::ostream& err) {
  if (args.size() != 3) {
    err << "kelvane: --export needs an output file and a record (see kelvane --help)\n";
    return kExitUsage;
  }
  const std::string& outPath = args[1];
  const std::string& recordPath = args[2];
  const music::ExportFormat format = music::ExportFormatOf(outPath);
  if (format == music::ExportFormat::Unknown) {
    err << "kelvane: can't export to '" << outPath << "': the name must end in .wav, .mid or .mml\n";
    return kExitUsage;
  }
  const ruv::FileCheck check = ruv::CheckRecordFile(recordPath);
  if (!check.ok) {
    err << recordPath << ": " << check.message << '\n';
    return kExitRefused;
  }
  ruv::Bytes image;
  ruv::ReadRecordFile(recordPath, image);
  if (ruv::CheckRecord(image).verdict != ruv::RecordVerdict::Ok) {
    err << recordPath << ": the file changed while it was read\n";
    return kExitRefused;
  }
  if (check.type != ruv::kTypeRecord) {
    err << recordPath << ": a " << ruv::TypeName(check.type) << " has no music to export\n";
    return kExitRefused;
  }
  std::vector<music::MusicWarning> warnings;
  switch (music::ExportRecordMusic(image, outPath, warnings)) {
    case music::ExportStatus::Ok:
      break;
    case music::ExportStatus::CantCreate:
    case music::ExportStatus::CantWrite:
    case music::ExportStatus::CantReplace:
      err << "Can't write \"" << outPath << "\"\n";
      return kExitRefused;
    default:
      err << recordPath << ": can't export this record\n";
      return kExitRefused;
  }
  for (const music::MusicWarning w : warnings) err << "Warning: " << music::MusicWarningText(w) << '\n';
  return kExitOk;
}

struct Command {
  std::string_view option;  // the first argument that selects the command
  int (*run)(Args args, std::ostream& out, std::ostream& err);  // gets every argument
};

constexpr Command kCommands[] = {
    {"--help", RunHelp},
    {"--version", RunVersion},
    {"--check", RunCheck},
    {"--json", RunCheck},
    {"--export", RunExport},
};

}  // namespace

std::vector<std::string> ArgumentList(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::optional<int> RunHeadlessCommand(std::span<const std::string> args, std::ostream& out,
                                      std::ostream& err) {
  if (args.empty()) return std::nullopt;
  for (const Command& c : kCommands)
    if (args.front() == c.option) return c.run(args, out, err);
  return std::nullopt;
}

}  // namespace kelvane
