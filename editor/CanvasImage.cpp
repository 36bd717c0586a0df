/*
 * Copies pixels between picture::RgbCanvas, whose rows of 3-byte RGB pixels are packed end to end,
 * and QImage in Format_RGB888. Each conversion goes one scan line at a time, because QImage pads
 * its rows and the canvas does not.
 */
#include "CanvasImage.h"

#include <cstring>

namespace kelvane {

namespace {

constexpr int kBytesPerPixel = 3;

}  // namespace

QImage CanvasToImage(const picture::RgbCanvas& canvas) {
  QImage image(canvas.width, canvas.height, QImage::Format_RGB888);
  // QImage rows are padded to 4 bytes; the canvas's are not.
  const std::size_t rowBytes = static_cast<std::size_t>(canvas.width) * kBytesPerPixel;
  for (int y = 0; y < canvas.height; ++y)
    std::memcpy(image.scanLine(y), canvas.rgb.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
  return image;
}

picture::RgbCanvas ImageToCanvas(const QImage& image) {
  if (image.isNull()) return {};
  // Converting first gives every source format the same 3-byte layout that the row copies below
  // rely on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  picture::RgbCanvas canvas(rgb.width(), rgb.height());
  const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * kBytesPerPixel;
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(canvas.rgb.data() + rowBytes * static_cast<std::size_t>(y), rgb.constScanLine(y), rowBytes);
  return canvas;
}

}  // namespace kelvane
