// The pictures of a record image: where they lie, which object frames exist,
// and drawing, importing and clearing them. Every function checks the image's
// length and type before touching it and never reads or writes outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "picture/IndexedPicture.h"
#include "picture/PictureCodec.h"
#include "ruv/GameLayout.h"
#include "ruv/RecordFormat.h"

namespace picture {

// ---- Picture sizes -------------------------------------------------------

inline constexpr int kBackgroundWidth = 192;
inline constexpr int kBackgroundHeight = 128;
inline constexpr int kPanelWidth = 192;
inline constexpr int kPanelHeight = 128;
inline constexpr int kObjectViewSide = 64;  // the object view is cleared over 64 x 64

inline constexpr std::uint8_t kBackgroundClearByte = 0xEE;  // two white pixels
inline constexpr std::uint8_t kPanelClearByte = 0x00;       // eight white pixels

// ---- Object records ------------------------------------------------------
// The Game body's layout lives with the record format; these are its names
// where the pictures use them.

using ruv::AnimationEntryOffset;
using ruv::CellOffset;
using ruv::kAnimationEntrySize;
using ruv::kAnimationFrameCount;
using ruv::kAnimationsPerObject;
using ruv::kAnimationStartCells;
using ruv::kCellSide;
using ruv::kFramesPerAnimation;
using ruv::kMaxSizeCode;
using ruv::kObjectAnimations;
using ruv::kObjectPresence;
using ruv::kObjectSizeCode;
using ruv::ObjectRecordOffset;

// ---- Frame addressing ----------------------------------------------------

inline constexpr int kNoImageIndex = -1;
inline constexpr int kImageIndexCount = 240;  // 15 objects x 4 animations x 4 frames

using ruv::FrameAddress;

// Object, animation and frame named by a tree image index (16 i + 4 a + f),
// the entry of the tree's icon list; nullopt for -1 and any value outside
// 0..239.
std::optional<FrameAddress> DecodeImageIndex(int imageIndex);

// The image index 16 i + 4 a + f of a frame; the address must be in range.
constexpr int EncodeImageIndex(FrameAddress address) {
  return address.object * 16 + address.animation * 4 + address.frame;
}

// ---- Results -------------------------------------------------------------

enum class PictureStatus {
  Ok,
  ImageTooShort,     // the image is shorter than its type's size
  WrongType,         // the operation does not apply to this record type
  Locked,            // lock flag set; imports refuse
  NoSuchPicture,     // panel number or image index out of range
  ObjectAbsent,      // the object's presence byte is 0
  BadSizeCode,       // the object's size code is above 3
  FrameBeyondCount,  // the frame index is not below the animation's frame count
  FrameDoesNotFit,   // the frame's cells would run past cell 255
};

// ---- Frames --------------------------------------------------------------

struct FrameInfo {
  PictureStatus status = PictureStatus::NoSuchPicture;
  int side = 0;       // S: 16, 32, 48 or 64 when status is Ok
  int startCell = 0;  // first of the frame's (S/16)^2 cells when status is Ok
};

// True for object 0..14, animation 0..3, frame 0..3.
bool IsFrameAddress(FrameAddress frame);

// Whether the frame exists in a Game image: the object is present with a
// size code of 3 or less and the frame is below its animation's frame count
// (NoSuchPicture for an address out of range). Ok gives S and the start
// cell; the cells need not fit (see FrameCellsFit).
FrameInfo LookupFrame(std::span<const std::uint8_t> image, FrameAddress frame);

// True when an S x S frame (S a positive multiple of 16) starting at
// startCell (0..255) ends at or before cell 255.
bool FrameCellsFit(int startCell, int side);

// ---- Rendering -----------------------------------------------------------
// Each sets canvas to the picture as the view shows it, or leaves it
// untouched and returns the cause.

// The 192 x 128 background: white when its blank flag is set, else drawn
// opaque.
PictureStatus RenderBackground(std::span<const std::uint8_t> image, RgbCanvas& canvas);

// The 192 x 128 picture of Manga panel k (0..3): drawn when its flag is set,
// else white.
PictureStatus RenderPanel(std::span<const std::uint8_t> image, int panel, RgbCanvas& canvas);

// The S x S frame picture, opaque (index 0 shows as teal). A frame whose
// cells run past cell 255 draws only the cells that exist; the pixels of the
// missing cells count as index 0.
PictureStatus RenderFramePicture(std::span<const std::uint8_t> image, FrameAddress frame, RgbCanvas& canvas);

// The 24 x 24 tree icon of a frame: drawn over white with index 0 left
// white, then MakeFrameIcon. Missing cells are handled as above.
PictureStatus RenderFrameIcon(std::span<const std::uint8_t> image, FrameAddress frame, RgbCanvas& icon);

// ---- Clear ---------------------------------------------------------------

// Fills the background with 0xEE (all white) and sets its blank flag to 1.
PictureStatus ClearBackground(std::span<std::uint8_t> image);

// Fills Manga panel k (0..3) with 0 (all white) and sets its flag to 0.
PictureStatus ClearPanel(std::span<std::uint8_t> image, int panel);

// ---- Import --------------------------------------------------------------
// Each takes the loaded bitmap at any size, anchors it at the top-left
// corner and cuts or extends it with white to the picture's size. The image
// is changed only when the result is Ok.

// Background: nearest indices 1..14 into the background, blank flag 0.
PictureStatus ImportBackground(std::span<std::uint8_t> image, const RgbCanvas& bitmap);

// Manga panel k (0..3): black/white threshold into the panel, flag 1.
PictureStatus ImportPanel(std::span<std::uint8_t> image, int panel, const RgbCanvas& bitmap);

// The frame: nearest indices 0..14 into its cells. Refuses a
// frame that does not exist or whose cells do not fit (FrameDoesNotFit).
PictureStatus ImportFrame(std::span<std::uint8_t> image, FrameAddress frame, const RgbCanvas& bitmap);

// ---- Indices -------------------------------------------------------------
// The pictures as palette indices, for drawing and for files whose colours
// are exactly the palette's. Reading gives what the view shows (a blank
// background or a panel without its flag reads as all white); storing takes
// a picture of any size, cut or extended at the top-left corner with white,
// and changes the image only when the result is Ok.

// The index a background holds for index: 1..14 as they are; 0 and 15, the
// teal a background never holds, the nearest of 1..14 (NearestPaletteIndex).
std::uint8_t BackgroundIndex(std::uint8_t index);

// Background: indices 1..14 as they are, 0 and 15 by BackgroundIndex (reading
// gives what the record holds, 0 and 15 included); blank flag 0.
PictureStatus ReadBackgroundIndices(std::span<const std::uint8_t> image, IndexedPicture& picture);
PictureStatus StoreBackgroundIndices(std::span<std::uint8_t> image, const IndexedPicture& picture);

// Manga panel k (0..3): kPanelBlack and kPanelWhite; storing sets its flag.
PictureStatus ReadPanelIndices(std::span<const std::uint8_t> image, int panel, IndexedPicture& picture);
PictureStatus StorePanelIndices(std::span<std::uint8_t> image, int panel, const IndexedPicture& picture);

// The S x S frame. Reading treats missing cells as
// RenderFramePicture does; storing refuses a frame whose cells do not fit.
PictureStatus ReadFrameIndices(std::span<const std::uint8_t> image, FrameAddress frame, IndexedPicture& picture);
PictureStatus StoreFrameIndices(std::span<std::uint8_t> image, FrameAddress frame, const IndexedPicture& picture);

}  // namespace picture
