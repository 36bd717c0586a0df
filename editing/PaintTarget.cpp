/*
 * Turns a record type and a numeric tag into what the paint commands act on. In a Game the tag is
 * kPaintBackground or a non-root tree index whose node shows a frame; in a Manga it is a panel
 * number below kMangaPanelCount. Anything else leaves the default target.
 */
#include "editing/PaintTarget.h"

#include "editing/ObjectTree.h"

namespace kelvane {

PaintTarget ResolvePaintTarget(std::span<const std::uint8_t> image, int recordType, int tag) {
  PaintTarget target;
  if (recordType == ruv::kTypeGame) {
    if (tag == kPaintBackground) {
      target.kind = PaintTarget::Kind::Background;
    } else if (const std::optional<TreeNode> node = NodeAt(tag); node && tag != 0) {
      // The frame goes through the encoded image index and back, so only a frame ShownFrame
      // accepts becomes the target.
      const std::optional<picture::FrameAddress> frame = picture::DecodeImageIndex(NodeImageIndex(image, *node));
      if (frame) {
        target.kind = PaintTarget::Kind::Frame;
        target.frame = *frame;
      }
    }
  } else if (recordType == ruv::kTypeManga && tag >= 0 && tag < static_cast<int>(ruv::kMangaPanelCount)) {
    target.kind = PaintTarget::Kind::Panel;
    target.panel = tag;
  }
  return target;
}

}  // namespace kelvane
