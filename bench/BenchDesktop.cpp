// The desktop programs as the desktop and scripts run them: the whole
// thumbnailer process from start to PNG written, and kelvane --check over a
// thousand records, each timed from process start to exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "BenchSuite.h"
#include "picture/PictureRecord.h"
#include "ruv/RecordFormat.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

void WriteRecord(const fs::path& path, const ruv::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record of the type with a drawn picture (a colour ramp or a checkerboard),
// so the thumbnail has real pixels to scale.
ruv::Bytes PictureRecord(int type) {
  ruv::Bytes r = ruv::NewRecord(type);
  ruv::WriteText(r, ruv::kSlotTitle, "bench");
  picture::RgbCanvas bitmap(192, 128);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      bitmap.Set(x, y, type == ruv::kTypeGame ? picture::PaintPalette[1 + (x / 12 + y / 9) % 14]
                                             : ((x / 8 + y / 8) % 2 ? picture::kBlack : picture::kWhite));
  if (type == ruv::kTypeGame) picture::ImportBackground(r, bitmap);
  if (type == ruv::kTypeManga)
    for (int k = 0; k < 4; ++k) picture::ImportPanel(r, k, bitmap);
  ruv::SealRecord(r, type);
  return r;
}

const fs::path& RecordFile(int type) {
  static const fs::path paths[3] = {
      [] { const fs::path p = ToolsWorkDir() / "thumb-game.ruv"; WriteRecord(p, PictureRecord(ruv::kTypeGame)); return p; }(),
      [] { const fs::path p = ToolsWorkDir() / "thumb-record.ruv"; WriteRecord(p, PictureRecord(ruv::kTypeRecord)); return p; }(),
      [] { const fs::path p = ToolsWorkDir() / "thumb-manga.ruv"; WriteRecord(p, PictureRecord(ruv::kTypeManga)); return p; }(),
  };
  return paths[type];
}

// A folder of 1000 records, the three types in turn, one of them damaged so
// the run takes the refusing path too.
const fs::path& CheckFolder() {
  static const fs::path dir = [] {
    const fs::path d = ToolsWorkDir() / "check";
    fs::create_directories(d);
    const ruv::Bytes records[3] = {PictureRecord(0), PictureRecord(1), PictureRecord(2)};
    for (int i = 0; i < 1000; ++i) {
      ruv::Bytes r = records[i % 3];
      if (i == 500) r[300] ^= 1;
      char name[32];
      std::snprintf(name, sizeof name, "%04d.ruv", i + 1);
      WriteRecord(d / name, r);
    }
    return d;
  }();
  return dir;
}

void Run(benchmark::State& state, const std::string& command, int wantStatus) {
  for (auto _ : state) {
    const int raw = std::system(command.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != wantStatus) {
      state.SkipWithError(("unexpected exit: " + command).c_str());
      break;
    }
  }
}

// No display: the thumbnailer must not need one, and a platform plugin
// would cost start-up time.
void Thumbnail(benchmark::State& state, int type) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" KELVANE_BIN_DIR "/kelvane-thumbnailer' -s 256 '" +
                              RecordFile(type).string() + "' '" + (ToolsWorkDir() / "thumb.png").string() + "'";
  Run(state, command, 0);
}

void Check1000(benchmark::State& state) {
  const std::string command = "cd '" + CheckFolder().string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY '" KELVANE_BIN_DIR
                              "/kelvane' --check *.ruv >/dev/null";
  Run(state, command, 1);  // one damaged record
}

}  // namespace

void RegisterDesktop() {
  benchmark::RegisterBenchmark("desktop/thumbnailer_game", [](benchmark::State& s) { Thumbnail(s, ruv::kTypeGame); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
  benchmark::RegisterBenchmark("desktop/thumbnailer_manga", [](benchmark::State& s) { Thumbnail(s, ruv::kTypeManga); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
  benchmark::RegisterBenchmark("desktop/thumbnailer_record",
                               [](benchmark::State& s) { Thumbnail(s, ruv::kTypeRecord); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
  benchmark::RegisterBenchmark("desktop/check_1000_records", Check1000)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

}  // namespace bench
