// kelvane's headless commands: which command lines they take over, and the
// real program run as scripts run it, with no display at all.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TestRecords.h"

namespace {

using ruv::Bytes;
using testing_support::MakeValidRecord;
using testing_support::ProgramPath;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome RunArgs(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome o;
  o.status = kelvane::RunHeadlessCommand(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(RunHeadlessCommand, LeavesEveryWindowCommandLineToTheWindow) {
  const std::vector<std::vector<std::string>> windowLines = {
      {},
      {"record.ruv"},
      {"record.ruv", "--check"},
      {"-platform", "offscreen"},
      {"--unknown"},
  };
  for (const auto& args : windowLines) {
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args.front());
    const Outcome o = RunArgs(args);
    EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

TEST(RunHeadlessCommand, RefusesCheckCommandLinesItCantUse) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
  } const cases[] = {
      {"NoFiles", {"--check"}, "kelvane: --check needs at least one file (see kelvane --help)\n"},
      {"JsonNoFiles", {"--check", "--json"}, "kelvane: --check needs at least one file (see kelvane --help)\n"},
      {"JsonWithoutCheck", {"--json", "a.ruv"}, "kelvane: --json goes with --check (see kelvane --help)\n"},
      {"UnknownOption", {"--check", "--fast", "a.ruv"}, "kelvane: unknown option '--fast' (see kelvane --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(RunHeadlessCommand, ChecksInOrderAndExitsOneWhenAnyFileIsRefused) {
  TempDir dir;
  const std::string good = (dir / "good.ruv").string();
  const std::string bad = (dir / "bad.ruv").string();
  const std::string dash = (dir / "-dash.ruv").string();
  WriteFileBytes(good, MakeValidRecord(ruv::kTypeRecord));
  Bytes broken = MakeValidRecord(ruv::kTypeGame);
  broken[ruv::kOffsetHeaderSum] ^= 1;
  WriteFileBytes(bad, broken);
  WriteFileBytes(dash, MakeValidRecord(ruv::kTypeManga));

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  } const cases[] = {
      {"AllGood", {"--check", good}, 0, good + ": ok Record \"fixture\"\n"},
      {"Mixed", {"--check", good, bad}, 1,
       good + ": ok Record \"fixture\"\n" + bad + ": The file is broken (CRC)\n"},
      {"AllBad", {"--check", bad}, 1, bad + ": The file is broken (CRC)\n"},
      {"JsonFirst", {"--json", "--check", good}, 0,
       "[\n  {\"path\": \"" + good +
           "\", \"ok\": true, \"type\": \"Record\", \"title\": \"fixture\", \"message\": null}\n]\n"},
      {"DashDashEndsOptions", {"--check", "--", dash}, 0, dash + ": ok Manga \"fixture\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = RunArgs(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
  }
}

// ---- The real program -------------------------------------------------------

// No display of any kind: the headless commands must not need one.
std::string Kelvane(const std::string& args) {
  return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + ProgramPath("kelvane") + "' " + args;
}

TEST(KelvaneProgram, ChecksFilesWithoutADisplay) {
  TempDir dir;
  WriteFileBytes(dir / "a.ruv", MakeValidRecord(ruv::kTypeGame));
  Bytes locked = MakeValidRecord(ruv::kTypeManga);
  locked[ruv::kOffsetLock] = 1;
  ruv::SealRecord(locked, ruv::kTypeManga);
  WriteFileBytes(dir / "b.ruv", locked);

  struct Case {
    const char* name;
    const char* args;
    int status;
    const char* out;
  } const cases[] = {
      {"Good", "--check a.ruv", 0, "a.ruv: ok Game \"fixture\"\n"},
      {"Mixed", "--check a.ruv b.ruv missing.ruv", 1,
       "a.ruv: ok Game \"fixture\"\n"
       "b.ruv: The file is locked\n"
       "missing.ruv: Can't read the file: No such file or directory\n"},
      {"Json", "--check --json b.ruv", 1,
       "[\n  {\"path\": \"b.ruv\", \"ok\": false, \"type\": \"Manga\", \"title\": \"fixture\", "
       "\"message\": \"The file is locked\"}\n]\n"},
      {"UsageGoesToStderr", "--check 2>/dev/null", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = RunCommand(Kelvane(c.args), dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
  }
}

}  // namespace
