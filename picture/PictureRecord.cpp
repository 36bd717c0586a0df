/*
 * Reads, draws, clears and replaces the pictures held in a record image: a game record's
 * background, a manga record's 1-bit panels, and the animation frames of game objects, whose tiles
 * sit in the game cell area. Each entry point first checks the type byte and size with CheckImage,
 * and writers go through CheckWritable, which also refuses a non-zero lock byte. Frame access goes
 * through LookupFrame, which turns an object, animation and frame address into a side and a start
 * cell read from the record. Each picture has an RGB path and a palette-index path, and both
 * honour the background's blank byte and the panels' flag bytes.
 */
#include "picture/PictureRecord.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace picture {

namespace {

// Ok when the image is a full-size record of the given type.
PictureStatus CheckImage(std::span<const std::uint8_t> image, int type) {
  // The type byte is read only once the image is long enough to hold it, and the full size depends
  // on that type, so it can be checked only afterwards.
  if (image.size() <= ruv::kOffsetType) return PictureStatus::ImageTooShort;
  if (image[ruv::kOffsetType] != type) return PictureStatus::WrongType;
  if (image.size() < ruv::TypeSize(type)) return PictureStatus::ImageTooShort;
  return PictureStatus::Ok;
}

// Ok when an import may change the record.
PictureStatus CheckWritable(std::span<const std::uint8_t> image, int type) {
  const PictureStatus s = CheckImage(image, type);
  if (s != PictureStatus::Ok) return s;
  // Reached only after CheckImage passes, so the image has the full size of its type.
  return image[ruv::kOffsetLock] != 0 ? PictureStatus::Locked : PictureStatus::Ok;
}

bool ValidPanel(int panel) { return panel >= 0 && panel < static_cast<int>(ruv::kMangaPanelCount); }

std::size_t PanelOffset(int panel) {
  // Panels lie back to back, so panel 2 starts 2 * kMangaPanelSize bytes past kOffsetMangaPanels;
  // callers pass only panels that ValidPanel accepts.
  return ruv::kOffsetMangaPanels + ruv::kMangaPanelSize * static_cast<std::size_t>(panel);
}

// The frame's tile data; the part that would lie past the last cell (over
// the object records) reads as zeros, never as record bytes.
std::vector<std::uint8_t> FrameTiles(std::span<const std::uint8_t> image, const FrameInfo& frame) {
  // Zero-filled first, so whatever is not copied below stays index 0.
  std::vector<std::uint8_t> tiles(Tiles4Size(frame.side, frame.side), 0);
  const std::size_t start = CellOffset(frame.startCell);
  // One past the last byte of the game cells; a frame starting at or past it copies nothing.
  const std::size_t end = ruv::kOffsetGameCells + ruv::kGameCellSize * ruv::kGameCellCount;
  // If the frame starts 100 bytes before end and needs 128 bytes, 100 are copied and the last 28
  // stay zero.
  const std::size_t available = start < end ? std::min(tiles.size(), end - start) : 0;
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), available, tiles.begin());
  return tiles;
}

}  // namespace

// ---- Frames --------------------------------------------------------------

std::optional<FrameAddress> DecodeImageIndex(int imageIndex) {
  if (imageIndex < 0 || imageIndex >= kImageIndexCount) return std::nullopt;
  // The decode treats each object as 16 images of 4 animations with 4 frames each: index 37 gives
  // object 2, animation 1, frame 1.
  return FrameAddress{imageIndex / 16, (imageIndex % 16) / 4, imageIndex % 4};
}

bool IsFrameAddress(FrameAddress frame) {
  return frame.object >= 0 && frame.object < static_cast<int>(ruv::kGameObjectCount) && frame.animation >= 0 &&
         frame.animation < kAnimationsPerObject && frame.frame >= 0 && frame.frame < kFramesPerAnimation;
}

FrameInfo LookupFrame(std::span<const std::uint8_t> image, FrameAddress frame) {
  FrameInfo info;
  info.status = CheckImage(image, ruv::kTypeGame);
  // On failure only status is set here; side and startCell are left as FrameInfo's defaults.
  if (info.status != PictureStatus::Ok) return info;
  const std::optional<FrameAddress> address =
      IsFrameAddress(frame) ? std::optional<FrameAddress>(frame) : std::nullopt;
  if (!address) {
    info.status = PictureStatus::NoSuchPicture;
    return info;
  }
  const std::size_t object = ObjectRecordOffset(address->object);
  const std::size_t animation = AnimationEntryOffset(address->object, address->animation);
  // Checked in this order: object present, size code in range, then frame below the animation's
  // frame count.
  if (image[object + kObjectPresence] == 0) {
    info.status = PictureStatus::ObjectAbsent;
  } else if (image[object + kObjectSizeCode] > kMaxSizeCode) {
    info.status = PictureStatus::BadSizeCode;
  } else if (address->frame >= image[animation + kAnimationFrameCount]) {
    info.status = PictureStatus::FrameBeyondCount;
  } else {
    // A size code of 1 gives a side of two cells.
    info.side = kCellSide * (image[object + kObjectSizeCode] + 1);
    // The animation entry holds one start-cell byte per frame.
    info.startCell = image[animation + kAnimationStartCells + static_cast<std::size_t>(address->frame)];
  }
  return info;
}

bool FrameCellsFit(int startCell, int side) {
  // The side must be a whole number of cells.
  if (startCell < 0 || side <= 0 || side % kCellSide != 0) return false;
  const long long cellsPerSide = side / kCellSide;
  // A frame takes cellsPerSide squared cells from startCell: a side of 3 * kCellSide uses 9 cells,
  // so startCell + 9 must not pass kGameCellCount. The long long sum cannot overflow.
  return startCell + cellsPerSide * cellsPerSide <= static_cast<long long>(ruv::kGameCellCount);
}

// ---- Rendering -----------------------------------------------------------

PictureStatus RenderBackground(std::span<const std::uint8_t> image, RgbCanvas& canvas) {
  const PictureStatus s = CheckImage(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  // Drawn into a fresh canvas and moved out, so the caller's canvas changes only on success; a
  // blank background stays all white.
  RgbCanvas out(kBackgroundWidth, kBackgroundHeight, kWhite);
  if (image[ruv::kOffsetGameBackgroundBlank] == 0)
    DrawTiles4(out, kBackgroundWidth, kBackgroundHeight, false,
               image.subspan(ruv::kOffsetGameBackground, ruv::kGameBackgroundSize));
  canvas = std::move(out);
  return PictureStatus::Ok;
}

PictureStatus RenderPanel(std::span<const std::uint8_t> image, int panel, RgbCanvas& canvas) {
  const PictureStatus s = CheckImage(image, ruv::kTypeManga);
  if (s != PictureStatus::Ok) return s;
  if (!ValidPanel(panel)) return PictureStatus::NoSuchPicture;
  RgbCanvas out(kPanelWidth, kPanelHeight, kWhite);
  // A zero flag marks the panel as blank, so it renders white whatever its bytes hold.
  if (image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(panel)] != 0)
    DrawTiles1(out, kPanelWidth, kPanelHeight, image.subspan(PanelOffset(panel), ruv::kMangaPanelSize));
  canvas = std::move(out);
  return PictureStatus::Ok;
}

PictureStatus RenderFramePicture(std::span<const std::uint8_t> image, FrameAddress address, RgbCanvas& canvas) {
  const FrameInfo frame = LookupFrame(image, address);
  if (frame.status != PictureStatus::Ok) return frame.status;
  RgbCanvas out(frame.side, frame.side, kWhite);
  // skipZero is false, so transparent pixels show as teal here, while the icon passes true so they
  // stay white before scaling.
  DrawTiles4(out, frame.side, frame.side, false, FrameTiles(image, frame));
  canvas = std::move(out);
  return PictureStatus::Ok;
}

PictureStatus RenderFrameIcon(std::span<const std::uint8_t> image, FrameAddress address, RgbCanvas& icon) {
  const FrameInfo frame = LookupFrame(image, address);
  if (frame.status != PictureStatus::Ok) return frame.status;
  RgbCanvas drawn(frame.side, frame.side, kWhite);
  DrawTiles4(drawn, frame.side, frame.side, true, FrameTiles(image, frame));
  icon = MakeFrameIcon(drawn);
  return PictureStatus::Ok;
}

// ---- Clear ---------------------------------------------------------------

PictureStatus ClearBackground(std::span<std::uint8_t> image) {
  const PictureStatus s = CheckImage(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  // The bytes are overwritten and the blank byte set, so renders and index reads show white
  // without decoding them.
  std::fill_n(image.begin() + ruv::kOffsetGameBackground, ruv::kGameBackgroundSize, kBackgroundClearByte);
  image[ruv::kOffsetGameBackgroundBlank] = 1;
  return PictureStatus::Ok;
}

PictureStatus ClearPanel(std::span<std::uint8_t> image, int panel) {
  const PictureStatus s = CheckImage(image, ruv::kTypeManga);
  if (s != PictureStatus::Ok) return s;
  if (!ValidPanel(panel)) return PictureStatus::NoSuchPicture;
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(PanelOffset(panel)), ruv::kMangaPanelSize,
              kPanelClearByte);
  image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(panel)] = 0;
  return PictureStatus::Ok;
}

// ---- Import --------------------------------------------------------------

PictureStatus ImportBackground(std::span<std::uint8_t> image, const RgbCanvas& bitmap) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  // The bitmap is cut or padded with white to the background size before conversion.
  const RgbCanvas fitted = ResizeTopLeft(bitmap, kBackgroundWidth, kBackgroundHeight);
  // allowZero is false, so the background never receives the transparent index 0; frames pass
  // true.
  ReadTiles4(image.subspan(ruv::kOffsetGameBackground, ruv::kGameBackgroundSize), fitted, kBackgroundWidth,
             kBackgroundHeight, false);
  image[ruv::kOffsetGameBackgroundBlank] = 0;
  return PictureStatus::Ok;
}

PictureStatus ImportPanel(std::span<std::uint8_t> image, int panel, const RgbCanvas& bitmap) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeManga);
  if (s != PictureStatus::Ok) return s;
  if (!ValidPanel(panel)) return PictureStatus::NoSuchPicture;
  const RgbCanvas fitted = ResizeTopLeft(bitmap, kPanelWidth, kPanelHeight);
  ReadTiles1(image.subspan(PanelOffset(panel), ruv::kMangaPanelSize), fitted, kPanelWidth, kPanelHeight);
  image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(panel)] = 1;
  return PictureStatus::Ok;
}

PictureStatus ImportFrame(std::span<std::uint8_t> image, FrameAddress address, const RgbCanvas& bitmap) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  const FrameInfo frame = LookupFrame(image, address);
  if (frame.status != PictureStatus::Ok) return frame.status;
  // Writing needs every cell of the frame inside the cell area, while reading zero-fills the part
  // past its end.
  if (!FrameCellsFit(frame.startCell, frame.side)) return PictureStatus::FrameDoesNotFit;
  const RgbCanvas fitted = ResizeTopLeft(bitmap, frame.side, frame.side);
  ReadTiles4(image.subspan(CellOffset(frame.startCell), Tiles4Size(frame.side, frame.side)), fitted,
             frame.side, frame.side, true);
  return PictureStatus::Ok;
}

// ---- Indices -------------------------------------------------------------

PictureStatus ReadBackgroundIndices(std::span<const std::uint8_t> image, IndexedPicture& picture) {
  const PictureStatus s = CheckImage(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  // A blank background reads as all kIndexWhite, not as its stored bytes.
  if (image[ruv::kOffsetGameBackgroundBlank] != 0) {
    picture = IndexedPicture(kBackgroundWidth, kBackgroundHeight, kIndexWhite);
    return PictureStatus::Ok;
  }
  DecodeTiles4(picture, kBackgroundWidth, kBackgroundHeight,
               image.subspan(ruv::kOffsetGameBackground, ruv::kGameBackgroundSize));
  return PictureStatus::Ok;
}

std::uint8_t BackgroundIndex(std::uint8_t index) {
  // Indices 1 to 14 are kept as they are; 0, 15 and anything above take the palette colour of
  // their low four bits.
  if (index >= 1 && index <= kIndexWhite) return index;
  const Rgb teal = PaintPalette[index & 0x0F];
  // Teal from 0 or 15 maps to 9, at distance 8 + 22 + 46 = 76, the smallest among 1 to 14.
  return NearestPaletteIndex(teal.r, teal.g, teal.b, false);
}

PictureStatus StoreBackgroundIndices(std::span<std::uint8_t> image, const IndexedPicture& picture) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  IndexedPicture held = ResizeTopLeft(picture, kBackgroundWidth, kBackgroundHeight, kIndexWhite);
  // Mapped pixel by pixel, so a background stored from indices never holds 0 or 15.
  for (std::uint8_t& pixel : held.pixels) pixel = BackgroundIndex(pixel);
  EncodeTiles4(image.subspan(ruv::kOffsetGameBackground, ruv::kGameBackgroundSize), held, kBackgroundWidth,
               kBackgroundHeight);
  // Cleared so the newly encoded bytes are shown instead of white.
  image[ruv::kOffsetGameBackgroundBlank] = 0;
  return PictureStatus::Ok;
}

PictureStatus ReadPanelIndices(std::span<const std::uint8_t> image, int panel, IndexedPicture& picture) {
  const PictureStatus s = CheckImage(image, ruv::kTypeManga);
  if (s != PictureStatus::Ok) return s;
  if (!ValidPanel(panel)) return PictureStatus::NoSuchPicture;
  if (image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(panel)] == 0) {
    // A blank panel reads as all kPanelWhite.
    picture = IndexedPicture(kPanelWidth, kPanelHeight, kPanelWhite);
    return PictureStatus::Ok;
  }
  DecodeTiles1(picture, kPanelWidth, kPanelHeight, image.subspan(PanelOffset(panel), ruv::kMangaPanelSize));
  return PictureStatus::Ok;
}

PictureStatus StorePanelIndices(std::span<std::uint8_t> image, int panel, const IndexedPicture& picture) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeManga);
  if (s != PictureStatus::Ok) return s;
  if (!ValidPanel(panel)) return PictureStatus::NoSuchPicture;
  // The picture is fitted to the panel size, padded with kPanelWhite; Tiles1 writes bit 1 for
  // every non-zero index.
  EncodeTiles1(image.subspan(PanelOffset(panel), ruv::kMangaPanelSize),
               ResizeTopLeft(picture, kPanelWidth, kPanelHeight, kPanelWhite), kPanelWidth, kPanelHeight);
  image[ruv::kOffsetMangaPanelFlags + static_cast<std::size_t>(panel)] = 1;
  return PictureStatus::Ok;
}

PictureStatus ReadFrameIndices(std::span<const std::uint8_t> image, FrameAddress address, IndexedPicture& picture) {
  const FrameInfo frame = LookupFrame(image, address);
  if (frame.status != PictureStatus::Ok) return frame.status;
  // Read-only, so no lock check; cells past the end of the cell area read as index 0.
  DecodeTiles4(picture, frame.side, frame.side, FrameTiles(image, frame));
  return PictureStatus::Ok;
}

PictureStatus StoreFrameIndices(std::span<std::uint8_t> image, FrameAddress address, const IndexedPicture& picture) {
  const PictureStatus s = CheckWritable(image, ruv::kTypeGame);
  if (s != PictureStatus::Ok) return s;
  const FrameInfo frame = LookupFrame(image, address);
  if (frame.status != PictureStatus::Ok) return frame.status;
  if (!FrameCellsFit(frame.startCell, frame.side)) return PictureStatus::FrameDoesNotFit;
  // Unlike the background, no index mapping is done, so index 0 stays transparent in the frame.
  EncodeTiles4(image.subspan(CellOffset(frame.startCell), Tiles4Size(frame.side, frame.side)),
               ResizeTopLeft(picture, frame.side, frame.side, kIndexWhite), frame.side, frame.side);
  return PictureStatus::Ok;
}

}  // namespace picture
