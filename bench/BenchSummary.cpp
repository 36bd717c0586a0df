/*
 * Chooses which benchmark groups are registered and cleaned up, and turns the collected results
 * into a Markdown-style table of figure, measured value, target and whether the target was met.
 * The editor and desktop groups are included only when KELVANE_BENCH_EDITOR is defined. Each
 * figure is one of three kinds: a ratio against a baseline from the same run, a throughput, or a
 * time per iteration checked against a fixed limit. A row is left out when its benchmark, or the
 * baseline it needs, has no result, as happens when the benchmark was not registered or ended with
 * an error.
 */
#include <cstdio>
#include <string>

#include "BenchSuite.h"

namespace bench {

void RegisterAll() {
  RegisterLz();
  RegisterTools();
  RegisterMusic();
#ifdef KELVANE_BENCH_EDITOR
  RegisterEditor();
  RegisterDesktop();
#endif
}

void Cleanup() {
  CleanupTools();
#ifdef KELVANE_BENCH_EDITOR
  CleanupEditor();
#endif
}

namespace {

// Returns null for a name with no result, which every caller reads as a row to skip.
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
  // Each run of dashes is its column's width plus two, to cover the spaces on either side of the
  // cell.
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
    // Without the memcpy baseline no ratio can be formed, so every LZ row is then left out.
    if (!r || !memcpyRun) continue;
    const double mbps = r->bytesPerSecond / 1e6;
    const double ratio = r->bytesPerSecond / memcpyRun->bytesPerSecond;
    std::snprintf(value, sizeof value, "%.0f MB/s, %.2f x memcpy", mbps, ratio);
    // minRatio is tested before minMBps, and a row with both at zero is only reported and always
    // marked yes. Example: decoding at 300 MB/s against memcpy at 6000 MB/s gives 0.05 x memcpy,
    // and the literals row passes because 300 >= 150.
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
    // Lower is better here: 120 ms against the baseline's 90 ms is 1.33 x, which is within 1.5.
    const double ratio = tool->secondsPerIteration / base->secondsPerIteration;
    std::snprintf(value, sizeof value, "%.0f ms vs %.0f ms = %.2f x", tool->secondsPerIteration * 1e3,
                  base->secondsPerIteration * 1e3, ratio);
    Row(p.label, value, "<= 1.5 x cp", ratio <= 1.5);
  }

  if (const Result* m = Find(results, "mml/compile_10MB")) {
    // Milliseconds per megabyte is 1e9 divided by bytes per second, so 20 MB/s gives 50 ms per MB;
    // a zero rate gives infinity, which fails the test.
    const double msPerMB = 1e3 * 1e6 / m->bytesPerSecond;
    std::snprintf(value, sizeof value, "%.1f ms per MB", msPerMB);
    Row("MML compile, 10 MB score", value, "< 100 ms per MB", msPerMB < 100);
  }

  struct RenderRow {
    const char* name;
    const char* label;
  } renderRows[] = {
      {"music/render_mono", "Synthesize 24 busy bars, 8 tracks, mono"},
      {"music/render_stereo", "Synthesize 24 busy bars, 8 tracks, stereo"},
  };
  for (const RenderRow& row : renderRows) {
    const Result* r = Find(results, row.name);
    // A time of zero or less would make the division meaningless, so such a row is left out.
    if (!r || r->secondsPerIteration <= 0) continue;
    // Seconds of sound made per second of work: 40 s of audio made in 0.05 s is 800 x real time.
    const double speed = r->audioSeconds / r->secondsPerIteration;
    std::snprintf(value, sizeof value, "%.0f x real time", speed);
    Row(row.label, value, ">= 500 x real time", speed >= 500);
  }
  if (const Result* r = Find(results, "music/record_mml_record")) {
    const double ms = r->secondsPerIteration * 1e3;
    std::snprintf(value, sizeof value, "%.3f ms", ms);
    Row("Record -> MML -> record, 4 busy tracks", value, "< 1 ms", ms < 1);
  }
  if (const Result* r = Find(results, "music/midi_import")) {
    const double ms = r->secondsPerIteration * 1e3;
    std::snprintf(value, sizeof value, "%.3f ms", ms);
    Row("MIDI import, 24 busy bars, 8 tracks", value, "< 5 ms", ms < 5);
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
      // Pairs: each step alone must stay under 1 ms.
      {"editor/undo_redo_import", "Undo + redo of a background import", 2},
      {"editor/undo_redo_clear", "Undo + redo of a background Clear", 2},
      {"editor/type_character", "Type + delete a title character", 2},
      {"editor/piano_roll_edit", "Piano roll: place or remove a note, redraw", 16},
      {"editor/transpose_24_bars", "Transpose 24 bars x 8 tracks, redraw", 16},
      {"desktop/thumbnailer_game", "Thumbnailer process, Game record to PNG", 50},
      {"desktop/thumbnailer_manga", "Thumbnailer process, Manga record to PNG", 50},
      {"desktop/thumbnailer_record", "Thumbnailer process, Record to PNG", 50},
      {"desktop/check_1000_records", "kelvane --check, 1000 records", 1000},
      {"editor/pencil_stroke_100", "100-pixel pencil stroke with its redraws", 16},
      {"editor/flood_fill_background", "Flood fill of the whole background", 16},
      {"editor/zoom_16x_redraw", "Zoom change to 16x, background redrawn", 16},
      {"editor/pencil_stroke_100_maximised", "The stroke, Draw window maximised, 8x", 16},
      {"editor/resize_maximised_redraw", "Resize of the maximised window, redrawn", 16},
  };
  for (const EditorRow& row : editorRows) {
    const Result* r = Find(results, row.name);
    if (!r) continue;
    // The test is strict: an undo and redo pair taking 1.4 ms meets the 2 ms limit, but one taking
    // exactly 2 ms does not.
    const double ms = r->secondsPerIteration * 1e3;
    std::snprintf(value, sizeof value, "%.2f ms", ms);
    char target[32];
    std::snprintf(target, sizeof target, "< %.0f ms", row.limitMs);
    Row(row.label, value, target, ms < row.limitMs);
  }
}

}  // namespace bench
