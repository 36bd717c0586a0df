// Conversion between the toolkit-free picture::RgbCanvas and QImage. Needs
// only Qt's GUI module, not widgets or a display, so the thumbnailer uses it
// too.
#pragma once

#include <QImage>

#include "picture/PictureCodec.h"

namespace kelvane {

// A 24-bit (Format_RGB888) copy of the canvas, pixel for pixel.
QImage CanvasToImage(const picture::RgbCanvas& canvas);

// The image's pixels as a canvas; any format is converted to 24 bits first
// (alpha is dropped). A null image gives an empty canvas.
picture::RgbCanvas ImageToCanvas(const QImage& image);

}  // namespace kelvane
