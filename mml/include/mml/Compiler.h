// The compiler run: open the score and the record file, read the score,
// build the record and write it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mml {

// How a run ended; the program turns each into its console line and status.
enum class CompileStatus {
  Ok,              // record written (scoreError may still name a score error)
  CantOpenInput,   // input missing, unreadable or a folder; nothing created
  CantOpenOutput,  // output can't be created, or is the input file itself
  CantReadInput,   // reading the input failed part way; no record written
  CantWriteOutput, // writing or closing the record failed
};

struct CompileResult {
  CompileStatus status = CompileStatus::Ok;
  std::string path;        // the file that failed, for the failure statuses
  std::string scoreError;  // "Error(L..,C..): ...\n" or "" for a clean score
  std::vector<std::string> warnings;  // ScoreWarningLine of each loss, in score order
};

// Compiles the MML file inputPath into outputPath, or into
// DeriveOutputPath(inputPath) when none is given. The output is created
// before the score is read; a score error stops reading and the record of
// what came before it is still written. Prints nothing.
CompileResult CompileMmlFile(const std::string& inputPath,
                             const std::optional<std::string>& outputPath);

}  // namespace mml
