// Pictures in the formats other pixel editors use: reading any file Qt reads
// (BMP files still through the checked bitmap reader), indexed PNG out, the
// toolkit images the clipboard carries, and palette files. QtGui only.
#pragma once

#include <span>

#include <QImage>
#include <QString>

#include "editing/TargetPicture.h"
#include "picture/IndexedPicture.h"

namespace kelvane {

// Filters of the Import and Export dialogs: every format Qt reads here, then
// BMP, PNG, GIF and all files; PNG then BMP; GIMP then JASC palettes.
QString PictureOpenFilter();
QString PictureSaveFilter();
QString PaletteFilter();

// True when a file of this extension (".png", lower case, dot included) is a
// picture some reader of Qt's decodes; ".bmp" counts too.
bool IsPictureExtension(const QString& extension);

// The picture as an indexed toolkit image with exactly the palette: a 2-colour
// palette gives Format_Mono with 2 entries, any other Format_Indexed8 with one
// entry per colour. With transparentZero, entry 0 is fully transparent.
QImage IndexedToImage(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                      bool transparentZero);

// The image as the import rules take it: RGB, its transparent pixels (alpha
// below half), and its indices when it is indexed with palette-exact colours.
// A null image gives an empty source.
PictureSource ImageToSource(const QImage& image);

// Reads a picture file. A file that starts with "BM" or is named ".bmp" goes
// through LoadBitmapFile and its checks (and the message it throws); any
// other is decoded by whichever reader Qt has for its content (the first
// image of an animation). Throws EditorError ("Can't read picture "path"")
// for a file that is missing, too large, or that no reader decodes.
PictureSource LoadPictureFile(const QString& path);

// Writes the picture by the name's extension (case ignored): ".png" an
// indexed PNG (IndexedToImage), ".bmp" a 24-bit bitmap of the palette
// colours as SaveBitmapFile writes it. Atomic (WriteWholeFile). Throws
// EditorError ("Can't write "path": reason") for another extension or a
// failed write, leaving an existing file whole.
void SavePictureFile(const picture::IndexedPicture& picture, std::span<const picture::Rgb> palette,
                     bool transparentZero, const QString& path);

// Writes the palette as a GIMP palette when path ends in ".gpl", a JASC
// palette for ".pal". Atomic; throws EditorError like SavePictureFile.
void SavePaletteFile(std::span<const picture::Rgb> palette, const QString& name, const QString& path);

}  // namespace kelvane
