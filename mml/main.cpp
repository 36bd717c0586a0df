// tonarcs: compiles an MML score into a music record file.
#include <cstdio>
#include <optional>
#include <string>

#include "mml/Compiler.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("Usage: tonarcs file.mml [out.ruv]\n", stdout);
    return 1;
  }
  std::optional<std::string> output;
  if (argc > 2) output = argv[2];

  const mml::CompileResult r = mml::CompileMmlFile(argv[1], output);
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
  return 1;
}
