// The record pictures' palette as files other pixel editors read: a GIMP
// palette (.gpl) and a JASC palette (.pal), as text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "picture/PictureCodec.h"

namespace picture {

// "GIMP Palette", "Name: " and the name, "Columns: 8", "#", then one
// "R G B\tIndex n" line per colour (channels right-aligned in 3 places);
// lines end in "\n".
std::string GimpPaletteText(std::string_view name, std::span<const Rgb> colours);

// "JASC-PAL", "0100", the colour count, then one "R G B" line per colour;
// lines end in "\r\n" as the format's home platform writes them.
std::string JascPaletteText(std::span<const Rgb> colours);

}  // namespace picture
