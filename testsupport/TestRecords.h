// Records, streams and files built in code for the tests, fuzz seeds and
// benchmarks; TempDir comes with them (TempFolder.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>

#include "TempFolder.h"
#include "ruv/RecordFormat.h"

namespace testing_support {

// A sealed, plain record of the given type with the format magic, signature,
// type code and a title; every other byte zero.
inline ruv::Bytes MakeValidRecord(int type, std::size_t size = 0) {
  ruv::Bytes image = ruv::NewRecord(type, size);
  ruv::WriteText(image, ruv::kSlotTitle, "fixture");
  ruv::SealRecord(image, type);
  return image;
}

// The 4-byte header of an LZ stream: type byte, then n as 24 bits.
inline ruv::Bytes StreamHeader(std::uint8_t typeByte, std::size_t n) {
  return {typeByte, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(n >> 16)};
}

// a followed by b.
inline ruv::Bytes Concat(ruv::Bytes a, const ruv::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An LZ stream of the plain variant (0x10) holding data as literals only.
inline ruv::Bytes LiteralStream(const ruv::Bytes& data, std::uint8_t typeByte = 0x10) {
  ruv::Bytes s = StreamHeader(typeByte, data.size());
  for (std::size_t i = 0; i < data.size(); i += 8) {
    s.push_back(0);  // eight literals
    for (std::size_t j = i; j < i + 8 && j < data.size(); ++j) s.push_back(data[j]);
  }
  return s;
}

// The record as the game stores it: its body replaced by a compressed
// stream (literals only) holding it, stored length = 256 + stream length;
// padTo4 appends 0xCC bytes up to a multiple of 4, as a pack keeps it.
inline ruv::Bytes CompressedRecord(const ruv::Bytes& plain, bool padTo4 = false) {
  const ruv::Bytes body(plain.begin() + ruv::kHeaderSize, plain.end());
  const ruv::Bytes stream = LiteralStream(body, 0x11);
  ruv::Bytes out(ruv::kHeaderSize + stream.size());
  std::memcpy(out.data(), plain.data(), ruv::kHeaderSize);
  std::memcpy(out.data() + ruv::kHeaderSize, stream.data(), stream.size());
  ruv::WriteU32(out, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(out.size()));
  if (padTo4) out.resize((out.size() + 3) & ~std::size_t{3}, 0xCC);
  return out;
}

inline ruv::Bytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ruv::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const ruv::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Result of running a program: its standard output and exit status.
struct RunResult {
  std::string out;
  int status = -1;
};

// Runs a shell command line in folder dir with standard input from
// /dev/null, capturing standard output.
inline RunResult RunCommand(const std::string& commandLine, const std::filesystem::path& dir = {}) {
  std::string full = dir.empty() ? commandLine : "cd '" + dir.string() + "' && " + commandLine;
  full += " </dev/null";
  RunResult r;
  std::FILE* p = ::popen(full.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

#ifdef KELVANE_BIN_DIR
// Path of a built program, e.g. ProgramPath("tonarcs").
inline std::string ProgramPath(const char* name) { return std::string(KELVANE_BIN_DIR) + "/" + name; }
#endif

}  // namespace testing_support
