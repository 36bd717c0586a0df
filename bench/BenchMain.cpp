// Runs every benchmark, then prints each figure as a ratio against its
// baseline measured in the same run, so machine noise cancels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "BenchSuite.h"

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      bench::Result& out = results_[r.run_name.function_name];
      out.secondsPerIteration = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      auto it = r.counters.find("bytes_per_second");
      out.bytesPerSecond = it == r.counters.end() ? 0.0 : double(it->second);
      auto audio = r.counters.find("audio_seconds");
      out.audioSeconds = audio == r.counters.end() ? 0.0 : double(audio->second);
    }
  }
  const bench::Results& results() const { return results_; }

 private:
  bench::Results results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RegisterAll();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Keep the packs when asked, for profiling the programs on them.
  if (!std::getenv("KELVANE_BENCH_KEEP")) bench::Cleanup();
  std::printf("\n");
  bench::PrintSummary(reporter.results());
  return 0;
}
