// The meeting point of the toolkit-free picture canvases and Qt: conversion
// between picture::RgbCanvas and QImage, and Windows bitmap files read into
// and written from a canvas.
#pragma once

#include <QImage>
#include <QString>

#include "picture/PictureCodec.h"

namespace kelvane {

// A 24-bit (Format_RGB888) copy of the canvas, pixel for pixel.
QImage CanvasToImage(const picture::RgbCanvas& canvas);

// The image's pixels as a canvas; any format is converted to 24 bits first
// (alpha is dropped). A null image gives an empty canvas.
picture::RgbCanvas ImageToCanvas(const QImage& image);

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
