// fuzz_seeds DIR: writes a few small seed inputs for each fuzz target into
// DIR/<target>/, so every run starts from well-formed cases.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "BmpWriter.h"
#include "GifWriter.h"
#include "TestRecords.h"
#include "picture/PictureRecord.h"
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
                        "fuzz_bitmap_check", "fuzz_music", "fuzz_music_render", "fuzz_thumbnail", "fuzz_gif_indices"})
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
  // Colour tables that disagree with their headers: fewer entries than
  // announced (Windows and OS/2), more announced than the depth addresses,
  // none at all, and pixels that point past the entries present.
  struct TableSeed {
    const char* name;
    int bits;
    bool coreHeader;
    int written;
    std::optional<std::uint32_t> colorsUsed;
  };
  const TableSeed tables[] = {
      {"table-announces-256-holds-5", 8, false, 5, 256},  {"table-announces-300", 8, false, 256, 300},
      {"table-1bit-announces-16", 1, false, 1, 16},       {"table-os2-holds-5", 4, true, 5, std::nullopt},
      {"table-none", 8, false, 0, 0},                     {"table-rle8-holds-3", 8, false, 3, 0},
  };
  for (const TableSeed& t : tables) {
    editor_test::BmpShape shape;
    shape.width = 5;
    shape.height = 3;
    shape.bitsPerPixel = t.bits;
    shape.coreHeader = t.coreHeader;
    shape.colorsUsed = t.colorsUsed;
    if (std::string_view(t.name).find("rle8") != std::string_view::npos) shape.compression = editor_test::BmpShape::kRle8;
    shape.palette.assign(static_cast<std::size_t>(t.written), 0x336699);
    shape.pixel = [bits = t.bits](int x, int y) { return static_cast<std::uint32_t>((x * 5 + y) % (1 << bits)); };
    Write(root / "fuzz_bitmap_check" / t.name, editor_test::EncodeBmp(shape));
  }
  Bytes inHeaders = bmp24;
  inHeaders[10] = 30;  // pixel offset inside the info header
  Write(root / "fuzz_bitmap_check" / "pixels-in-headers", inHeaders);

  // Music bodies (from record offset 256) laid out as tonarcs writes them:
  // tempo code, bar count, block mark, then 24 blocks of 8 x 32 units and
  // the four setting groups; a few notes, one foreign value, one upper track.
  Bytes body(7936, 0);
  body[1] = 6;
  body[2] = 3;
  body[6] = 24;
  const std::uint8_t settings[20] = {3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (std::size_t b = 0; b < 24; ++b) {
    std::memset(&body[7 + 276 * b], 0xFF, 256);
    std::memcpy(&body[7 + 276 * b + 256], settings, sizeof settings);
  }
  const Bytes silent = body;
  for (std::size_t u = 0; u < 96; u += 6) body[7 + 276 * (u / 32) + u % 32] = static_cast<std::uint8_t>(u % 25);
  body[7 + 32 * 2 + 5] = 24;
  const Bytes tune = body;
  body[7 + 40] = 200;
  body[7 + 32 * 6] = 3;
  // Both music targets take the same bodies.
  for (const char* target : {"fuzz_music", "fuzz_music_render"}) {
    Write(root / target / "tune", tune);
    Write(root / target / "foreign", body);
    Write(root / target / "silent", silent);
  }

  // One record of each type, their pictures drawn, and a compressed Game.
  const fs::path thumb = root / "fuzz_thumbnail";
  Bytes game = Record(ruv::kTypeGame);
  picture::ImportBackground(game, picture::RgbCanvas(192, 128, picture::PaintPalette[5]));
  ruv::SealRecord(game, ruv::kTypeGame);
  Bytes manga = Record(ruv::kTypeManga);
  picture::ImportPanel(manga, 2, picture::RgbCanvas(192, 128, picture::kBlack));
  ruv::SealRecord(manga, ruv::kTypeManga);
  Write(thumb / "game", game);
  Write(thumb / "manga", manga);
  Write(thumb / "record", Record(ruv::kTypeRecord));
  Write(thumb / "compressed-game", Compressed(game));

  // GIFs of 2, 16 and 256 colours, one with a transparent index.
  for (const int colours : {2, 16, 256}) {
    editor_test::GifShape gif;
    gif.width = 24;
    gif.height = 10;
    for (int k = 0; k < colours; ++k) gif.palette.push_back(static_cast<std::uint32_t>(k) * 0x010203);
    gif.transparentIndex = colours == 16 ? std::optional<int>(0) : std::nullopt;
    gif.pixel = [colours](int x, int y) { return (x * 3 + y * 5) % colours; };
    Write(root / "fuzz_gif_indices" / ("colours" + std::to_string(colours)), editor_test::EncodeGif(gif));
  }
  return 0;
}
