/*
 * Tests how records are exported as music files. ExportFormatOf picks WAV, MIDI or MML from the
 * target path's extension, ignoring case. ExportRecordMusic writes the file, reports problems
 * through a status, and adds MusicWarning values to the caller's vector. Each test builds records
 * with MakeMusicRecord from (track, unit, pitch) triples, with an optional tempo code and bar
 * count. The tests check a file's leading bytes, recompile the MML output, and check that a failed
 * export leaves an existing target unchanged.
 */
#include "music/Export.h"

#include <gtest/gtest.h>

#include "MusicFixtures.h"
#include "TestRecords.h"

namespace {

using music::ExportFormat;
using music::ExportStatus;
using music_fixtures::MakeMusicRecord;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Only the last name's extension counts, so dir.wav/song is Unknown, and so is wav with no dot.
// Both .mid and .midi give Midi.
TEST(ExportFormatOf, ByExtensionIgnoringCase) {
  struct Case {
    const char* path;
    ExportFormat expected;
  } cases[] = {{"a.wav", ExportFormat::Wav},      {"A.WAV", ExportFormat::Wav},     {"x/y.mid", ExportFormat::Midi},
               {"y.MIDI", ExportFormat::Midi},    {"s.mml", ExportFormat::Mml},     {"s.Mml", ExportFormat::Mml},
               {"song", ExportFormat::Unknown},   {"song.ruv", ExportFormat::Unknown},
               {"dir.wav/song", ExportFormat::Unknown}, {"wav", ExportFormat::Unknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(music::ExportFormatOf(c.path), c.expected);
  }
}

TEST(ExportRecordMusic, WritesEachFormat) {
  TempDir dir;
  // Notes on tracks 0 and 1 at units 0 and 8, with tempo code 6 and one bar.
  const ruv::Bytes record = MakeMusicRecord({{0, 0, 5}, {1, 8, 12}}, 6, 1);
  struct Case {
    const char* name;
    const char* magic;
  } cases[] = {{"song.wav", "RIFF"}, {"song.mid", "MThd"}, {"song.mml", "/* R"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<music::MusicWarning> warnings;
    ASSERT_EQ(music::ExportRecordMusic(record, (dir / c.name).string(), warnings), ExportStatus::Ok);
    const ruv::Bytes bytes = ReadFileBytes(dir / c.name);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), c.magic);
    EXPECT_TRUE(warnings.empty());
  }
  // The MML file compiles back to the record's music.
  const ruv::Bytes mmlFile = ReadFileBytes(dir / "song.mml");
  const auto back = music_fixtures::CompileText(std::string(mmlFile.begin(), mmlFile.end()));
  // The comparison skips the first 256 bytes, so only the music part must survive the round trip.
  EXPECT_TRUE(std::equal(back.record.begin() + 256, back.record.end(), record.begin() + 256));
  // 32 units at tempo 120, mono 16-bit.
  EXPECT_EQ(ReadFileBytes(dir / "song.wav").size(), 44u + 2u * 32u * 48000u * 15u / 120u);
}

TEST(ExportRecordMusic, FailuresLeaveTheTargetAlone) {
  TempDir dir;
  const ruv::Bytes old = {'o', 'l', 'd'};
  const ruv::Bytes record = MakeMusicRecord({{0, 0, 5}});
  ruv::Bytes manga = testing_support::MakeValidRecord(ruv::kTypeManga);
  struct Case {
    const char* name;
    const ruv::Bytes* record;
    const char* target;
    ExportStatus expected;
  } cases[] = {
      {"UnknownExtension", &record, "out.txt", ExportStatus::UnknownFormat},
      {"NotARecord", &manga, "out.mid", ExportStatus::NotRecordType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each failing case first puts old bytes at the target, so the check below can see that they
    // were not replaced.
    WriteFileBytes(dir / c.target, old);
    std::vector<music::MusicWarning> warnings;
    EXPECT_EQ(music::ExportRecordMusic(*c.record, (dir / c.target).string(), warnings), c.expected);
    EXPECT_EQ(ReadFileBytes(dir / c.target), old);
  }
  std::vector<music::MusicWarning> warnings;
  // A 300-byte buffer is refused as TooShort before any file is made.
  EXPECT_EQ(music::ExportRecordMusic(ruv::Bytes(300, 0), (dir / "x.wav").string(), warnings), ExportStatus::TooShort);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
  // A missing parent folder gives CantCreate.
  EXPECT_EQ(music::ExportRecordMusic(record, (dir / "missing" / "x.wav").string(), warnings), ExportStatus::CantCreate);
  std::filesystem::create_directories(dir / "folder.mid" / "inside");
  // A non-empty folder at the target path gives CantReplace.
  EXPECT_EQ(music::ExportRecordMusic(record, (dir / "folder.mid").string(), warnings), ExportStatus::CantReplace);
}

TEST(ExportRecordMusic, WarningsReachTheCaller) {
  TempDir dir;
  // One note on track 0 and one on track 5. The MML export still succeeds but adds exactly one
  // UpperTracksDropped warning.
  const ruv::Bytes record = MakeMusicRecord({{0, 0, 5}, {5, 0, 5}}, 4, 1);
  std::vector<music::MusicWarning> warnings;
  ASSERT_EQ(music::ExportRecordMusic(record, (dir / "a.mml").string(), warnings), ExportStatus::Ok);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], music::MusicWarning::UpperTracksDropped);
}

}  // namespace
