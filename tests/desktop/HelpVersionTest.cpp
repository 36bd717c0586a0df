// --help and --version of every program: standard output, exit 0, no
// display, no file written, no key awaited; and the old command lines that
// look like them keep their meaning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestRecords.h"

namespace {

using testing_support::ProgramPath;
using testing_support::RunCommand;
using testing_support::TempDir;

// Each program runs in a fresh empty temporary folder as its working folder, so is_empty
// afterwards shows that it wrote no file there.
TEST(HelpAndVersion, PrintToStandardOutputAndExitZero) {
  struct Case {
    const char* program;
    const char* option;
    const char* starts;
  } const cases[] = {
      {"kelvane", "--help", "Usage: kelvane [RECORD.ruv]\n"},
      {"kelvane", "--version", "kelvane " KELVANE_VERSION "\n"},
      {"tonarcs", "--help", "Usage: tonarcs file.mml [out.ruv]\n"},
      {"tonarcs", "--version", "tonarcs " KELVANE_VERSION "\n"},
      {"delvek", "--help", "Usage: delvek [in-file]\n"},
      {"delvek", "--version", "delvek " KELVANE_VERSION "\n"},
      {"kelvane-thumbnailer", "--help", "Usage: kelvane-thumbnailer -s SIZE IN OUT.png\n"},
      {"kelvane-thumbnailer", "--version", "kelvane-thumbnailer " KELVANE_VERSION "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.option);
    TempDir dir;
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, the program has no display to use;
    // 2>&1 merges standard error into r.out, so any message printed before the expected text
    // breaks the prefix check.
    const auto r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + ProgramPath(c.program) +
                                  "' " + c.option + " 2>&1",
                              dir.path());
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 is a prefix test: it returns 0 only when the output begins with
    // starts.
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// Arguments that look like help options are still taken as a score path; none exists in the empty
// folder, so tonarcs exits 1 and names the file it couldn't open.
TEST(HelpAndVersion, TonarcsStillTakesEveryOtherFirstArgumentAsTheScore) {
  struct Case {
    const char* args;
    const char* out;
  } const cases[] = {
      {"-h", "Error: Can't open '-h'\n"},
      {"--helpme", "Error: Can't open '--helpme'\n"},
      {"help", "Error: Can't open 'help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    const auto r = RunCommand("'" + ProgramPath("tonarcs") + "' " + c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
