// tonarcs: compiles an MML score into a music record file.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "mml/Compiler.h"

#ifndef KELVANE_VERSION
// When the build defines no version macro, --version prints "unknown" after the program name.
#define KELVANE_VERSION "unknown"
#endif

namespace {

constexpr const char* kHelp =
    "Usage: tonarcs file.mml [out.ruv]\n"
    "       tonarcs --warn file.mml [out.ruv]\n"
    "       tonarcs --help | --version\n"
    "\n"
    "Compiles a score in Music Macro Language into a Tinkerloom Record file.\n"
    "Without out.ruv the output is file.mml with its extension changed to .ruv.\n"
    "A score error prints Error(L<line>,C<column>): <message>.\n"
    "\n"
    "  --warn     compile the same way, and also say on standard error, one\n"
    "             Warning(L<line>,C<column>): line each, where the score loses\n"
    "             something: a note folded into G3..G5, a tempo between steps\n"
    "             of 10, a rest held as a note, a last bar added\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

// Exits 0 for --help, --version and every written record, even one whose score had an error (its
// Error line is still printed), and 1 for a usage error or any file failure.
int main(int argc, char** argv) {
  // Only the exact options as the first argument; every other first
  // argument is still the score's path.
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("tonarcs " KELVANE_VERSION);
    return 0;
  }
  // --warn takes the place of the score's path; the rest is as without it.
  const bool warn = argc > 2 && std::strcmp(argv[1], "--warn") == 0;
  // Shifting argv by one puts the score path at args[1] and the optional output at args[2] in both
  // forms; "--warn a.mml b.ruv" gives count 3 and output "b.ruv". Arguments past the output are
  // ignored.
  char** args = warn ? argv + 1 : argv;
  const int count = warn ? argc - 1 : argc;
  if (count < 2) {
    std::fputs("Usage: tonarcs file.mml [out.ruv]\n", stdout);
    return 1;
  }
  std::optional<std::string> output;
  if (count > 2) output = args[2];

  const mml::CompileResult r = mml::CompileMmlFile(args[1], output);
  // Warnings go to standard error, while the score error and the status line go to standard
  // output, so the two can be redirected apart.
  if (warn)
    for (const std::string& line : r.warnings) std::fprintf(stderr, "%s\n", line.c_str());
  // scoreError is empty for a clean score and already ends in a newline, so it is printed as it
  // stands, ahead of any failure line.
  std::fputs(r.scoreError.c_str(), stdout);
  switch (r.status) {
    case mml::CompileStatus::Ok:
      return 0;
    case mml::CompileStatus::CantOpenInput:
    case mml::CompileStatus::CantOpenOutput:
      std::printf("Error: Can't open '%s'\n", r.path.c_str());
      return 1;
    case mml::CompileStatus::CantReadInput:
      std::printf("Error: Can't read '%s'\n", r.path.c_str());
      return 1;
    case mml::CompileStatus::CantWriteOutput:
      std::printf("Error: Can't write '%s'\n", r.path.c_str());
      return 1;
  }
  // Reached only when status holds a value outside the listed enumerators.
  return 1;
}
