// delvek --list: the list sink on its own, and the real program listing
// plain, compressed, damaged and unreadable packs as text and JSON, writing
// no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PackFixtures.h"
#include "TestRecords.h"
#include "delvek/PackList.h"

namespace {

using namespace pack_fixtures;
using testing_support::LiteralStream;
using testing_support::ProgramPath;
using testing_support::RunCommand;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Builds a sealed tagged record and writes the title into the title slot. It then seals the record
// again, so the record is sealed with the new text in it.
Bytes Titled(int type, const char* title, std::uint8_t tag) {
  Bytes r = TaggedRecord(type, tag);
  ruv::WriteText(r, ruv::kSlotTitle, title);
  ruv::SealRecord(r, type);
  return r;
}

// The pack is header A (16 bytes), then 4 filler bytes, then the Game record, so the Game record
// is found at 20. A Game with stored length 0 spans its whole type size of 65536, so the stored
// record starts at 20 + 65536 = 65556. A stored length of 5001 is rounded up to a size of 5004.
TEST(ListSink, NotesNumberOffsetTypeLengthsAndTitle) {
  const Bytes game = Titled(ruv::kTypeGame, "Stars", 1);
  Bytes stored = StoredRecord(5001, 2, ruv::kTypeManga);
  ruv::WriteText(stored, ruv::kSlotTitle, "Cut \"short\"");
  const Bytes pack = Concat({PackHeaderA(), Filler(4), game, stored});

  delvek::ListSink sink;
  delvek::ScanPlainPack(pack, sink);
  ASSERT_EQ(sink.Records().size(), 2u);
  const delvek::ListedRecord& a = sink.Records()[0];
  const delvek::ListedRecord& b = sink.Records()[1];
  EXPECT_EQ(a.number, 1);
  EXPECT_EQ(a.offset, 20u);
  EXPECT_EQ(a.type, ruv::kTypeGame);
  EXPECT_EQ(a.storedLength, 0u);
  EXPECT_EQ(a.size, 65536u);
  EXPECT_EQ(a.title, "Stars");
  EXPECT_EQ(b.number, 2);
  EXPECT_EQ(b.offset, 20u + 65536u);
  EXPECT_EQ(b.type, ruv::kTypeManga);
  EXPECT_EQ(b.storedLength, 5001u);
  EXPECT_EQ(b.size, 5004u);

  // Both the text line and the JSON escape the quotes inside a title with a backslash. The number
  // is printed as four digits.
  EXPECT_EQ(delvek::ListLine(a), "0001 offset=20 type=Game stored=0 size=65536 title=\"Stars\"");
  EXPECT_EQ(delvek::ListLine(b), "0002 offset=65556 type=Manga stored=5001 size=5004 title=\"Cut \\\"short\\\"\"");
  EXPECT_EQ(delvek::ListJson(sink.Records()),
            "[\n"
            "  {\"number\": 1, \"offset\": 20, \"type\": \"Game\", \"stored_length\": 0, \"size\": 65536, "
            "\"title\": \"Stars\"},\n"
            "  {\"number\": 2, \"offset\": 65556, \"type\": \"Manga\", \"stored_length\": 5001, \"size\": 5004, "
            "\"title\": \"Cut \\\"short\\\"\"}\n"
            "]\n");
  // An empty record list still gives a JSON array with a trailing newline.
  EXPECT_EQ(delvek::ListJson({}), "[]\n");
}

// ---- The real program -------------------------------------------------------

struct ProgramCase {
  const char* name;
  Bytes pack;      // written as pack.bin unless empty and missing is set
  bool missing;    // list a file that does not exist
  // These are the command-line words after the program path. The case is split on spaces by the
  // shell.
  const char* args;
  // The expected exit status. 0 means listed, 1 means a pack or file error, 2 means bad --list
  // arguments.
  int status;
  // The expected combined output. The command appends 2>&1, so stderr text is compared here too.
  std::string out;
};

// Offsets in plain packs count from the start of the file. In the compressed case they count from
// the start of the decompressed image, which has no 16-byte pack header.
std::vector<ProgramCase> ProgramCases() {
  const Bytes song = Titled(ruv::kTypeRecord, "Song", 3);
  const Bytes manga = Titled(ruv::kTypeManga, "ねこ", 4);
  const Bytes plain = Concat({PackHeaderB(), song, manga});
  // The image is 8 filler bytes, then the song, then the manga, stored as a literal stream of type
  // 0x11. The song is therefore at 8 and the manga at 8 + 8192 = 8200.
  const Bytes compressed = LiteralStream(Concat({Filler(8), song, manga}), 0x11);
  const std::string songLine = "0001 offset=16 type=Record stored=0 size=8192 title=\"Song\"\n";
  // Header B is 16 bytes and a Record spans 8192 bytes, so the manga starts at 16 + 8192 = 8208.
  const std::string mangaLine = "0002 offset=8208 type=Manga stored=0 size=14336 title=\"ねこ\"\n";
  return {
      {"Plain", plain, false, "--list pack.bin", 0, songLine + mangaLine},
      {"JsonAfter", plain, false, "--list pack.bin --json", 0,
       "[\n  {\"number\": 1, \"offset\": 16, \"type\": \"Record\", \"stored_length\": 0, \"size\": 8192, "
       "\"title\": \"Song\"},\n  {\"number\": 2, \"offset\": 8208, \"type\": \"Manga\", \"stored_length\": 0, "
       "\"size\": 14336, \"title\": \"ねこ\"}\n]\n"},
      {"JsonBefore", Concat({PackHeaderA()}), false, "--list --json pack.bin", 0, "[]\n"},
      {"Compressed", compressed, false, "--list pack.bin", 0,
       "0001 offset=8 type=Record stored=0 size=8192 title=\"Song\"\n"
       "0002 offset=8200 type=Manga stored=0 size=14336 title=\"ねこ\"\n"},
      {"CutRecordNotListed", Concat({PackHeaderB(), song, Slice(manga, 0, 9000)}), false, "--list pack.bin", 0,
       songLine},
      {"UnknownFormat", Bytes(64, 0x10), false, "--list pack.bin", 1, "Error: Unknown format\n"},
      {"TooShort", Bytes(10, 0x11), false, "--list pack.bin", 1, "Error: Can't read from the file\n"},
      {"BadStream", Concat({Bytes{0x11, 0xFF, 0xFF, 0xFF}, Filler(12)}), false, "--list pack.bin", 1,
       "Error: Can't decompress\n"},
      {"Missing", {}, true, "--list pack.bin", 1, "Error: Can't open 'pack.bin'\n"},
      {"OneRecord", song, false, "--list pack.bin", 1, "pack.bin is a single Record, not a pack\n"},
      {"OneGameJson", Titled(ruv::kTypeGame, "Run", 5), false, "--list --json pack.bin", 1,
       "pack.bin is a single Game, not a pack\n"},
      {"NoPack", {}, true, "--list", 2, "delvek: --list needs a pack file (see delvek --help)\n"},
      {"TwoPacks", plain, false, "--list pack.bin pack.bin", 2,
       "delvek: --list takes one pack (see delvek --help)\n"},
  };
}

// Runs the real binary once for each case in its own temporary folder. Afterwards the folder must
// hold only the files the test put there.
TEST(DelvekList, ListsWithoutWritingAnyFile) {
  for (const ProgramCase& c : ProgramCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.missing) WriteFileBytes(dir / "pack.bin", c.pack);
    // GDATA is there so that a fallback to it would show.
    WriteFileBytes(dir / "GDATA", Concat({PackHeaderA(), Titled(ruv::kTypeRecord, "G", 9)}));
    // The program path is quoted for the shell. The command runs inside the temporary folder, so
    // the relative name pack.bin resolves there.
    const auto r = RunCommand("'" + ProgramPath("delvek") + "' " + c.args + " 2>&1", dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    std::vector<std::string> names;
    // Reads the folder back. Any file that --list created would show up here and fail the
    // comparison.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    // In the Missing and NoPack cases only GDATA exists, and it stays untouched. --list neither
    // writes files nor reads GDATA in place of the named pack.
    const std::vector<std::string> kept =
        c.missing ? std::vector<std::string>{"GDATA"} : std::vector<std::string>{"GDATA", "pack.bin"};
    EXPECT_EQ(names, kept);
  }
}

}  // namespace
