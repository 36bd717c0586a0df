// The tonarcs program as a user runs it: real binary, temporary folder,
// console output, exit status and the file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestRecords.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "ruv/RecordCheck.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramPath;
using testing_support::ReadFileBytes;
using testing_support::RunCommand;
using testing_support::TempDir;

std::string Tonarcs(const std::string& args) { return "'" + ProgramPath("tonarcs") + "' " + args; }

// Copies the characters into bytes as they are, adding no terminator and converting no line ends.
void WriteText(const fs::path& path, std::string_view text) {
  testing_support::WriteFileBytes(path, ruv::Bytes(text.begin(), text.end()));
}

TEST(Tonarcs, NoArgumentPrintsUsage) {
  const auto r = RunCommand(Tonarcs(""));
  EXPECT_EQ(r.out, "Usage: tonarcs file.mml [out.ruv]\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Tonarcs, MissingInputCreatesNoOutput) {
  TempDir dir;
  // The command runs in the temporary folder, so relative names in the arguments resolve inside
  // it.
  const auto r = RunCommand(Tonarcs("missing.mml"), dir.path());
  EXPECT_EQ(r.out, "Error: Can't open 'missing.mml'\n");
  EXPECT_EQ(r.status, 1);
  // An empty folder shows that no output file, such as missing.ruv, was made before the open
  // failed.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Tonarcs, FolderAsInputCannotBeOpened) {
  TempDir dir;
  fs::create_directory(dir / "scores.d");
  const auto r = RunCommand(Tonarcs("scores.d"), dir.path());
  EXPECT_EQ(r.out, "Error: Can't open 'scores.d'\n");
  EXPECT_EQ(r.status, 1);
  // scores.ruv is the path derived from scores.d by replacing its extension, so its absence shows
  // nothing was written.
  EXPECT_FALSE(fs::exists(dir / "scores.ruv"));
}

TEST(Tonarcs, OutputThatCannotBeOpened) {
  TempDir dir;
  WriteText(dir / "a.mml", "c");
  // The folder no/such doesn't exist, so the output can't be opened even though the input reads
  // fine.
  const auto r = RunCommand(Tonarcs("a.mml no/such/out.ruv"), dir.path());
  EXPECT_EQ(r.out, "Error: Can't open 'no/such/out.ruv'\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Tonarcs, RefusesToOverwriteItsInput) {
  TempDir dir;
  WriteText(dir / "x.ruv", "c d e");
  struct Case {
    const char* name;
    const char* args;
  };
  // The first case derives x.ruv from x.ruv itself. The second spells the same file as ./x.ruv, so
  // equal strings alone can't be what triggers the refusal.
  const Case cases[] = {{"derived path", "x.ruv"}, {"given path", "x.ruv ./x.ruv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = RunCommand(Tonarcs(c.args), dir.path());
    EXPECT_EQ(r.status, 1);
    // Only the message prefix is checked (rfind from position 0), so either spelling of the path
    // may be quoted.
    EXPECT_EQ(r.out.rfind("Error: Can't open '", 0), 0u) << r.out;
    const ruv::Bytes kept = ReadFileBytes(dir / "x.ruv");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "c d e");
  }
}

TEST(Tonarcs, WritesFullScoreByteForByte) {
  TempDir dir;
  const std::string score =
      "/* four parts */\n"
      "T120 @3 L4\n"
      "c d e f ;\n"
      "g ;\n"
      "O6 c8 r8 a ;\n"
      "L1 c c&c\n";
  WriteText(dir / "four.mml", score);
  const auto r = RunCommand(Tonarcs("four.mml out.ruv"), dir.path());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);

  ruv::Bytes image = ReadFileBytes(dir / "out.ruv");
  ASSERT_EQ(image.size(), 8192u);
  // The title slot at offset 28 holds the input name as given on the command line, followed by a
  // NUL.
  EXPECT_EQ(std::string(image.begin() + 28, image.begin() + 37), std::string("four.mml\0", 9));
  EXPECT_EQ(image[257], 6);  // tempo 120
  EXPECT_EQ(image[258], 2);  // part 3 ends at unit 48
  // The quarter notes c d e f give 5, 7, 9 and 10, four bytes apart.
  EXPECT_EQ(image[263], 5);
  EXPECT_EQ(image[267], 7);
  EXPECT_EQ(image[271], 9);
  EXPECT_EQ(image[275], 10);
  EXPECT_EQ(image[295], 12);       // part 1
  EXPECT_EQ(image[327], 17);       // part 2: c in octave 6
  EXPECT_EQ(image[329], 0xFF);     // the rest
  EXPECT_EQ(image[331], 14);       // a moves the base octave
  EXPECT_EQ(image[359], 5);        // part 3
  EXPECT_EQ(image[359 + 16], 5);
  EXPECT_EQ(image[539 + 96], 0xFF);  // tied third whole note: unit 32 of part 3
  EXPECT_EQ(image[262], 24);

  // Everything else is what the library builds from the same score.
  mml::Score s;
  mml::MmlReader reader(score);
  ASSERT_EQ(mml::ReadScore(reader, s), mml::MmlStatus::Ok);
  // The whole image must equal BuildMusicRecord's output for the same score with the input name as
  // title, so the program adds nothing of its own.
  EXPECT_EQ(image, mml::BuildMusicRecord(s, "four.mml"));
  EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
}

// --warn compiles the same bytes and says, on standard error, what the
// record loses; without it nothing is said.
TEST(Tonarcs, WarnSaysWhatTheScoreLoses) {
  TempDir dir;
  WriteText(dir / "song.mml", "t112 c r\nc1 c2");
  // The shell applies 2>err.txt, so standard error lands in a file while standard output stays in
  // quiet.out.
  const auto quiet = RunCommand(Tonarcs("song.mml quiet.ruv 2>err.txt"), dir.path());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  // The same score warns three times under --warn, yet without the flag standard error stays
  // empty.
  EXPECT_TRUE(ReadFileBytes(dir / "err.txt").empty());
  const auto told = RunCommand(Tonarcs("--warn song.mml told.ruv 2>err.txt"), dir.path());
  EXPECT_EQ(told.status, 0);
  EXPECT_EQ(told.out, "");
  const ruv::Bytes err = ReadFileBytes(dir / "err.txt");
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "Warning(L1,C1): tempo 112 is kept as 110\n"
            "Warning(L1,C8): rest: the record has no rests, the note before it holds on\n"
            "Warning(L2,C4): the score ends on a bar line: the record gets one more bar, the last note holding "
            "through it\n");
  // --warn changes only what is said: both records are the same byte for byte.
  EXPECT_EQ(ReadFileBytes(dir / "told.ruv"), ReadFileBytes(dir / "quiet.ruv"));
  // A score error is still the error it was, with the warnings before it.
  WriteText(dir / "bad.mml", "t115 c x");
  const auto bad = RunCommand(Tonarcs("--warn bad.mml 2>err.txt"), dir.path());
  // A score error still exits with status 0 and goes to standard output. Only the tempo warning at
  // C1, read before the bad character at C8, reaches standard error.
  EXPECT_EQ(bad.status, 0);
  EXPECT_EQ(bad.out, "Error(L1,C8): bad char\n");
  const ruv::Bytes badErr = ReadFileBytes(dir / "err.txt");
  EXPECT_EQ(std::string(badErr.begin(), badErr.end()), "Warning(L1,C1): tempo 115 is kept as 110\n");
}

TEST(Tonarcs, DerivesOutputPath) {
  struct Case {
    const char* name;
    const char* input;
    const char* output;
  };
  // The output keeps the input's folder and replaces or adds the extension. The dot in sub.d
  // doesn't count as an extension. The output for sub.d/../piece.txt is found as piece.ruv in the
  // temporary folder.
  const Case cases[] = {
      {"extension replaced", "song.mml", "song.ruv"},
      {"no extension", "tune", "tune.ruv"},
      {"dot only in folder", "sub.d/song", "sub.d/song.ruv"},
      {"relative folder", "sub.d/../piece.txt", "piece.ruv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "sub.d");
    WriteText(dir / c.input, "c d");
    // The input is single-quoted here, because Tonarcs adds no quotes around its args.
    const auto r = RunCommand(Tonarcs(std::string("'") + c.input + "'"), dir.path());
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    ruv::Bytes image = ReadFileBytes(dir / c.output);
    ASSERT_EQ(image.size(), 8192u);
    EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
  }
}

TEST(Tonarcs, TitleFromPathWithFolders) {
  TempDir dir;
  fs::create_directories(dir / "a.b" / "c");
  WriteText(dir / "a.b" / "c" / "tune.mml", "c");
  const auto r = RunCommand(Tonarcs("a.b/c/tune.mml"), dir.path());
  EXPECT_EQ(r.status, 0);
  const ruv::Bytes image = ReadFileBytes(dir / "a.b" / "c" / "tune.ruv");
  ASSERT_EQ(image.size(), 8192u);
  // The title is the file name alone, without the folders a.b/c, even though one of them holds a
  // dot.
  EXPECT_EQ(ruv::ReadText(image, ruv::kSlotTitle), "tune.mml");
}

TEST(Tonarcs, LongPathsWork) {
  TempDir dir;
  const std::string folder(200, 'f');
  const fs::path deep = dir / folder / folder / folder;
  fs::create_directories(deep);
  WriteText(deep / "song.mml", "c");
  const std::string rel = folder + "/" + folder + "/" + folder + "/song.mml";
  // Three 200-character folders, three slashes and song.mml make 611 characters.
  ASSERT_GT(rel.size(), 512u);
  const auto r = RunCommand(Tonarcs(rel), dir.path());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ruv::Bytes image = ReadFileBytes(deep / "song.ruv");
  ASSERT_EQ(image.size(), 8192u);
  EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
}

TEST(Tonarcs, ScoreErrorStillWritesRecord) {
  TempDir dir;
  WriteText(dir / "bad.mml", "c4\n  x d");
  const auto r = RunCommand(Tonarcs("bad.mml"), dir.path());
  EXPECT_EQ(r.out, "Error(L2,C3): bad char\n");
  // A score error keeps status 0 and still writes the record built from what was read before it.
  EXPECT_EQ(r.status, 0);
  ruv::Bytes image = ReadFileBytes(dir / "bad.ruv");
  ASSERT_EQ(image.size(), 8192u);
  EXPECT_EQ(image[263], 5);
  EXPECT_EQ(image[267], 0xFF);  // the "d" after the error was not read
  EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
}

TEST(Tonarcs, EachScoreErrorPrintsOneLine) {
  struct Case {
    const char* name;
    const char* score;
    const char* out;
  };
  const Case cases[] = {
      {"fifth part", "c;d;e;f;g", "Error(L1,C9): number of part is over 4\n"},
      {"unclosed comment", "c /* x\n\n", "Error(L3,C0): reached EOF in comment\n"},
      {"program without number", "@ ;", "Error(L1,C3): bad program number (0-47)\n"},
      {"huge tempo", "T99999999999999999999", "Error(L1,C21): bad tempo (60-240)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteText(dir / "s.mml", c.score);
    const auto r = RunCommand(Tonarcs("s.mml"), dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 0);
    ruv::Bytes image = ReadFileBytes(dir / "s.ruv");
    EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
  }
}

TEST(Tonarcs, EmptyScoreAndExtraArguments) {
  TempDir dir;
  WriteText(dir / "empty.mml", "");
  // Arguments past the second are ignored and nothing named extra is created. An empty score still
  // gives a full record that the check accepts.
  const auto r = RunCommand(Tonarcs("empty.mml out.ruv extra ignored"), dir.path());
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ruv::Bytes image = ReadFileBytes(dir / "out.ruv");
  ASSERT_EQ(image.size(), 8192u);
  EXPECT_EQ(image[257], 4);
  EXPECT_EQ(image[258], 1);
  EXPECT_FALSE(fs::exists(dir / "extra"));
  EXPECT_EQ(ruv::CheckRecord(image).verdict, ruv::RecordVerdict::Ok);
}

TEST(Tonarcs, FailedWriteIsReported) {
  // /dev/full opens for writing but every write to it fails, so this reaches the write failure
  // rather than the open failure. Systems without it skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  WriteText(dir / "a.mml", "c d e");
  const auto r = RunCommand(Tonarcs("a.mml /dev/full"), dir.path());
  EXPECT_EQ(r.out, "Error: Can't write '/dev/full'\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Tonarcs, ScoreErrorThenFailedWritePrintsBoth) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  WriteText(dir / "a.mml", "c x");
  const auto r = RunCommand(Tonarcs("a.mml /dev/full"), dir.path());
  // The score error is printed first and the write failure second. The failed write alone makes
  // the status 1.
  EXPECT_EQ(r.out, "Error(L1,C3): bad char\nError: Can't write '/dev/full'\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
