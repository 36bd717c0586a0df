#include <cstdio>
#include <string>

#include "BenchSuite.h"

namespace bench {

void RegisterAll() {
  RegisterLz();
  RegisterTools();
#ifdef KELVANE_BENCH_EDITOR
  RegisterEditor();
#endif
}

void Cleanup() {
  CleanupTools();
#ifdef KELVANE_BENCH_EDITOR
  CleanupEditor();
#endif
}

namespace {

const Result* Find(const Results& results, const char* name) {
  auto it = results.find(name);
  return it == results.end() ? nullptr : &it->second;
}

void Row(const char* what, const char* value, const char* target, bool met) {
  std::printf("| %-46s | %-26s | %-20s | %-4s |\n", what, value, target, met ? "yes" : "NO");
}

}  // namespace

void PrintSummary(const Results& results) {
  std::printf("| %-46s | %-26s | %-20s | %-4s |\n", "Figure", "Measured", "Target", "Met");
  std::printf("|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(28, '-').c_str(),
              std::string(22, '-').c_str(), std::string(6, '-').c_str());
  char value[64];

  const Result* memcpyRun = Find(results, "lz/memcpy");
  struct LzRow {
    const char* name;
    const char* label;
    double minRatio;
    double minMBps;
  } lzRows[] = {
      {"lz/literals", "LZ decode, mostly literals", 0, 150},
      {"lz/long_references", "LZ decode, long back-references", 0.25, 0},
      {"lz/game_mix", "LZ decode, compressed Game records", 0, 0},
  };
  for (const LzRow& row : lzRows) {
    const Result* r = Find(results, row.name);
    if (!r || !memcpyRun) continue;
    const double mbps = r->bytesPerSecond / 1e6;
    const double ratio = r->bytesPerSecond / memcpyRun->bytesPerSecond;
    std::snprintf(value, sizeof value, "%.0f MB/s, %.2f x memcpy", mbps, ratio);
    if (row.minRatio > 0) {
      char target[32];
      std::snprintf(target, sizeof target, ">= %.2f x memcpy", row.minRatio);
      Row(row.label, value, target, ratio >= row.minRatio);
    } else if (row.minMBps > 0) {
      Row(row.label, value, ">= 150 MB/s", mbps >= row.minMBps);
    } else {
      Row(row.label, value, "(reported)", true);
    }
  }

  struct PairRow {
    const char* tool;
    const char* baseline;
    const char* label;
  } pairs[] = {
      {"pack/delvek_plain", "pack/cp_plain", "delvek, 64 MiB plain pack / cp"},
      {"pack/delvek_compressed", "pack/cp_compressed_output", "delvek, 8 MiB compressed pack / cp"},
  };
  for (const PairRow& p : pairs) {
    const Result* tool = Find(results, p.tool);
    const Result* base = Find(results, p.baseline);
    if (!tool || !base) continue;
    const double ratio = tool->secondsPerIteration / base->secondsPerIteration;
    std::snprintf(value, sizeof value, "%.0f ms vs %.0f ms = %.2f x", tool->secondsPerIteration * 1e3,
                  base->secondsPerIteration * 1e3, ratio);
    Row(p.label, value, "<= 1.5 x cp", ratio <= 1.5);
  }

  if (const Result* m = Find(results, "mml/compile_10MB")) {
    const double msPerMB = 1e3 * 1e6 / m->bytesPerSecond;
    std::snprintf(value, sizeof value, "%.1f ms per MB", msPerMB);
    Row("MML compile, 10 MB score", value, "< 100 ms per MB", msPerMB < 100);
  }

  struct EditorRow {
    const char* name;
    const char* label;
    double limitMs;
  } editorRows[] = {
      {"editor/startup_cold", "Editor start-up to window shown (first)", 300},
      {"editor/startup", "Editor start-up to window shown (later)", 300},
      {"editor/open_game", "Open a full Game record", 50},
      {"editor/build_240_icons", "Build all 240 icons", 50},
      {"editor/import_background", "Import a 192 x 128 bitmap into the background", 50},
      {"editor/save", "Save a Game record", 50},
      {"editor/pencil_stroke_100", "100-pixel pencil stroke with its redraws", 16},
      {"editor/flood_fill_background", "Flood fill of the whole background", 16},
      {"editor/zoom_16x_redraw", "Zoom change to 16x, background redrawn", 16},
  };
  for (const EditorRow& row : editorRows) {
    const Result* r = Find(results, row.name);
    if (!r) continue;
    const double ms = r->secondsPerIteration * 1e3;
    std::snprintf(value, sizeof value, "%.2f ms", ms);
    char target[32];
    std::snprintf(target, sizeof target, "< %.0f ms", row.limitMs);
    Row(row.label, value, target, ms < row.limitMs);
  }
}

}  // namespace bench
