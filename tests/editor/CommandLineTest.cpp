// kelvane's headless commands: which command lines they take over, and the
// real program run as scripts run it, with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "TestRecords.h"
#include "ruv/MusicLayout.h"
#include "ruv/RecordCheck.h"

namespace {

using ruv::Bytes;
using testing_support::MakeValidRecord;
using testing_support::ProgramPath;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// A status with no value means the command line was not headless and is left to the window. In
// that case nothing is written to either stream.
struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Runs the headless command in this process, with string streams in place of stdout and stderr.
Outcome RunArgs(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome o;
  o.status = kelvane::RunHeadlessCommand(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// A file name alone, unknown options and options for the window's platform all go to the window.
TEST(RunHeadlessCommand, LeavesEveryWindowCommandLineToTheWindow) {
  const std::vector<std::vector<std::string>> windowLines = {
      {},
      {"record.ruv"},
      {"record.ruv", "--check"},
      {"-platform", "offscreen"},
      {"--unknown"},
  };
  for (const auto& args : windowLines) {
    // The trace shows the first argument, or "(none)" for an empty line.
    SCOPED_TRACE(args.empty() ? std::string("(none)") : args.front());
    const Outcome o = RunArgs(args);
    EXPECT_FALSE(o.status.has_value());
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

// A check command line that cannot be used exits with 2, prints one usage line on stderr and
// leaves stdout empty.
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
    // Every usage message ends with a pointer to kelvane --help.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
}

// Files are checked in the order given, one line each. The exit status is 1 if any file is
// refused, and 0 otherwise.
TEST(RunHeadlessCommand, ChecksInOrderAndExitsOneWhenAnyFileIsRefused) {
  TempDir dir;
  const std::string good = (dir / "good.ruv").string();
  const std::string bad = (dir / "bad.ruv").string();
  const std::string dash = (dir / "-dash.ruv").string();
  WriteFileBytes(good, MakeValidRecord(ruv::kTypeRecord));
  Bytes broken = MakeValidRecord(ruv::kTypeGame);
  // Flipping one bit of the header sum is enough to get the "broken (CRC)" message.
  broken[ruv::kOffsetHeaderSum] ^= 1;
  WriteFileBytes(bad, broken);
  // The file name begins with a dash; it is passed after "--" below.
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
  // env -u removes every variable that could point to a display, so a run that needed one would
  // fail. The program path is single-quoted for the shell.
  return "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + ProgramPath("kelvane") + "' " + args;
}

TEST(KelvaneProgram, ChecksFilesWithoutADisplay) {
  TempDir dir;
  // Files are written into the temporary directory, and commands run there, so output shows the
  // relative names.
  WriteFileBytes(dir / "a.ruv", MakeValidRecord(ruv::kTypeGame));
  Bytes locked = MakeValidRecord(ruv::kTypeManga);
  locked[ruv::kOffsetLock] = 1;
  // The lock flag is set and the record resealed, so it is refused as locked rather than as
  // broken. JSON still reports its type and title.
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
    // RunCommand runs the shell line with dir as its working directory.
    const auto r = RunCommand(Kelvane(c.args), dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(KelvaneProgram, ExportsTheMusicOfARecordWithoutADisplay) {
  TempDir dir;
  WriteFileBytes(dir / "song.mml", Bytes{'t', '1', '2', '0', ' ', 'c', 'd', 'e', '8', ' ', 'g', '2', ';', 'e', '1'});
  // tonarcs compiles the score into song.ruv, which is the Record that every export case reads.
  ASSERT_EQ(RunCommand("'" + ProgramPath("tonarcs") + "' song.mml song.ruv", dir.path()).status, 0);
  const Bytes song = testing_support::ReadFileBytes(dir / "song.ruv");
  WriteFileBytes(dir / "game.ruv", MakeValidRecord(ruv::kTypeGame));
  Bytes broken = song;
  // One flipped byte at offset 300 makes the copy fail its check as broken (CRC).
  broken[300] ^= 1;
  WriteFileBytes(dir / "broken.ruv", broken);

  struct Case {
    const char* name;
    const char* args;
    int status;
    const char* written;  // the file that must exist afterwards, "" for none
    const char* magic;    // its first bytes
    const char* err;
  } const cases[] = {
      {"Midi", "--export out.mid song.ruv", 0, "out.mid", "MThd", ""},
      {"Wav", "--export out.wav song.ruv", 0, "out.wav", "RIFF", ""},
      {"Mml", "--export out.mml song.ruv", 0, "out.mml", "/*", ""},
      {"Game", "--export game.wav game.ruv", 1, "", "", "game.ruv: a Game has no music to export\n"},
      {"Broken", "--export broken.mid broken.ruv", 1, "", "", "broken.ruv: The file is broken (CRC)\n"},
      {"Missing", "--export m.mid missing.ruv", 1, "", "",
       "missing.ruv: Can't read the file: No such file or directory\n"},
      {"UnknownFormat", "--export out.ogg song.ruv", 2, "", "",
       "kelvane: can't export to 'out.ogg': the name must end in .wav, .mid, .mml, .png or .bmp\n"},
      {"GamePicture", "--export game.png game.ruv", 0, "game.png", "\x89PNG", ""},
      {"GameBitmap", "--export game.bmp game.ruv", 0, "game.bmp", "BM", ""},
      {"RecordPicture", "--export song.png song.ruv", 1, "", "", "song.ruv: a Record has no picture to export\n"},
      {"BrokenPicture", "--export broken.png broken.ruv", 1, "", "", "broken.ruv: The file is broken (CRC)\n"},
      {"NoRecord", "--export out.mid", 2, "", "",
       "kelvane: --export needs an output file and a record (see kelvane --help)\n"},
      {"Stereo", "--export stereo.wav --channels 2 song.ruv", 0, "stereo.wav", "RIFF", ""},
      {"MonoAsked", "--export --channels 1 mono.wav song.ruv", 0, "mono.wav", "RIFF", ""},
      {"ChannelsNotWav", "--export c.mid --channels 2 song.ruv", 2, "", "", "kelvane: --channels is for a .wav export\n"},
      {"ChannelsBad", "--export c.wav --channels 3 song.ruv", 2, "", "",
       "kelvane: --channels takes 1 (mono) or 2 (stereo) (see kelvane --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // stderr is redirected to err.txt and read back after each case, while stdout must stay empty.
    const auto r = RunCommand(Kelvane(std::string(c.args) + " 2>err.txt"), dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    const Bytes err = testing_support::ReadFileBytes(dir / "err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), c.err);
    if (*c.written) {
      const Bytes out = testing_support::ReadFileBytes(dir / c.written);
      ASSERT_GE(out.size(), 4u);
      // Only as many leading bytes as the magic string holds are compared.
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::string(c.magic).size())), c.magic);
    }
  }
  // A refused export writes no output file at all, not even an empty or partial one.
  for (const char* never : {"game.wav", "broken.mid", "m.mid", "out.ogg", "song.png", "broken.png", "c.mid", "c.wav"}) EXPECT_FALSE(std::filesystem::exists(dir / never)) << never;

  // The channel count in the WAV header (bytes 22, 23): mono by default.
  const auto channels = [&dir](const char* name) {
    const Bytes wav = testing_support::ReadFileBytes(dir / name);
    // Bytes 22 and 23 are read as a little-endian 16-bit count; -1 means the file is too short to
    // hold them.
    return wav.size() > 23 ? wav[22] | wav[23] << 8 : -1;
  };
  EXPECT_EQ(channels("out.wav"), 1);
  EXPECT_EQ(channels("mono.wav"), 1);
  EXPECT_EQ(channels("stereo.wav"), 2);

  // The score compiles back to the same music.
  ASSERT_EQ(RunCommand("'" + ProgramPath("tonarcs") + "' out.mml again.ruv", dir.path()).status, 0);
  const Bytes again = testing_support::ReadFileBytes(dir / "again.ruv");
  ASSERT_EQ(again.size(), song.size());
  // The sizes must match, and everything from byte 256 on must be equal; the first 256 bytes are
  // left out of the comparison.
  EXPECT_TRUE(std::equal(song.begin() + 256, song.end(), again.begin() + 256));
}

// --import-music: a score or a MIDI file into a new Record, or into an
// existing Record whose texts stay; refusals write nothing.
TEST(KelvaneProgram, ImportsMusicWithoutADisplay) {
  TempDir dir;
  WriteFileBytes(dir / "tune.mml", Bytes{'t', '1', '1', '2', ' ', 'c', ' ', 'r', ' ', 'e'});
  WriteFileBytes(dir / "bad.mml", Bytes{'c', ' ', 'x'});
  WriteFileBytes(dir / "junk.mid", Bytes{'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'});
  WriteFileBytes(dir / "game.ruv", MakeValidRecord(ruv::kTypeGame));
  ruv::Bytes mine = MakeValidRecord(ruv::kTypeRecord);
  // The title is written and then the record is resealed, so the import into mine.ruv starts from
  // a valid Record with its own title.
  ruv::WriteText(mine, ruv::kSlotTitle, "my song");
  ruv::SealRecord(mine, ruv::kTypeRecord);
  WriteFileBytes(dir / "mine.ruv", mine);

  struct Case {
    const char* name;
    const char* args;
    int status;
    const char* err;
  } const cases[] = {
      {"new record from a score", "--import-music tune.mml new.ruv", 0,
       "Warning(L1,C8): rest: the record has no rests, the note before it holds on\n"
       "Warning(L1,C1): tempo 112 is kept as 110\n"},
      {"into an existing record", "--import-music tune.mml mine.ruv", 0, nullptr},
      {"a score with an error", "--import-music bad.mml bad.ruv", 1, "Error(L1,C3): bad char\n"},
      {"not a MIDI file", "--import-music junk.mid junk.ruv", 1, "junk.mid: not a Standard MIDI file (or one cut short)\n"},
      {"a Game is not replaced", "--import-music tune.mml game.ruv", 1, "game.ruv: a Game has no music to replace\n"},
      {"an unknown kind of file", "--import-music tune.txt x.ruv", 1, nullptr},
      {"a missing input", "--import-music missing.mid x.ruv", 1, "Can't read \"missing.mid\": No such file or directory\n"},
      {"one name", "--import-music tune.mml", 2,
       "kelvane: --import-music needs a MIDI file or an MML score and a record (see kelvane --help)\n"},
  };
  // The Game's bytes are kept so that after the refused import it can be shown unchanged.
  const Bytes game = testing_support::ReadFileBytes(dir / "game.ruv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = RunCommand(Kelvane(std::string(c.args) + " 2>err.txt"), dir.path());
    EXPECT_EQ(r.status, c.status);
    if (c.err) {
      const Bytes err = testing_support::ReadFileBytes(dir / "err.txt");
      std::string text(err.begin(), err.end());
      // The warnings come in score order; compare them as a set of lines.
      std::vector<std::string> got, want;
      // Both texts are split into lines and sorted, so the same warnings in another order still
      // compare equal.
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        got.push_back(text.substr(at, end - at));
        at = end + 1;
      }
      const std::string expected = c.err;
      for (std::size_t at = 0; at < expected.size();) {
        const std::size_t end = expected.find('\n', at);
        want.push_back(expected.substr(at, end - at));
        at = end + 1;
      }
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
    }
  }
  // Refused imports leave no output file, and the Game they targeted keeps its bytes.
  for (const char* never : {"bad.ruv", "junk.ruv", "x.ruv"}) EXPECT_FALSE(std::filesystem::exists(dir / never)) << never;
  EXPECT_EQ(testing_support::ReadFileBytes(dir / "game.ruv"), game);

  // The new record: sealed, a Record named after the score, its music the
  // score's; the existing one keeps its title and gets the same music.
  Bytes made = testing_support::ReadFileBytes(dir / "new.ruv");
  // A new record passes the check. Its title is the input file's name and its author is "kelvane".
  ASSERT_EQ(ruv::CheckRecord(made).verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(ruv::ReadText(made, ruv::kSlotTitle), "tune.mml");
  EXPECT_EQ(ruv::ReadText(made, ruv::kSlotAuthor), "kelvane");
  Bytes replaced = testing_support::ReadFileBytes(dir / "mine.ruv");
  ASSERT_EQ(ruv::CheckRecord(replaced).verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(ruv::ReadText(replaced, ruv::kSlotTitle), "my song");
  // The existing record keeps its title, and everything past the header matches the new record.
  EXPECT_TRUE(std::equal(made.begin() + ruv::kHeaderSize, made.end(), replaced.begin() + ruv::kHeaderSize));

  // Its MIDI export imports back to the same music.
  ASSERT_EQ(RunCommand(Kelvane("--export tune.mid new.ruv"), dir.path()).status, 0);
  ASSERT_EQ(RunCommand(Kelvane("--import-music tune.mid again.ruv 2>err.txt"), dir.path()).status, 0);
  const Bytes again = testing_support::ReadFileBytes(dir / "again.ruv");
  // All eight tracks are compared unit by unit, 768 units each, along with the tempo code and the
  // bar count; texts are not compared.
  for (int t = 0; t < 8; ++t)
    for (int u = 0; u < 768; ++u) ASSERT_EQ(again[ruv::UnitOffset(t, u)], made[ruv::UnitOffset(t, u)]) << t << " " << u;
  EXPECT_EQ(again[ruv::kOffsetTempoCode], made[ruv::kOffsetTempoCode]);
  EXPECT_EQ(again[ruv::kOffsetBarCount], made[ruv::kOffsetBarCount]);
}

}  // namespace
