// kelvane's commands that run without a window (--help, --version, --check,
// --export), decided and run before any toolkit object exists, so they work
// without a display. Free of Qt; main only passes argv and its console streams.
#pragma once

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
std::optional<int> RunHeadlessCommand(std::span<const std::string> args, std::ostream& out,
                                      std::ostream& err);

}  // namespace kelvane
