// The command-line tools as users run them: delvek on packs against cp of
// the same bytes, and the MML compiler per megabyte of score.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BenchSuite.h"
#include "LzEncoder.h"
#include "TempFolder.h"
#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Both sides of each comparison work in this folder. A memory file system
// is preferred: on a disk, background writeback of earlier runs swamps the
// few tens of milliseconds being measured.
fs::path WorkDir() {
  static const fs::path dir = [] {
    fs::path base = fs::temp_directory_path();
    if (const char* env = std::getenv("KELVANE_BENCH_DIR")) {
      base = env;
    } else if (std::error_code ec; fs::is_directory("/dev/shm", ec)) {
      base = "/dev/shm";
    }
    return testing_support::MakeTempFolder("kelvane-bench", base);
  }();
  return dir;
}

void WriteFile(const fs::path& path, const ruv::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ruv::Bytes GameRecord(std::uint32_t seed) {
  std::mt19937 rng(seed);
  ruv::Bytes r = ruv::NewRecord(ruv::kTypeGame);
  for (std::size_t i = 0x100; i < 0x3100; ++i) r[i] = static_cast<std::uint8_t>(0x11 * (1 + i / 512 % 14));
  for (std::size_t i = 0x3104; i < 0x3104 + 8192; ++i) r[i] = static_cast<std::uint8_t>(rng() % 3 ? 0 : rng());
  ruv::SealRecord(r, ruv::kTypeGame);
  return r;
}

// Plain pack: header, then Game records up to 64 MiB.
const fs::path& PlainPack() {
  static const fs::path path = [] {
    ruv::Bytes pack = {'D', 'S', 'R', 'U', 'R', 'U', 'V', 'R', 0, 0, 0, 0, 'V', 'X', 'K', 'Q'};
    for (std::uint32_t i = 0; pack.size() + 65536 <= (64u << 20); ++i) {
      const ruv::Bytes r = GameRecord(i);
      pack.insert(pack.end(), r.begin(), r.end());
    }
    const fs::path p = WorkDir() / "plain.pack";
    WriteFile(p, pack);
    return p;
  }();
  return path;
}

// Compressed pack: 127 Game records (just under the 8 MiB limit) as one stream;
// also the decompressed bytes, which are what cp copies for comparison.
const fs::path& CompressedPack() {
  static const fs::path path = [] {
    ruv::Bytes image;
    for (std::uint32_t i = 0; i < 127; ++i) {
      const ruv::Bytes r = GameRecord(1000 + i);
      image.insert(image.end(), r.begin(), r.end());
    }
    WriteFile(WorkDir() / "compressed.image", image);
    const fs::path p = WorkDir() / "compressed.pack";
    WriteFile(p, LzEncodeExtended(image));
    return p;
  }();
  return path;
}

void RunOrFail(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// Both sides write into fresh files, as a user extracting into a new folder
// does; rewriting existing files would add the file system's flush-on-close
// of truncated files to one side only.
void Delvek(benchmark::State& state, const fs::path& pack, std::size_t bytes) {
  const fs::path out = WorkDir() / "out";
  const std::string cmd = "cd '" + out.string() + "' && '" KELVANE_BIN_DIR "/delvek' '" + pack.string() +
                          "' </dev/null >/dev/null";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    RunOrFail(state, cmd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Copy(benchmark::State& state, const fs::path& from, std::size_t bytes) {
  const fs::path to = WorkDir() / "copy";
  const std::string cmd = "cp '" + from.string() + "' '" + to.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(to);
    state.ResumeTiming();
    RunOrFail(state, cmd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// A score of about size bytes in one part (notes past the part's room only
// advance the position), with comments, octave moves and ties mixed in.
std::string MakeScore(std::size_t size) {
  static const char* const kPhrases[] = {
      "t120 l8 o4 c d e f g a b > c < ", "c4. d16 e-8 f#8 g2 & g4 r4 ", "/* refrain */ a8 b+8 > c4 < b4 ",
      "l16 c d e f g f e d c8 r8 ", "o5 c1 ^ c2. r4 o3 g4 a4 b4\n",
  };
  std::string s;
  for (std::size_t i = 0; s.size() < size; ++i) s += kPhrases[i % 5];
  return s;
}

void CompileMml(benchmark::State& state) {
  static const std::string score = MakeScore(10u << 20);
  for (auto _ : state) {
    mml::MmlReader reader(score);
    auto parsed = std::make_unique<mml::Score>();
    if (mml::ReadScore(reader, *parsed) != mml::MmlStatus::Ok) state.SkipWithError("score error");
    benchmark::DoNotOptimize(mml::BuildMusicRecord(*parsed, "bench.mml"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * score.size()));
}

}  // namespace

std::filesystem::path ToolsWorkDir() { return WorkDir(); }

void CleanupTools() {
  std::error_code ec;
  fs::remove_all(WorkDir(), ec);
}

void RegisterTools() {
  const std::size_t plainBytes = fs::file_size(PlainPack());
  const std::size_t imageBytes = fs::file_size(CompressedPack().parent_path() / "compressed.image");
  benchmark::RegisterBenchmark("pack/cp_plain", [=](benchmark::State& s) { Copy(s, PlainPack(), plainBytes); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("pack/delvek_plain",
                               [=](benchmark::State& s) { Delvek(s, PlainPack(), plainBytes); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("pack/cp_compressed_output", [=](benchmark::State& s) {
    Copy(s, CompressedPack().parent_path() / "compressed.image", imageBytes);
  })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("pack/delvek_compressed",
                               [=](benchmark::State& s) { Delvek(s, CompressedPack(), imageBytes); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("mml/compile_10MB", CompileMml)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace bench
