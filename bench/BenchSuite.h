// Shared pieces of the benchmark program.
#pragma once

#include <map>
#include <string>

namespace bench {

struct Result {
  double secondsPerIteration = 0;
  double bytesPerSecond = 0;
  double audioSeconds = 0;  // music renders: seconds of sound made per iteration
};
using Results = std::map<std::string, Result>;

// Registers the benchmarks of every file (each file has its own Register*).
void RegisterLz();
void RegisterTools();
void RegisterMusic();
void RegisterEditor();
void RegisterAll();

// Remove the files the benchmarks made.
void CleanupTools();
void CleanupEditor();
void Cleanup();

// Prints the ratio table from the collected results.
void PrintSummary(const Results& results);

}  // namespace bench
