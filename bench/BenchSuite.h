// Shared pieces of the benchmark program.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace bench {

struct Result {
  double secondsPerIteration = 0;
  double bytesPerSecond = 0;
  double audioSeconds = 0;  // music renders: seconds of sound made per iteration
};
using Results = std::map<std::string, Result>;

// The folder the program benchmarks work in (a memory file system when
// there is one); removed by CleanupTools.
std::filesystem::path ToolsWorkDir();

// Registers the benchmarks of every file (each file has its own Register*).
void RegisterLz();
void RegisterTools();
void RegisterMusic();
void RegisterEditor();
void RegisterDesktop();
void RegisterAll();

// Remove the files the benchmarks made.
void CleanupTools();
void CleanupEditor();
void Cleanup();

// Prints the ratio table from the collected results.
void PrintSummary(const Results& results);

}  // namespace bench
