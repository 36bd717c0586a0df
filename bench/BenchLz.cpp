// LZ decoding throughput against memcpy of the same output size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "BenchSuite.h"
#include "LzEncoder.h"
#include "ruv/Lz.h"

namespace bench {
namespace {

// Every stream decodes to 4 MiB (4194304 bytes), and memcpy copies the same amount, so the ratios
// compare like with like.
constexpr std::size_t kOutputSize = 4 << 20;

// A type byte, then n in three bytes, low byte first: 4 MiB is 0x400000 and gives 0x00, 0x00,
// 0x40, so n must stay below 16 MiB.
ruv::Bytes Header(std::uint8_t type, std::size_t n) {
  return {type, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(n >> 16)};
}

// Random bytes, every item a literal.
ruv::Bytes LiteralsStream() {
  // A fixed seed makes the stream the same in every run, so figures compare across runs.
  std::mt19937 rng(1);
  ruv::Bytes s = Header(0x10, kOutputSize);
  for (std::size_t i = 0; i < kOutputSize; ++i) {
    // A zero byte opens each group of eight literals: 4194304 / 8 = 524288 groups.
    if (i % 8 == 0) s.push_back(0);
    s.push_back(static_cast<std::uint8_t>(rng()));
  }
  return s;
}

// 4096 random literals, then four-byte references of 65808 bytes reaching
// 4096 back.
ruv::Bytes LongReferencesStream() {
  std::mt19937 rng(2);
  ruv::Bytes s = Header(0x11, kOutputSize);
  std::size_t produced = 0;
  // 512 groups of eight literals fill the 4096 bytes the references copy from.
  while (produced < 4096) {
    s.push_back(0);
    for (int i = 0; i < 8; ++i, ++produced) s.push_back(static_cast<std::uint8_t>(rng()));
  }
  while (produced < kOutputSize) {
    s.push_back(0xFF);
    // Each 0xFF group holds up to eight references; 64 references, in 8 full groups, are needed
    // before produced reaches 4 MiB.
    for (int i = 0; i < 8 && produced < kOutputSize; ++i, produced += 65808) {
      s.insert(s.end(), {0x1F, 0xFF, 0xFF, 0xFF});  // length 65808, displacement 4096
    }
  }
  return s;
}

// A Game-like record: a noisy background, some filled picture cells, object
// records and zeros, compressed greedily; repeated to the output size.
ruv::Bytes GameMixStream() {
  std::mt19937 rng(3);
  ruv::Bytes game(65536, 0);
  // 12288 bytes in 32-byte runs of one of seven values, with about one byte in eight XORed with a
  // random byte.
  for (std::size_t i = 0x100; i < 0x3100; ++i) {
    const std::size_t tile = (i - 0x100) / 32;
    game[i] = static_cast<std::uint8_t>(0x11 * (1 + tile % 7) ^ ((rng() % 8 == 0) ? rng() & 0xFF : 0));
  }
  // 96 cells of 128 bytes: every third cell is all random, and the rest are random on every fourth
  // byte and 0x33 elsewhere.
  for (std::size_t cell = 0; cell < 96; ++cell)
    for (std::size_t b = 0; b < 128; ++b)
      game[0x3104 + cell * 128 + b] = static_cast<std::uint8_t>((b % 4 == 0 || cell % 3 == 0) ? rng() : 0x33);
  for (std::size_t i = 0xB104; i < 0xB104 + 15 * 136; i += 3) game[i] = static_cast<std::uint8_t>(rng() % 5);
  ruv::Bytes data;
  while (data.size() + game.size() <= kOutputSize) data.insert(data.end(), game.begin(), game.end());
  return LzEncodeExtended(data);
}

void Decode(benchmark::State& state, const ruv::Bytes& stream) {
  // out is reused across iterations; its size after the last decode gives the byte count reported.
  ruv::Bytes out;
  for (auto _ : state) {
    if (ruv::LzDecompress(stream, out) != ruv::LzStatus::Ok) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void Memcpy(benchmark::State& state) {
  ruv::Bytes src(kOutputSize, 0x5A), dst;
  for (auto _ : state) {
    // Allocate like the decoder does, so both pay for fresh output pages.
    dst = ruv::Bytes(kOutputSize);
    std::memcpy(dst.data(), src.data(), kOutputSize);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputSize));
}

}  // namespace

void RegisterLz() {
  // Built once, before any benchmark runs, so building the streams stays out of the timings;
  // static storage lets the lambdas, which capture nothing, reach them.
  static const ruv::Bytes literals = LiteralsStream();
  static const ruv::Bytes longRefs = LongReferencesStream();
  static const ruv::Bytes gameMix = GameMixStream();
  benchmark::RegisterBenchmark("lz/memcpy", Memcpy)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lz/literals", [](benchmark::State& s) { Decode(s, literals); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lz/long_references", [](benchmark::State& s) { Decode(s, longRefs); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lz/game_mix", [](benchmark::State& s) { Decode(s, gameMix); })
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
