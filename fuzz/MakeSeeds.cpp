// fuzz_seeds DIR: writes a few small seed inputs for each fuzz target into
// DIR/<target>/, so every run starts from well-formed cases.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestRecords.h"
#include "ruv/RecordFormat.h"

namespace {

namespace fs = std::filesystem;
using ruv::Bytes;

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using testing_support::LiteralStream;

Bytes Header(std::uint8_t type, std::uint32_t n) { return testing_support::StreamHeader(type, n); }

Bytes Cat(Bytes a, const Bytes& b) { return testing_support::Concat(std::move(a), b); }

Bytes Record(int type) {
  Bytes r = testing_support::MakeValidRecord(type);
  for (std::size_t i = 256; i < r.size(); i += 97) r[i] = static_cast<std::uint8_t>(i);
  ruv::SealRecord(r, type);
  return r;
}

// The record with its body as a compressed stream, padded to 4 bytes.
Bytes Compressed(const Bytes& plain) {
  Bytes out(plain.begin(), plain.begin() + 256);
  out = Cat(out, LiteralStream(Bytes(plain.begin() + 256, plain.end()), 0x11));
  ruv::WriteU32(out, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(out.size()));
  out.resize((out.size() + 3) & ~std::size_t{3});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 1;
  }
  const fs::path root = argv[1];
  for (const char* d : {"fuzz_lz", "fuzz_record_check", "fuzz_pack_scan", "fuzz_pack_image", "fuzz_mml",
                        "fuzz_bitmap_check"})
    fs::create_directories(root / d);

  const fs::path lz = root / "fuzz_lz";
  Write(lz / "empty", Header(0x10, 0));
  Write(lz / "plain", Cat(Header(0x10, 22), {0x40, 'a', 0xF0, 0x00, 'b', 'c', 'd', 'e', 'f', 'g'}));
  Write(lz / "extended", Cat(Header(0x11, 400), {0x70, 'x', 0x20, 0x00, 0x0F, 0xF0, 0x00, 0x10, 0x00, 0x00,
                                                  0x00, 'y', 'z', 'w', 'v', 'u'}));
  Write(lz / "overlap", Cat(Header(0x11, 9), {0x10, 'a', 'b', 'c', 0x50, 0x02}));

  const fs::path rec = root / "fuzz_record_check";
  Write(rec / "record", Record(ruv::kTypeRecord));
  Write(rec / "manga", Record(ruv::kTypeManga));
  Write(rec / "compressed", Compressed(Record(ruv::kTypeRecord)));

  const fs::path pack = root / "fuzz_pack_scan";
  Bytes plainPack = {'D', 'S', 'R', 'U', 'R', 'U', 'V', 'R', 0, 0, 0, 0, 'V', 'X', 'K', 'Q'};
  plainPack = Cat(Cat(Cat(plainPack, {1, 2, 3, 4}), Record(ruv::kTypeRecord)),
                  Compressed(Record(ruv::kTypeRecord)));
  Write(pack / "plain", plainPack);
  Write(root / "fuzz_pack_image" / "compressed",
        LiteralStream(Cat(Record(ruv::kTypeRecord), Compressed(Record(ruv::kTypeManga))), 0x11));

  const fs::path mml = root / "fuzz_mml";
  Write(mml / "notes", std::string("t120 l8 o4 cdefgab>c4. r16 <c+d-e#&e /* comment */ ;"));
  Write(mml / "parts", std::string("@3 l4 c;e;g;>c;\n/* four\nparts */ d"));
  Write(mml / "errors", std::string("o10 c\nT59 x"));
  // A 2 x 2 bitmap, 24 bits, bottom-up; and a 4 x 1, 8 bits, RLE8.
  Bytes bmp24 = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0};
  bmp24.resize(70, 0x80);
  Write(root / "fuzz_bitmap_check" / "rgb24", bmp24);
  Bytes rle8 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0,
                1, 0, 8, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 2, 0, 0, 0,
                2, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 4, 1, 0, 0, 0, 1};
  Write(root / "fuzz_bitmap_check" / "rle8", rle8);
  return 0;
}
