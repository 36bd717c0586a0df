// Windows bitmap files read into and written from a picture canvas through
// Qt's image readers (the canvas <-> QImage conversion is CanvasImage.h).
#pragma once

#include <QString>

#include "CanvasImage.h"
#include "picture/PictureCodec.h"

namespace kelvane {

// Reads a Windows bitmap file (1, 4, 8, 16, 24 or 32 bits per pixel, bottom-up
// or top-down, RLE4 and RLE8 included) as a canvas. Throws EditorError
// ("Can't read bitmap "path"") for a file that is missing, is not a bitmap
// whatever its name says, or would leave pixels undefined (cut short, an RLE
// stream with gaps; see picture::CheckBitmapFile).
picture::RgbCanvas LoadBitmapFile(const QString& path);

// Writes the canvas as a 24-bit Windows bitmap file through a temporary file
// that replaces path only once complete. Throws EditorError ("Can't write
// "path": reason") on failure, leaving an existing file at path whole.
void SaveBitmapFile(const picture::RgbCanvas& canvas, const QString& path);

}  // namespace kelvane
