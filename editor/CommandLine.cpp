#include "CommandLine.h"

#include <string_view>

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

struct Command {
  std::string_view option;  // the first argument that selects the command
  int (*run)(Args args, std::ostream& out, std::ostream& err);  // gets every argument
};

constexpr Command kCommands[] = {
    {"--help", RunHelp},
    {"--version", RunVersion},
    {"--check", RunCheck},
    {"--json", RunCheck},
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
