// kelvane's commands that run without a window (--help, --version, --check,
// --export), decided and run before any toolkit object exists, so they work
// without a display. Free of Qt; main only passes argv and its console streams.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

// argv without the program name, as strings.
std::vector<std::string> ArgumentList(int argc, char** argv);

// When the first argument names a headless command, runs it, writing its
// report to out and usage errors to err, and returns the exit status: 0 on
// success, 1 when a checked file is refused, 2 for a command line it can't
// use. Returns nullopt for every other command line (none, a record file,
// toolkit options): the caller opens the window exactly as before.
// Writes the picture of a record (its file's bytes) to a .png or .bmp path:
// "" on success, else the text for the user. The program hands it in, as the
// image writers live in the toolkit.
using PictureExporter = std::function<std::string(std::span<const std::uint8_t> record, const std::string& outPath)>;

// exportPicture serves --export to .png and .bmp; without it those are
// refused as a command line this build can't use.
std::optional<int> RunHeadlessCommand(std::span<const std::string> args, std::ostream& out,
                                      std::ostream& err, const PictureExporter& exportPicture = {});

}  // namespace kelvane
