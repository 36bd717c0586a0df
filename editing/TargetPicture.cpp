/*
 * Dispatches each per-target picture operation on the kind of a PaintTarget: reading and storing
 * indices, importing, the swatches, palette and colour rules for painting, and the noun in command
 * names. Backgrounds and frames share the paint palette and indices 1..kLastDrawnIndex, with
 * frames adding the transparent index, while panels use only black and white. A None target reads,
 * stores and imports nothing and gets NoSuchPicture. The last part steps between frames of one
 * animation for the onion view, wrapping round within at most kTreeFrameCount frames.
 */
#include "editing/TargetPicture.h"

#include <algorithm>

namespace kelvane {

namespace {

constexpr int kLastDrawnIndex = 14;  // 15 repeats the teal and is never offered

}  // namespace

// The noun joins a verb to name the undo step, as in "Draw Frame"; a None target gives an empty
// noun.
std::string TargetNoun(const PaintTarget& target) {
  switch (target.kind) {
    case PaintTarget::Kind::None: return {};
    case PaintTarget::Kind::Background: return "Background";
    case PaintTarget::Kind::Frame: return "Frame";
    case PaintTarget::Kind::Panel: return "Panel";
  }
  return {};
}

picture::PictureStatus ReadTargetPicture(std::span<const std::uint8_t> image, const PaintTarget& target,
                                         picture::IndexedPicture& picture) {
  switch (target.kind) {
    // A None target falls out of the switch to NoSuchPicture, as in StoreTargetPicture.
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Background: return picture::ReadBackgroundIndices(image, picture);
    case PaintTarget::Kind::Frame:
      return picture::ReadFrameIndices(image, target.frame, picture);
    case PaintTarget::Kind::Panel: return picture::ReadPanelIndices(image, target.panel, picture);
  }
  return picture::PictureStatus::NoSuchPicture;
}

picture::PictureStatus StoreTargetPicture(std::span<std::uint8_t> image, const PaintTarget& target,
                                          const picture::IndexedPicture& picture) {
  switch (target.kind) {
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Background: return picture::StoreBackgroundIndices(image, picture);
    case PaintTarget::Kind::Frame:
      return picture::StoreFrameIndices(image, target.frame, picture);
    case PaintTarget::Kind::Panel: return picture::StorePanelIndices(image, target.panel, picture);
  }
  return picture::PictureStatus::NoSuchPicture;
}

// A frame's swatches start with the transparent index and then share the background's 1..14, so a
// frame offers 15 swatches and a background 14.
std::vector<std::uint8_t> TargetSwatches(const PaintTarget& target) {
  std::vector<std::uint8_t> swatches;
  switch (target.kind) {
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Frame: swatches.push_back(picture::kIndexTransparent); [[fallthrough]];
    case PaintTarget::Kind::Background:
      for (int k = 1; k <= kLastDrawnIndex; ++k) swatches.push_back(static_cast<std::uint8_t>(k));
      break;
    case PaintTarget::Kind::Panel: swatches = {picture::kPanelBlack, picture::kPanelWhite}; break;
  }
  return swatches;
}

// Coerces a picked index into one the target can hold. A frame turns anything past kLastDrawnIndex
// into transparent, a panel turns anything but black into white, and a background defers to
// BackgroundIndex.
std::uint8_t TargetColour(const PaintTarget& target, std::uint8_t index) {
  switch (target.kind) {
    case PaintTarget::Kind::Background: return picture::BackgroundIndex(index);
    case PaintTarget::Kind::Frame: return index > kLastDrawnIndex ? picture::kIndexTransparent : index;
    case PaintTarget::Kind::Panel: return index == picture::kPanelBlack ? picture::kPanelBlack : picture::kPanelWhite;
    case PaintTarget::Kind::None: break;
  }
  return index;
}

std::span<const picture::Rgb> TargetPalette(const PaintTarget& target) {
  if (target.kind == PaintTarget::Kind::Panel) return picture::PanelPalette;
  return picture::PaintPalette;
}

// Only frames have a transparent index.
bool TargetHasTransparency(const PaintTarget& target) { return target.kind == PaintTarget::Kind::Frame; }

// ---- Import --------------------------------------------------------------

picture::PictureStatus ImportTargetPicture(std::span<std::uint8_t> image, const PaintTarget& target,
                                           const PictureSource& source) {
  if (target.kind == PaintTarget::Kind::None) return picture::PictureStatus::NoSuchPicture;
  // Ready indices are stored as they are, except for panels, which take the RGB import path even
  // when indices are given.
  if (source.indices && target.kind != PaintTarget::Kind::Panel)
    return StoreTargetPicture(image, target, *source.indices);
  // Only the copy is changed. The mask is read row by row as y * width + x, and pixels past its
  // end keep their colour.
  picture::RgbCanvas rgb = source.rgb;
  if (!source.transparent.empty()) {
    // What a transparent pixel stands for: the frame's own transparent
    // colour, or the white that also fills what a small picture leaves.
    const picture::Rgb standIn = TargetHasTransparency(target) ? picture::PaintPalette[picture::kIndexTransparent]
                                                               : picture::kWhite;
    for (int y = 0; y < rgb.height; ++y)
      for (int x = 0; x < rgb.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width) + static_cast<std::size_t>(x);
        if (at < source.transparent.size() && source.transparent[at]) rgb.Set(x, y, standIn);
      }
  }
  switch (target.kind) {
    case PaintTarget::Kind::None: break;
    case PaintTarget::Kind::Background: return picture::ImportBackground(image, rgb);
    case PaintTarget::Kind::Frame: return picture::ImportFrame(image, target.frame, rgb);
    case PaintTarget::Kind::Panel: return picture::ImportPanel(image, target.panel, rgb);
  }
  return picture::PictureStatus::NoSuchPicture;
}

// ---- Frames around a frame -----------------------------------------------

std::optional<PaintTarget> PreviousFrame(std::span<const std::uint8_t> image, const PaintTarget& target) {
  // Both neighbours need at least two frames and the current frame inside the count, which is
  // capped at kTreeFrameCount. They wrap, so frame 0 of 3 has previous frame 2.
  if (target.kind != PaintTarget::Kind::Frame) return std::nullopt;
  const int count = AnimationFrameCount(image, target.frame.object, target.frame.animation);
  const int frames = std::min(count, kTreeFrameCount);
  if (frames < 2 || target.frame.frame >= frames) return std::nullopt;
  PaintTarget previous = target;
  previous.frame.frame = (target.frame.frame + frames - 1) % frames;
  return previous;
}

std::optional<PaintTarget> NextFrame(std::span<const std::uint8_t> image, const PaintTarget& target) {
  // PreviousFrame does the checks and copies the target, and only the frame number is then
  // replaced, so frame 2 of 3 steps to frame 0.
  std::optional<PaintTarget> next = PreviousFrame(image, target);
  if (!next) return std::nullopt;
  const int frames = std::min(AnimationFrameCount(image, target.frame.object, target.frame.animation), kTreeFrameCount);
  next->frame.frame = (target.frame.frame + 1) % frames;
  return next;
}

std::vector<PaintTarget> OnionTargets(std::span<const std::uint8_t> image, const PaintTarget& target,
                                      OnionFrames which) {
  std::vector<PaintTarget> shown;
  const std::optional<PaintTarget> previous = PreviousFrame(image, target);
  const std::optional<PaintTarget> next = NextFrame(image, target);
  if (previous && which != OnionFrames::Next) shown.push_back(*previous);
  // With exactly two frames, previous and next are the same frame (from frame 0 both are 1), so
  // Both shows it once.
  if (next && which != OnionFrames::Previous && !(previous && *previous == *next && which == OnionFrames::Both))
    shown.push_back(*next);
  return shown;
}

std::vector<picture::FrameAddress> AnimationFrames(std::span<const std::uint8_t> image, const TreeNode& node) {
  std::vector<picture::FrameAddress> frames;
  const std::optional<picture::FrameAddress> shown = RepresentedFrame(image, node);
  // An object node lists its start animation's frames. The list is empty for the root or an
  // unusable object, and the frames are not checked with LookupFrame.
  if (!shown || !IsObjectUsable(image, shown->object)) return frames;
  const int count = std::min(AnimationFrameCount(image, shown->object, shown->animation), kTreeFrameCount);
  for (int f = 0; f < count; ++f) frames.push_back({shown->object, shown->animation, f});
  return frames;
}

}  // namespace kelvane
