// Opening records through the File menu, the start-up argument, and every
// way a file is turned away.
#include <functional>

#include <QFrame>
#include <QLabel>

#include "EditorTestSupport.h"
#include "ruv/RecordCheck.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::Q;
using editor_test::U;
using testing_support::LiteralStream;
using testing_support::MakeValidRecord;

// Stores value little-endian: the low byte goes at offset and the high byte at offset + 1. For
// example, 0x8000 writes 0x00 and then 0x80. There is no bounds check, so offset + 1 must lie
// inside image.
void WriteS16(ruv::Bytes& image, std::size_t offset, std::uint16_t value) {
  image[offset] = static_cast<std::uint8_t>(value);
  image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A Game record stored compressed: the header with its stored length, then
// the body as a literal-only LZ stream, padded to a multiple of 4.
ruv::Bytes CompressedGame(const ruv::Bytes& plain) {
  // The header is copied unchanged from plain, which must hold at least kHeaderSize bytes.
  ruv::Bytes file(plain.begin(), plain.begin() + ruv::kHeaderSize);
  const ruv::Bytes stream = LiteralStream(ruv::Bytes(plain.begin() + ruv::kHeaderSize, plain.end()));
  file.insert(file.end(), stream.begin(), stream.end());
  // The stored length is written after the stream is appended but before the padding, so it counts
  // the header and stream and leaves out the 0xAB pad bytes. If header plus stream comes to 4k + 1
  // bytes, three pad bytes follow past the stored length.
  ruv::WriteU32(file, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(file.size()));
  while (file.size() % 4 != 0) file.push_back(0xAB);
  return file;
}

// A single form opens all three record types in turn, so each open through the menu replaces the
// document from the previous case.
TEST_F(EditorFormTest, OpensEachTypeWithItsPages) {
  struct Case {
    const char* name;
    int type;
    const char* caption;
    bool gamePage, mangaPage;
    const char* suffix;
  };
  const Case cases[] = {
      {"game", ruv::kTypeGame, "kelvane - item.ruv <Game>", true, false, "ソフト"},
      {"record", ruv::kTypeRecord, "kelvane - item.ruv <Record>", false, false, "レコード"},
      {"manga", ruv::kTypeManga, "kelvane - item.ruv <Manga>", false, true, "しゅっぱん"},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = WriteRecord("item.ruv", MakeValidRecord(c.type));
    OpenThroughMenu(path);
    EXPECT_TRUE(prompts_.boxes.empty());
    EXPECT_TRUE(DocumentOpen());
    EXPECT_EQ(Form().Caption(), U(c.caption));
    EXPECT_EQ(Form().windowHandle()->title(), U(c.caption));
    EXPECT_EQ(Form().FilePath(), Q(path));
    EXPECT_EQ(Form().Doc().RecordType, c.type);
    EXPECT_FALSE(Form().Doc().Modified());
    // Hidden pages stay in the tab widget, so each page is found by indexOf and its tab visibility
    // is read by that index.
    auto* pages = Find<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabPaintGame"))), c.gamePage);
    EXPECT_EQ(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabPaintManga"))), c.mangaPage);
    // Music and AI are hidden for every type here.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabMusic"))));
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabAI"))));
    // Whatever the type, opening a record leaves the Setting page current.
    EXPECT_EQ(pages->currentWidget(), Find<QWidget>("TabSetting"));
    // The game settings panel is hidden for Record and Manga documents.
    EXPECT_EQ(Find<QFrame>("PanelSettingGame")->isHidden(), c.type != ruv::kTypeGame);
    // A record built by MakeValidRecord is expected to show its title as "fixture".
    EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), U("fixture"));
    EXPECT_EQ(Find<QLabel>("LabelBrandSuffix")->text(), U(c.suffix));
  }
}

TEST_F(EditorFormTest, FillsEveryFieldFromTheRecord) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  ruv::WriteText(image, ruv::kSlotTitle, "ほしあつめ");
  ruv::WriteText(image, ruv::kSlotComment, "ねこのゲーム");
  ruv::WriteText(image, ruv::kSlotAuthor, "みどり");
  ruv::WriteText(image, ruv::kSlotBrandText, "ねじまき");
  ruv::WriteText(image, ruv::kSlotMission, "ほしをあつめろ");
  // A stored game length of 2 should show as "Boss" in ComboTime.
  image[ruv::kOffsetGameLength] = 2;
  // Resealing after the edits keeps the checksums matching. Without it, the open would be refused
  // with the CRC message, as the rejection test shows.
  ruv::SealRecord(image, ruv::kTypeGame);
  MakeForm();
  OpenThroughMenu(WriteRecord("full.ruv", image));
  EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), U("ほしあつめ"));
  EXPECT_EQ(Find<QPlainTextEdit>("MemoComment")->toPlainText(), U("ねこのゲーム"));
  EXPECT_EQ(Find<QLineEdit>("EditAuthor")->text(), U("みどり"));
  EXPECT_EQ(Find<QComboBox>("ComboBrand")->currentText(), U("ねじまき"));
  // An index of -1 with the stored text shown is how a custom brand appears, as in the code-0 case
  // of the next test.
  EXPECT_EQ(Find<QComboBox>("ComboBrand")->currentIndex(), -1);
  EXPECT_EQ(Find<QLineEdit>("EditMission")->text(), U("ほしをあつめろ"));
  EXPECT_EQ(Find<QComboBox>("ComboTime")->currentText(), U("Boss"));
  // Filling the controls is not an edit.
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane - full.ruv <Game>"));
  // The document holds exactly the sealed bytes, so opening an uncompressed record leaves its
  // image untouched.
  EXPECT_EQ(Form().Doc().Image, image);
}

// Preset codes 1..5 select combo item code - 1 (code 3 gives item 2). Code 0 shows the stored
// brand text with no item selected, and undefined codes show empty text. The suffix label is empty
// for presets 2 and 5 and shows the type's word otherwise.
TEST_F(EditorFormTest, ShowsTheBrandByItsCode) {
  struct Case {
    const char* name;
    int type;
    int code;
    int item;
    const char* text;
    const char* suffix;
  };
  const Case cases[] = {
      {"custom brand", ruv::kTypeGame, 0, -1, "ねじまき", "ソフト"},
      {"preset 1 in a manga", ruv::kTypeManga, 1, 0, "ルミナード", "しゅっぱん"},
      {"preset 2", ruv::kTypeGame, 2, 1, "ミルテスタジオ", ""},
      {"preset 3", ruv::kTypeRecord, 3, 2, "ゴロンボー", "レコード"},
      {"preset 5", ruv::kTypeGame, 5, 4, "ルーメンソフト", ""},
      {"undefined code 7", ruv::kTypeGame, 7, -1, "", "ソフト"},
      {"undefined code 255", ruv::kTypeManga, 255, -1, "", "しゅっぱん"},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ruv::Bytes image = MakeValidRecord(c.type);
    ruv::WriteText(image, ruv::kSlotBrandText, "ねじまき");
    // The code is one byte, so 255 is the largest value it can hold.
    image[ruv::kOffsetBrandCode] = static_cast<std::uint8_t>(c.code);
    ruv::SealRecord(image, c.type);
    OpenThroughMenu(WriteRecord("brand.ruv", image));
    auto* combo = Find<QComboBox>("ComboBrand");
    EXPECT_EQ(combo->currentIndex(), c.item);
    EXPECT_EQ(combo->currentText(), U(c.text));
    EXPECT_EQ(Find<QLabel>("LabelBrandSuffix")->text(), U(c.suffix));
    EXPECT_EQ(Form().Doc().Image, image);
    EXPECT_FALSE(Form().Doc().Modified());
  }
}

// A length of 3 is past the combo's items, so nothing is selected. The byte itself stays as
// stored.
TEST_F(EditorFormTest, GameLengthOutOfRangeShowsNoSelection) {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  image[ruv::kOffsetGameLength] = 3;
  ruv::SealRecord(image, ruv::kTypeGame);
  MakeForm();
  OpenThroughMenu(WriteRecord("long.ruv", image));
  EXPECT_EQ(Find<QComboBox>("ComboTime")->currentIndex(), -1);
  EXPECT_EQ(Form().Doc().Image[ruv::kOffsetGameLength], 3);
}

// Each broken file must be refused with its exact message. Some cases carry two faults, and they
// show the order of the checks: signature before type, type before size and checksum, and checksum
// before lock.
TEST_F(EditorFormTest, RejectsBrokenRecordsWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<ruv::Bytes()> make;
    const char* message;
  };
  const auto game = [] { return MakeValidRecord(ruv::kTypeGame); };
  // Recomputes the checksums with the type read from the image itself, so the only fault left is
  // the one the case put in.
  const auto resealed = [](ruv::Bytes image) {
    ruv::SealRecord(image, image[ruv::kOffsetType]);
    return image;
  };
  const Case cases[] = {
      {"empty file", [] { return ruv::Bytes{}; }, "Not RUV file"},
      {"ten bytes", [] { return ruv::Bytes(10, 0x11); }, "Not RUV file"},
      {"bad signature", [&] { auto r = game(); r[ruv::kOffsetSignature] = 'X'; return r; }, "Not RUV file"},
      {"signature byte 15 not zero", [&] { auto r = game(); r[15] = '!'; return r; }, "Not RUV file"},
      {"magic half 15", [&] { auto r = game(); WriteS16(r, 0, 15); return resealed(r); }, "Not RUV file"},
      {"magic half 0x8000", [&] { auto r = game(); WriteS16(r, 2, 0x8000); return resealed(r); }, "Not RUV file"},
      {"type 3", [&] { auto r = game(); r[ruv::kOffsetType] = 3; return r; }, "Not supported type"},
      {"bad signature and type 3",
       [&] { auto r = game(); r[ruv::kOffsetType] = 3; r[9] = 'x'; return r; }, "Not RUV file"},
      {"header only 100 bytes", [&] { auto r = game(); r.resize(100); return r; }, "The file is broken (small)"},
      {"record one byte short",
       [] { auto r = MakeValidRecord(ruv::kTypeRecord); r.resize(8191); return r; }, "The file is broken (small)"},
      {"stored length past the end",
       [&] { auto r = CompressedGame(game()); ruv::WriteU32(r, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(r.size() + 1)); return r; },
       "The file is broken (small)"},
      {"bad LZ stream", [&] { auto r = CompressedGame(game()); r[ruv::kHeaderSize] = 0x20; return r; },
       "Can't decompresse the file"},
      {"LZ stream too short",
       [&] { auto r = CompressedGame(game()); r.resize(ruv::kHeaderSize + 100); ruv::WriteU32(r, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(r.size())); return r; },
       "Can't decompresse the file"},
      {"bad header checksum",
       [&] { auto r = game(); ruv::WriteU32(r, ruv::kOffsetHeaderSum, ruv::HeaderSum(r) + 1); return r; },
       "The file is broken (CRC)"},
      {"bad body checksum", [&] { auto r = game(); r[40000] = 7; return r; }, "The file is broken (CRC)"},
      {"locked", [&] { auto r = game(); r[ruv::kOffsetLock] = 1; return resealed(r); }, "The file is locked"},
      {"locked with bad checksum", [&] { auto r = game(); r[ruv::kOffsetLock] = 1; return r; },
       "The file is broken (CRC)"},
  };
  MakeForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good open first, so each rejection has a document to close.
    OpenThroughMenu(WriteRecord("good.ruv", game()));
    // ASSERT ends the case here if the good open failed, since the rest depends on a document
    // being open.
    ASSERT_TRUE(DocumentOpen());
    prompts_.boxes.clear();
    OpenThroughMenu(WriteRecord("bad.ruv", c.make()));
    // Exactly one box is expected, and the ASSERT keeps front() from being read on an empty list.
    ASSERT_EQ(prompts_.boxes.size(), 1u);
    const auto& box = prompts_.boxes.front();
    EXPECT_EQ(box.text, U(c.message));
    EXPECT_EQ(box.caption, U("Open"));
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // A rejected open closes the good document that was open before it rather than keeping it, and
    // the caption falls back to the bare "kelvane".
    EXPECT_FALSE(DocumentOpen());
    EXPECT_TRUE(Form().FilePath().isEmpty());
    EXPECT_FALSE(Form().Doc().Modified());
    EXPECT_EQ(Form().Caption(), U("kelvane"));
    prompts_.boxes.clear();
  }
}

TEST_F(EditorFormTest, FailedOpenAfterEditsLeavesNoDocument) {
  MakeForm();
  OpenThroughMenu(WriteRecord("good.ruv", MakeValidRecord(ruv::kTypeGame)));
  editor_test::TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("x"));
  ASSERT_TRUE(Form().Doc().Modified());
  // Queued answers are used in order, so the save question is answered No.
  prompts_.answers.push_back(QMessageBox::No);  // don't save
  OpenThroughMenu(WriteRecord("bad.ruv", ruv::Bytes(300, 0)));
  // The save question comes before the open is tried, and its error follows it.
  EXPECT_EQ(prompts_.BoxTexts(), (std::vector<std::string>{"it has modified. save?", "Not RUV file"}));
  EXPECT_FALSE(DocumentOpen());
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane"));
  // Nothing can be edited now.
  Find<QLineEdit>("EditTitle")->setText(QStringLiteral("ignored"));
  EXPECT_FALSE(Form().Doc().Modified());
}

TEST_F(EditorFormTest, OpensCompressedRecordAndSavesItPlain) {
  ruv::Bytes plain = MakeValidRecord(ruv::kTypeGame);
  // Every 97th body byte is changed so that the literal stream carries varied data. The record is
  // then resealed over the changes.
  for (std::size_t i = ruv::kHeaderSize; i < plain.size(); i += 97) plain[i] = static_cast<std::uint8_t>(i);
  ruv::SealRecord(plain, ruv::kTypeGame);
  const ruv::Bytes stored = CompressedGame(plain);
  // This bounds the size of the literal-only stream against the plain record.
  ASSERT_LT(stored.size(), plain.size() * 2);
  const auto path = WriteRecord("packed.ruv", stored);

  MakeForm();
  OpenThroughMenu(path);
  ASSERT_TRUE(prompts_.boxes.empty());
  ASSERT_TRUE(DocumentOpen());
  EXPECT_EQ(Image().size(), plain.size());
  // Once decompressed, the image is as large as the plain record, and its stored-length field
  // reads 0.
  EXPECT_EQ(ruv::ReadU32(Image(), ruv::kOffsetStoredLength), 0u);

  prompts_.answers.push_back(QMessageBox::Yes);  // overwrite? (no tool stamp yet)
  Save();
  const ruv::Bytes saved = testing_support::ReadFileBytes(path);
  // The saved file has the full plain length: header plus the whole decompressed body, with
  // nothing compressed.
  ASSERT_EQ(saved.size(), ruv::kHeaderSize + (plain.size() - ruv::kHeaderSize));
  EXPECT_EQ(ruv::ReadU32(saved, ruv::kOffsetStoredLength), 0u);
  ruv::Bytes expected = plain;
  // The saved bytes match plain with a tool stamp and fresh seal added, and nothing else changes.
  ruv::StampAndSealRecord(expected, ruv::kTypeGame);
  EXPECT_EQ(saved, expected);
  ruv::Bytes check = saved;
  EXPECT_EQ(ruv::CheckRecord(check).verdict, ruv::RecordVerdict::Ok);
}

TEST_F(EditorFormTest, StartUpOpensAnExistingFirstArgument) {
  const auto path = WriteRecord("start.ruv", MakeValidRecord(ruv::kTypeManga));
  // Only the first start-up argument is opened; the second is ignored.
  MakeForm({Q(path), QStringLiteral("ignored-second-argument")});
  EXPECT_TRUE(DocumentOpen());
  EXPECT_EQ(Form().Caption(), U("kelvane - start.ruv <Manga>"));
  EXPECT_TRUE(prompts_.boxes.empty());
}

// A missing first argument, a missing file or a folder all start with no document and no message
// box.
TEST_F(EditorFormTest, StartUpIgnoresMissingFilesAndFolders) {
  struct Case {
    const char* name;
    QStringList arguments;
  };
  const Case cases[] = {
      {"no argument", {}},
      {"missing file", {Q(dir_ / "missing.ruv")}},
      {"a folder", {Q(dir_.path())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeForm(c.arguments);
    EXPECT_FALSE(DocumentOpen());
    EXPECT_EQ(Form().Caption(), U("kelvane"));
    EXPECT_TRUE(prompts_.boxes.empty());
  }
}

TEST_F(EditorFormTest, GeneralErrorHandlerReportsAnUnreadableFile) {
  MakeForm();
  OpenThroughMenu(WriteRecord("good.ruv", MakeValidRecord(ruv::kTypeGame)));
  const auto missing = dir_ / "vanished.ruv";
  // This path was never written, so the read fails in the file system.
  OpenThroughMenu(missing);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  // The text names the path and the system's reason. The caption is "kelvane" rather than "Open",
  // which separates this handler from the record checks.
  EXPECT_EQ(prompts_.boxes[0].text, U("Can't read \"") + Q(missing) + U("\": No such file or directory"));
  EXPECT_EQ(prompts_.boxes[0].caption, U("kelvane"));
  EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Critical);
  EXPECT_FALSE(DocumentOpen());
  EXPECT_EQ(Form().Caption(), U("kelvane"));
  // The window goes on working.
  OpenThroughMenu(dir_ / "good.ruv");
  EXPECT_TRUE(DocumentOpen());
  // The good reopen adds no box, so the count stays at the one error.
  EXPECT_EQ(prompts_.boxes.size(), 1u);
}

TEST_F(EditorFormTest, RefusesAFileTooLargeToBeARecordBeforeReadingIt) {
  MakeForm();
  const auto huge = dir_ / "disk.ruv";
  testing_support::WriteFileBytes(huge, MakeValidRecord(ruv::kTypeGame));
  // 16 << 20 is 16777216 bytes, and one byte more is refused on the file's size alone.
  std::filesystem::resize_file(huge, (16u << 20) + 1);  // sparse: nothing is written
  OpenThroughMenu(huge);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, U("Can't read \"") + Q(huge) + U("\": too large for a record file"));
  EXPECT_FALSE(DocumentOpen());
  // 16 MiB itself still opens: the extra bytes ride along.
  std::filesystem::resize_file(huge, 16u << 20);
  OpenThroughMenu(huge);
  EXPECT_TRUE(DocumentOpen());
}

TEST_F(EditorFormTest, OpenDialogAsksForRecordFiles) {
  MakeForm();
  // A nullopt answer stands for a cancelled dialog, so nothing opens.
  prompts_.openNames.push_back(std::nullopt);
  Find<QAction>("KeyOpen")->trigger();
  ASSERT_EQ(prompts_.openDialogs.size(), 1u);
  EXPECT_EQ(prompts_.openDialogs[0].title, U("Open"));
  EXPECT_EQ(prompts_.openDialogs[0].initialName, U("*.ruv"));
  EXPECT_EQ(prompts_.openDialogs[0].filter, U("Tinkerloom Files (*.ruv);;Saved records (*.sav);;All files (*)"));
  EXPECT_EQ(prompts_.openDialogs[0].defaultExtension, U("ruv"));
  EXPECT_FALSE(DocumentOpen());

  // A name typed without its extension finds the record file.
  WriteRecord("typed.ruv", MakeValidRecord(ruv::kTypeGame));
  // A name typed without an extension is given ".ruv", the dialog's default extension, and opens
  // typed.ruv.
  OpenThroughMenu(dir_ / "typed");
  EXPECT_TRUE(DocumentOpen());
  EXPECT_EQ(Form().FilePath(), Q(dir_ / "typed.ruv"));
}

}  // namespace
