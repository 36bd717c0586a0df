/*
 * Formats a colour list as text in the GIMP palette form: a name, eight columns, and one aligned
 * triple per colour tagged with its index. It can also produce the JASC-PAL form: a version, a
 * count, then one plain triple per line, with CRLF line endings.
 */
#include "picture/PaletteFile.h"

#include <cstdio>

namespace picture {

namespace {

std::string Triple(const Rgb& c, bool aligned) {
  char text[16];
  // GIMP lines align their columns; JASC lines are plain.
  std::snprintf(text, sizeof text, aligned ? "%3d %3d %3d" : "%d %d %d", c.r, c.g, c.b);
  return text;
}

}  // namespace

std::string GimpPaletteText(std::string_view name, std::span<const Rgb> colours) {
  std::string text = "GIMP Palette\nName: ";
  text.append(name);
  text += "\nColumns: 8\n#\n";
  for (std::size_t i = 0; i < colours.size(); ++i)
    text += Triple(colours[i], true) + "\tIndex " + std::to_string(i) + "\n";
  return text;
}

std::string JascPaletteText(std::span<const Rgb> colours) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
  for (const Rgb& c : colours) text += Triple(c, false) + "\r\n";
  return text;
}

}  // namespace picture
