// Writes a small sealed Game record to show the editor with:
//   make-sample-game OUT.ruv
// A landscape background, four objects with named animations and frames,
// and Japanese texts. Uses the record library only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "ruv/RecordFormat.h"

namespace {

// 192 by 128 pixels make 24 by 16 tiles of 8 by 8.
constexpr int kBackWidth = 192;
constexpr int kBackHeight = 128;
constexpr std::size_t kAnimationEntrySize = 28;
constexpr std::size_t kOffsetAnimations = 0x15;  // inside an object record
constexpr std::size_t kOffsetObjectName = 2;
// The object name runs from offset 2 up to the first animation entry, giving 0x15 - 2 = 19 bytes.
constexpr std::size_t kObjectNameSize = kOffsetAnimations - kOffsetObjectName;
constexpr std::size_t kOffsetAnimationName = 6;
// Each 28-byte animation entry has its frame count at byte 1, frame cell numbers from byte 2 and
// its name from byte 6. That gives 22 bytes of name and room for four frame cells.
constexpr std::size_t kAnimationNameSize = kAnimationEntrySize - kOffsetAnimationName;
constexpr std::size_t kOffsetStartFlag = 0xBBB9;   // bit 2: start animation is not the first
constexpr std::size_t kOffsetStartNumber = 0xBBBA; // bits 4..5: start animation
// Each object's start flag and start number sit 720 bytes after the previous object's.
constexpr std::size_t kStartStride = 720;

// Palette indices used by the drawings.
enum Colour : std::uint8_t {
  kClear = 0, kBlack = 1, kSkin = 2, kOrange = 3, kBrown = 4, kRed = 5, kViolet = 6, kCyan = 7,
  kBlue = 8, kGreen = 9, kLeaf = 10, kYellow = 11, kGrey = 12, kSilver = 13, kWhite = 14,
};

// Sets pixel (x, y) of a 4-bit tiled picture of the given width that starts
// at record offset base; the even x sits in the low nibble.
void SetPixel4(ruv::Bytes& image, std::size_t base, int width, int x, int y, std::uint8_t colour) {
  // Pixels are stored in 8 by 8 tiles of 32 bytes, 4 bytes per tile row, with tiles placed row by
  // row across width / 8. For width 192, x 10 and y 3 the pixel is in tile 1, so it lands at base
  // + 32 + 3 * 4 + 1 = base + 45, in the low nibble.
  const std::size_t at = base + static_cast<std::size_t>(((y / 8) * (width / 8) + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2);
  // Only the target nibble changes, so the other pixel sharing the byte keeps its colour.
  if (x % 2 == 0)
    image[at] = static_cast<std::uint8_t>((image[at] & 0xF0) | colour);
  else
    image[at] = static_cast<std::uint8_t>((image[at] & 0x0F) | (colour << 4));
}

void PutText(ruv::Bytes& image, std::size_t offset, std::size_t size, std::string_view utf8) {
  ruv::WriteText(image, ruv::TextSlot{offset, size}, utf8);
}

void DrawBackground(ruv::Bytes& image) {
  for (int y = 0; y < kBackHeight; ++y) {
    for (int x = 0; x < kBackWidth; ++x) {
      // Layers are painted in order for each pixel, each test overriding the ones before: sky,
      // hill, leaves, path, sun, then clouds.
      std::uint8_t c = y < 40 ? kBlue : kCyan;  // sky, lighter near the horizon
      // The hill line is two sine waves around row 88, so it stays between about 72 and 104, above
      // the path at row 112.
      const double hill = 88 + 10 * std::sin(x / 17.0) + 6 * std::sin(x / 7.0 + 1.0);
      if (y > hill) c = kGreen;
      if (y > hill + 4 && (x + y) % 9 == 0) c = kLeaf;
      if (y >= 112) c = (x / 4 + y / 4) % 2 ? kBrown : kOrange;  // brick path
      const int sx = x - 150, sy = y - 26;
      if (sx * sx + sy * sy < 14 * 14) c = kYellow;  // sun
      for (int cloud = 0; cloud < 3; ++cloud) {
        const int cx = x - (30 + 40 * cloud), cy = y - (18 + 6 * cloud);
        // Each cloud is an ellipse twice as wide as it is tall, because cx squared is divided by
        // 4.
        if (cx * cx / 4 + cy * cy < 40) c = kWhite;
      }
      SetPixel4(image, ruv::kOffsetGameBackground, kBackWidth, x, y, c);
    }
  }
  image[ruv::kOffsetGameBackgroundBlank] = 0;
}

// Draws a frame picture of the given side into consecutive cells from cell;
// shape selects the drawing, phase shifts it between frames.
void DrawFrame(ruv::Bytes& image, int cell, int side, int shape, int phase) {
  // A frame is drawn with SetPixel4 as one picture of width side starting at its first cell;
  // AddObject reserves the cells that follow for the rest of it.
  const std::size_t base = ruv::kOffsetGameCells + static_cast<std::size_t>(cell) * ruv::kGameCellSize;
  const int half = side / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = x - half, dy = y - half;
      std::uint8_t c = kClear;
      switch (shape) {
        case 0: {  // a cat's face with ears
          const int r = half - 3;
          if (dx * dx + dy * dy < r * r) c = kOrange;
          if ((dy < -r / 2) && std::abs(std::abs(dx) - r / 2) < (dy + half) / 2 + 1 && y < half) c = kOrange;
          if (dy == -r / 4 && std::abs(std::abs(dx) - r / 3) < 2) c = kBlack;
          if (dy == r / 3 + (phase % 2) && std::abs(dx) < r / 3) c = kRed;
          break;
        }
        case 1: {  // a twinkling star
          // phase turns the star by 0.4 radians per frame and swaps its colour between odd and
          // even frames.
          const double angle = std::atan2(dy, dx) + phase * 0.4;
          const double radius = (half - 1) * (0.55 + 0.45 * std::cos(5 * angle));
          if (dx * dx + dy * dy <= radius * radius) c = phase % 2 ? kYellow : kOrange;
          break;
        }
        case 2: {  // a little car
          // phase is 0 only for the first frame of the first animation, so the car is violet there
          // and red in every other frame.
          if (y > side / 3 && y < side * 3 / 4) c = phase ? kRed : kViolet;
          if (y > side / 6 && y <= side / 3 && x > side / 4 && x < side * 3 / 4) c = kCyan;
          for (const int wx : {side / 4, side * 3 / 4}) {
            const int wdx = x - wx, wdy = y - side * 3 / 4;
            if (wdx * wdx + wdy * wdy < side * side / 64) c = kBlack;
          }
          break;
        }
        default: {  // a tree
          if (std::abs(dx) < side / 10 && y > side / 2) c = kBrown;
          const int ty = y - side / 3;
          if (dx * dx + ty * ty < (side / 3) * (side / 3)) c = (x + y + phase) % 5 ? kLeaf : kGreen;
          break;
        }
      }
      SetPixel4(image, base, side, x, y, c);
    }
  }
}

struct AnimationPlan {
  const char* name;
  int frames;
};

struct ObjectPlan {
  const char* name;
  int sizeCode;  // side 16 * (sizeCode + 1)
  int shape;
  int startAnimation;
  AnimationPlan animations[4];
};

// Lays out one object's animations in the picture cells from *nextCell on.
void AddObject(ruv::Bytes& image, int index, const ObjectPlan& plan, int* nextCell) {
  const std::size_t object = ruv::kOffsetGameObjects + static_cast<std::size_t>(index) * ruv::kGameObjectSize;
  // sizeCode 0 to 3 gives sides of 16, 32, 48 and 64, which take 1, 4, 9 and 16 cells of 16 pixels
  // square.
  const int side = 16 * (plan.sizeCode + 1);
  const int cells = (side / 16) * (side / 16);
  image[object] = static_cast<std::uint8_t>(plan.sizeCode);
  image[object + 1] = 1;
  PutText(image, object + kOffsetObjectName, kObjectNameSize, plan.name);
  for (int a = 0; a < 4; ++a) {
    const AnimationPlan& animation = plan.animations[a];
    // An empty plan slot has a null name and leaves its entry as NewRecord made it.
    if (!animation.name) continue;
    const std::size_t entry = object + kOffsetAnimations + static_cast<std::size_t>(a) * kAnimationEntrySize;
    image[entry + 1] = static_cast<std::uint8_t>(animation.frames);
    for (int f = 0; f < animation.frames; ++f) {
      // Each frame's first cell number is stored as one byte. The sample uses 63 cells in all (cat
      // 16, star 4, car 27, tree 16), so every number fits.
      image[entry + 2 + static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(*nextCell);
      // The phase a * 2 + f differs for each frame of an animation and between the first two
      // animations; for example, the star's four frames get phases 0 to 3.
      DrawFrame(image, *nextCell, side, plan.shape, a * 2 + f);
      *nextCell += cells;
    }
    PutText(image, entry + kOffsetAnimationName, kAnimationNameSize, animation.name);
  }
  // A start animation of 0 writes nothing; otherwise bit 2 is set and the number goes to bits
  // 4..5, so the car's 1 becomes 0x10.
  if (plan.startAnimation != 0) {
    const std::size_t stride = static_cast<std::size_t>(index) * kStartStride;
    image[kOffsetStartFlag + stride] |= 0x04;
    image[kOffsetStartNumber + stride] = static_cast<std::uint8_t>(plan.startAnimation << 4);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::printf("usage: make-sample-game OUT.ruv\n");
    return 1;
  }
  ruv::Bytes image = ruv::NewRecord(ruv::kTypeGame);
  ruv::WriteText(image, ruv::kSlotTitle, "ほしあつめ");
  ruv::WriteText(image, ruv::kSlotComment, "ねこがほしをあつめるゲーム");
  image[ruv::kOffsetBrandCode] = 0;
  ruv::WriteText(image, ruv::kSlotBrandText, "ねじまき");
  ruv::WriteText(image, ruv::kSlotAuthor, "みどり");
  ruv::WriteText(image, ruv::kSlotMission, "ほしをあつめろ!");
  image[ruv::kOffsetGameLength] = 1;  // Long

  DrawBackground(image);
  const ObjectPlan objects[] = {
      {"ねこ", 1, 0, 0, {{"あるく", 2}, {"はしる", 2}, {}, {}}},
      {"ほし", 0, 1, 0, {{"きらきら", 4}, {}, {}, {}}},
      {"くるま", 2, 2, 1, {{"とまる", 1}, {"はしる", 2}, {}, {}}},
      {"き", 3, 3, 0, {{"ゆれる", 1}, {}, {}, {}}},
  };
  int nextCell = 0;
  // nextCell is shared across objects, so each object's frames follow the previous object's in the
  // cell area.
  for (int i = 0; i < static_cast<int>(std::size(objects)); ++i) AddObject(image, i, objects[i], &nextCell);

  // Runs after every text and picture has been written, so it works on the finished image.
  ruv::StampAndSealRecord(image, ruv::kTypeGame);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::printf("can't create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), out) == image.size();
  // Both fwrite's count and fclose's result are checked, since a buffered write may first fail at
  // close.
  if (std::fclose(out) != 0 || !written) {
    std::printf("can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
