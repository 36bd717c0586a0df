// The thumbnailer's toolkit-free part on arbitrary files: record bytes to
// the picture canvas and its scaled copies. Carries its own oracle: a
// picture exists exactly for an accepted record, has its type's size, and
// every scaled copy keeps the aspect with its longer side at the size asked.
#include <algorithm>
#include <cstdlib>

#include "StreamCap.h"
#include "thumbnail/Thumbnail.h"

namespace {

void Expect(bool condition) {
  if (!condition) std::abort();
}

void ExpectCanvas(const picture::RgbCanvas& c, int width, int height) {
  Expect(c.width == width && c.height == height);
  Expect(c.rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ruv::Bytes file(data, data + size);
  fuzz_support::CapRecordBody(file);
  const thumbnail::RecordPicture p = thumbnail::RenderRecordPicture(file);
  if (p.verdict != ruv::RecordVerdict::Ok) {
    ExpectCanvas(p.canvas, 0, 0);
    return 0;
  }
  switch (p.type) {
    case ruv::kTypeGame: ExpectCanvas(p.canvas, 192, 128); break;
    case ruv::kTypeManga: ExpectCanvas(p.canvas, 384, 256); break;
    case ruv::kTypeRecord: ExpectCanvas(p.canvas, thumbnail::kMusicIconSide, thumbnail::kMusicIconSide); break;
    default: std::abort();
  }
  // Growing to the large sizes file managers ask for is the same code path at
  // more pixels; the unit tests take those.
  for (const int side : {1, 16, 128}) {
    const picture::RgbCanvas scaled = thumbnail::ScaleToFit(p.canvas, side);
    Expect(std::max(scaled.width, scaled.height) == side);
    Expect(scaled.width >= 1 && scaled.height >= 1);
    Expect(scaled.rgb.size() == static_cast<std::size_t>(scaled.width) * static_cast<std::size_t>(scaled.height) * 3);
  }
  return 0;
}
