// Save and Save As: the overwrite question, the sealed bytes, what a save
// preserves, and what a failed save leaves behind.
#include <algorithm>
#include <cstring>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "EditorTestSupport.h"
#include "ruv/RecordCheck.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::Q;
using editor_test::TypeText;
using editor_test::U;
using testing_support::MakeValidRecord;
using testing_support::ReadFileBytes;

// A record whose every byte the suite does not interpret is random, sealed
// so it opens; extra bytes follow the type's size.
ruv::Bytes NoisyRecord(int type, std::size_t extra, unsigned seed) {
  // MakeValidRecord supplies the sealed header of the requested type, with the length stretched by
  // extra so bytes follow the type's own size.
  ruv::Bytes image = MakeValidRecord(type, ruv::TypeSize(type) + extra);
  std::mt19937 random(seed);
  // Bytes before kOffsetHeaderSum + 8 keep what MakeValidRecord wrote. Every later byte, including
  // the extra tail, becomes noise from the seed, so the same seed always rebuilds the same record.
  for (std::size_t i = ruv::kOffsetHeaderSum + 8; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(random());
  // Type and lock are written again after the noise, so that wherever they lie they hold the
  // requested type and 0, the unlocked value.
  image[ruv::kOffsetType] = static_cast<std::uint8_t>(type);
  image[ruv::kOffsetLock] = 0;
  // Sealing comes last so the checksums cover the final bytes. A record sealed before the noise
  // would fail the open checks.
  ruv::SealRecord(image, type);
  return image;
}

// Offsets where two images differ.
std::vector<std::size_t> Differences(const ruv::Bytes& a, const ruv::Bytes& b) {
  // Only the common prefix is compared, so a length change is not reported here. Callers assert
  // equal sizes before using the result.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

// These are the only bytes a save without edits may change: the 8 bytes starting at
// kOffsetHeaderSum, which hold the two checksums, the 4-byte stamp, and the cleared area.
bool InSealedArea(std::size_t offset) {
  return (offset >= ruv::kOffsetHeaderSum && offset < ruv::kOffsetHeaderSum + 8) ||
         (offset >= ruv::kOffsetStamp && offset < ruv::kOffsetStamp + 4) ||
         (offset >= ruv::kOffsetCleared && offset < ruv::kOffsetCleared + ruv::kClearedSize);
}

// The record with its body stored as a literal stream, as packs keep them.
ruv::Bytes Compressed(const ruv::Bytes& plain) {
  // The header is copied verbatim; only the part after kHeaderSize is packed.
  const ruv::Bytes body(plain.begin() + ruv::kHeaderSize, plain.end());
  ruv::Bytes out(plain.begin(), plain.begin() + ruv::kHeaderSize);
  out = testing_support::Concat(std::move(out), testing_support::LiteralStream(body, 0x11));
  // The stored length is set after concatenation, so it counts the header plus the literal stream,
  // which is the whole file.
  ruv::WriteU32(out, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(out.size()));
  return out;
}

TEST_F(EditorFormTest, SaveWithoutEditsChangesOnlyStampClearedAreaAndChecksums) {
  struct Case {
    const char* name;
    int type;
    std::size_t extra;
  };
  // The three types are paired with tails of 0, 8 and 100 bytes, so the test also proves that
  // bytes past the type's size survive a save.
  const Case cases[] = {
      {"game", ruv::kTypeGame, 0},
      {"record with 8 extra bytes", ruv::kTypeRecord, 8},
      {"manga with 100 extra bytes", ruv::kTypeManga, 100},
  };
  MakeForm();
  // Each case gets its own seed, and so different noise, yet every run rebuilds the same records.
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ruv::Bytes original = NoisyRecord(c.type, c.extra, seed++);
    const auto path = WriteRecord("noisy.ruv", original);
    OpenThroughMenu(path);
    ASSERT_TRUE(DocumentOpen());
    // Saving a record the tool has not stamped asks whether to overwrite. Queuing Yes before Save
    // lets the write go ahead.
    prompts_.answers.push_back(QMessageBox::Yes);  // overwrite?
    Save();
    const ruv::Bytes saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), original.size());
    // Any changed byte outside the sealed ranges fails, and its offset is printed.
    for (const std::size_t at : Differences(original, saved)) EXPECT_TRUE(InSealedArea(at)) << "byte " << at;
    // After any save the stamp reads "rovi". This is what HasToolStamp and the no-question path of
    // later saves depend on.
    EXPECT_EQ(std::string(saved.begin() + ruv::kOffsetStamp, saved.begin() + ruv::kOffsetStamp + 4), "rovi");
    // The cleared area, which runs from kOffsetCleared up to the end of the header, must hold 16
    // zero bytes whatever noise it held before.
    EXPECT_EQ(ruv::Bytes(saved.begin() + ruv::kOffsetCleared, saved.begin() + ruv::kHeaderSize), ruv::Bytes(16, 0));
    // The tail past the type's size is compared on its own. For the game case both ranges are
    // empty, so this check passes trivially.
    EXPECT_EQ(ruv::Bytes(saved.end() - static_cast<std::ptrdiff_t>(c.extra), saved.end()),
              ruv::Bytes(original.end() - static_cast<std::ptrdiff_t>(c.extra), original.end()));
    ruv::Bytes check = saved;
    EXPECT_EQ(ruv::CheckRecord(check).verdict, ruv::RecordVerdict::Ok);
    // A successful save clears the modified flag.
    EXPECT_FALSE(Form().Doc().Modified());
  }
}

// The same over many generated records (seeded), some stored compressed.
TEST_F(EditorFormTest, GeneratedRecordsSavedWithoutEditsKeepEveryUnsealedByte) {
  // The seed is fixed, so a failing record reproduces. SCOPED_TRACE reports its index and type.
  std::mt19937 rng(1212);
  MakeForm();
  for (int i = 0; i < 24; ++i) {
    // The type cycles through 0, 1 and 2, which gives 8 records of each type.
    const int type = i % 3;
    SCOPED_TRACE(::testing::Message() << "record " << i << " type " << type);
    // About one record in three gets an extra tail of 0 to 63 bytes. The seed for its noise also
    // comes from rng.
    const ruv::Bytes plain = NoisyRecord(type, rng() % 3 == 0 ? rng() % 64 : 0, static_cast<unsigned>(rng()));
    // Records 3, 7, 11, 15, 19 and 23 are stored compressed: six of the 24.
    const bool compressed = i % 4 == 3;
    const auto in = WriteRecord("in.ruv", compressed ? Compressed(plain) : plain);
    ASSERT_TRUE(Form().OpenRecord(Q(in)));
    // Opening a compressed file must not, on its own, mark the document changed.
    ASSERT_FALSE(Form().Doc().Modified());
    const auto out = dir_ / "out.ruv";
    // The form's SaveRecord is called directly, not through the menu, and writes to a separate
    // file.
    ASSERT_TRUE(Form().SaveRecord(Q(out)));

    ruv::Bytes saved = testing_support::ReadFileBytes(out);
    // The comparison is against plain, not against the file that was opened. A compressed input
    // passes only if the save writes the body expanded back to the plain length.
    ASSERT_EQ(saved.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
      if (InSealedArea(k)) continue;
      ASSERT_EQ(saved[k], plain[k]) << "offset " << k;
    }
    EXPECT_EQ(ruv::CheckRecord(saved).verdict, ruv::RecordVerdict::Ok);
  }
}

// Edits in every field, on generated records: the result still opens.
TEST_F(EditorFormTest, GeneratedRecordsEditedInEveryFieldStillPassTheOpenChecks) {
  // A separate fixed seed makes the edited records reproducible too.
  std::mt19937 rng(77);
  MakeForm();
  // The alphabet mixes ASCII, hiragana, katakana, kanji, halfwidth katakana with a voiced mark,
  // the long-vowel sign and an accented Latin letter, so multibyte encodings and slot limits get
  // exercised.
  const QString alphabet = editor_test::U("aZ9 あア漢ｱｶﾞー!~é");
  auto randomText = [&] {
    QString s;
    // Each text has 0 to 29 characters, so the empty string also occurs.
    for (int n = static_cast<int>(rng() % 30); n > 0; --n) s += alphabet[static_cast<int>(rng() % alphabet.size())];
    return s;
  };
  for (int i = 0; i < 12; ++i) {
    const int type = i % 3;
    SCOPED_TRACE(::testing::Message() << "record " << i << " type " << type);
    const auto in = WriteRecord(
        "in.ruv", NoisyRecord(type, rng() % 3 == 0 ? rng() % 64 : 0, static_cast<unsigned>(rng())));
    ASSERT_TRUE(Form().OpenRecord(Q(in)));

    Find<QLineEdit>("EditTitle")->setText(randomText());
    Find<QPlainTextEdit>("MemoComment")->setPlainText(randomText());
    Find<QLineEdit>("EditAuthor")->setText(randomText());
    auto* brand = Find<QComboBox>("ComboBrand");
    // Half of the records pick one of the first five preset brands. The rest clear the selection
    // and type a free brand text.
    if (rng() % 2) {
      brand->setCurrentIndex(static_cast<int>(rng() % 5));
    } else {
      brand->setCurrentIndex(-1);
      brand->setEditText(randomText());
    }
    // Mission and time are edited only on Game records.
    if (type == ruv::kTypeGame) {
      Find<QLineEdit>("EditMission")->setText(randomText());
      Find<QComboBox>("ComboTime")->setCurrentIndex(static_cast<int>(rng() % 3));
    }
    // The edits must have marked the document changed before it is saved.
    ASSERT_TRUE(Form().Doc().Modified());
    const auto out = dir_ / "out.ruv";
    ASSERT_TRUE(Form().SaveRecord(Q(out)));
    ruv::Bytes saved = testing_support::ReadFileBytes(out);
    ASSERT_EQ(ruv::CheckRecord(saved).verdict, ruv::RecordVerdict::Ok);
    // Every text written ends inside its own slot (a preset brand leaves the
    // brand text as loaded).
    std::vector<ruv::TextSlot> written = {ruv::kSlotTitle, ruv::kSlotAuthor, ruv::kSlotComment};
    // A brand code of 0 is taken to mean the free-text brand. Only then is the brand text slot
    // among those written.
    if (saved[ruv::kOffsetBrandCode] == 0) written.push_back(ruv::kSlotBrandText);
    if (type == ruv::kTypeGame) written.push_back(ruv::kSlotMission);
    for (const ruv::TextSlot slot : written) {
      const auto* begin = saved.data() + slot.offset;
      // If a slot has no zero byte, std::find returns its end, and the expectation fails naming
      // the slot's offset.
      EXPECT_NE(std::find(begin, begin + slot.size, 0), begin + slot.size) << "slot at " << slot.offset;
    }
  }
}

TEST_F(EditorFormTest, SaveAsksOverwriteOnceForARecordWithoutStamp) {
  const ruv::Bytes original = MakeValidRecord(ruv::kTypeGame);
  const auto path = WriteRecord("game.ruv", original);
  MakeForm();
  OpenThroughMenu(path);
  // Typing into the author field marks the document changed, so there is something to save.
  TypeText(Find<QLineEdit>("EditAuthor"), QStringLiteral("me"));

  // Answering No must leave the file byte-for-byte as it was, the document still changed, and [*]
  // in the caption.
  prompts_.answers.push_back(QMessageBox::No);
  Save();
  // Exactly one question is asked, with Warning icon, Yes/No buttons and Yes as the default.
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, U("overwrite?"));
  EXPECT_EQ(prompts_.boxes[0].caption, U("Save"));
  EXPECT_EQ(prompts_.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(prompts_.boxes[0].defaultButton, QMessageBox::Yes);
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane - game.ruv <Game> [*]"));

  // The second Save asks again because the file is still unstamped. Yes writes it, so the count
  // reaches 2.
  prompts_.answers.push_back(QMessageBox::Yes);
  Save();
  EXPECT_EQ(prompts_.boxes.size(), 2u);
  const ruv::Bytes saved = ReadFileBytes(path);
  EXPECT_EQ(ruv::ReadText(saved, ruv::kSlotAuthor), "me");
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane - game.ruv <Game>"));

  TypeText(Find<QLineEdit>("EditAuthor"), QStringLiteral("!"));
  Save();  // stamped now: no question
  // The count stays at 2, and the author reads "me!" because typing continues after the saved
  // text.
  EXPECT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(ruv::ReadText(ReadFileBytes(path), ruv::kSlotAuthor), "me!");
}

TEST_F(EditorFormTest, SaveAsAddsSavToABareNameAndNeverAsks) {
  const auto path = WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame));
  MakeForm();
  OpenThroughMenu(path);
  QTest::keyClick(Find<QLineEdit>("EditTitle"), Qt::Key_End);  // append to the loaded title
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("2"));

  // An empty answer stands for a cancelled dialog: one dialog is recorded, nothing is written, and
  // the document stays changed.
  prompts_.saveNames.push_back(std::nullopt);
  Find<QAction>("KeySaveAs")->trigger();
  ASSERT_EQ(prompts_.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts_.saveDialogs[0].title, U("Save"));
  // The dialog starts from the document's current path.
  EXPECT_EQ(prompts_.saveDialogs[0].initialName, Q(path));
  EXPECT_EQ(prompts_.saveDialogs[0].filter, U("Tinkerloom Files (*.ruv)"));
  EXPECT_EQ(prompts_.saveDialogs[0].defaultExtension, U("sav"));
  EXPECT_TRUE(Form().Doc().Modified());

  // The bare name "copy" gets the default extension, so "copy.sav" is written and no file named
  // "copy" appears.
  prompts_.saveNames.push_back(Q(dir_ / "copy"));
  Find<QAction>("KeySaveAs")->trigger();
  EXPECT_TRUE(prompts_.boxes.empty());
  const auto written = dir_ / "copy.sav";
  ASSERT_TRUE(std::filesystem::exists(written));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "copy"));
  // The loaded title "fixture" plus the typed "2" gives "fixture2".
  EXPECT_EQ(ruv::ReadText(ReadFileBytes(written), ruv::kSlotTitle), "fixture2");
  // The document now belongs to the new file, and the caption shows that name.
  EXPECT_EQ(Form().FilePath(), Q(written));
  EXPECT_EQ(Form().Caption(), U("kelvane - copy.sav <Game>"));
  // The source file is untouched, and Save now goes to the new name.
  EXPECT_EQ(ReadFileBytes(path), MakeValidRecord(ruv::kTypeGame));
}

TEST_F(EditorFormTest, SaveAsReplacesAnExistingFileWithoutAsking) {
  const auto path = WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame));
  // A 5-byte file already sits at the Save As target.
  const auto other = WriteRecord("other.ruv", ruv::Bytes(5, 1));
  MakeForm();
  OpenThroughMenu(path);
  prompts_.saveNames.push_back(Q(other));
  Find<QAction>("KeySaveAs")->trigger();
  EXPECT_TRUE(prompts_.boxes.empty());
  // No question is asked, and the target ends up with a full Game record in place of the 5 bytes.
  EXPECT_EQ(ReadFileBytes(other).size(), ruv::TypeSize(ruv::kTypeGame));
}

TEST_F(EditorFormTest, SaveKeepsTheFilesPermissions) {
  const auto path = WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame));
  // Mode 0640 is set before opening; the same mode must remain after the save.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  MakeForm();
  OpenThroughMenu(path);
  prompts_.answers.push_back(QMessageBox::Yes);
  Save();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(ruv::HasToolStamp(ReadFileBytes(path)));
}

TEST_F(EditorFormTest, FailedSaveAsLeavesTheDocumentChanged) {
  const auto path = WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame));
  // A folder where the new file should go: the write can't replace it.
  const auto folder = dir_ / "folder.ruv";
  // A non-empty directory sits at the Save As target, so the write can't replace it.
  std::filesystem::create_directory(folder);
  testing_support::WriteFileBytes(folder / "inside.txt", ruv::Bytes{1, 2, 3});
  MakeForm();
  OpenThroughMenu(path);
  QTest::keyClick(Find<QLineEdit>("EditTitle"), Qt::Key_End);  // append to the loaded title
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("!"));

  prompts_.saveNames.push_back(Q(folder));
  Find<QAction>("KeySaveAs")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  // The error names the target path and the system reason, under the caption "kelvane".
  EXPECT_EQ(prompts_.boxes[0].text, U("Can't write \"") + Q(folder) + U("\": Filename refers to a directory"));
  EXPECT_EQ(prompts_.boxes[0].caption, U("kelvane"));
  EXPECT_EQ(prompts_.boxes[0].icon, QMessageBox::Critical);
  // The folder and the file inside it are left as they were.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(ReadFileBytes(folder / "inside.txt"), (ruv::Bytes{1, 2, 3}));
  // After the failure the document keeps its old path, its changed flag and its old file.
  EXPECT_EQ(Form().FilePath(), Q(path));
  EXPECT_TRUE(Form().Doc().Modified());
  EXPECT_EQ(Form().Caption(), U("kelvane - game.ruv <Game> [*]"));
  EXPECT_EQ(ReadFileBytes(path), MakeValidRecord(ruv::kTypeGame));
}

TEST_F(EditorFormTest, FailedSaveInAReadOnlyFolderKeepsTheOldFileWhole) {
  // Root can write into read-only folders, so the failure this test needs would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const auto folder = dir_ / "locked";
  std::filesystem::create_directory(folder);
  const ruv::Bytes original = MakeValidRecord(ruv::kTypeGame);
  const auto path = folder / "game.ruv";
  testing_support::WriteFileBytes(path, original);
  MakeForm();
  OpenThroughMenu(path);
  QTest::keyClick(Find<QLineEdit>("EditTitle"), Qt::Key_End);  // append to the loaded title
  TypeText(Find<QLineEdit>("EditTitle"), QStringLiteral("!"));
  // The folder is made read-only only after the open, so reading works but the save can't create
  // anything in it.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  prompts_.answers.push_back(QMessageBox::Yes);  // overwrite?
  Save();
  ::chmod(folder.c_str(), 0755);
  // Two boxes appear: the overwrite question, then the write error.
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_TRUE(prompts_.boxes[1].text.startsWith(U("Can't write \"") + Q(path) + U("\": ")));
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_TRUE(Form().Doc().Modified());
  // The folder still holds only game.ruv, so the failed save leaves no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(EditorFormTest, FileMenuShowsSaveOnlyWithADocument) {
  MakeForm();
  auto* file = Find<QMenu>("KeyFile");
  auto* save = Find<QAction>("KeySave");
  auto* saveAs = Find<QAction>("KeySaveAs");
  // Visibility is read while the menu is popped up; with no document, only Open shows.
  file->popup(QPoint(0, 0));
  EXPECT_FALSE(save->isVisible());
  EXPECT_FALSE(saveAs->isVisible());
  EXPECT_TRUE(Find<QAction>("KeyOpen")->isVisible());
  file->hide();
  // The handlers refuse without a document however they are reached.
  save->trigger();
  // Triggering the actions directly, bypassing the menu, must still show no box and no dialog.
  saveAs->trigger();
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_TRUE(prompts_.saveDialogs.empty());

  OpenThroughMenu(WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame)));
  file->popup(QPoint(0, 0));
  EXPECT_TRUE(save->isVisible());
  EXPECT_TRUE(saveAs->isVisible());
  file->hide();
}

}  // namespace
