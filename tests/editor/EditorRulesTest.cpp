/*
 * Table-driven checks of the editor's pure helpers: window caption text, verdict messages, brand
 * suffixes and preset names, default and lower-case file extensions, the about text, and
 * RunHandler, which runs a callable and turns an escaped exception into a critical message box.
 * Each table row runs under SCOPED_TRACE so a failure names its case. None of these tests builds a
 * window: RunHandler gets a null parent, and ScriptedPrompts records boxes instead of showing
 * them.
 */
#include "EditorRules.h"

#include <gtest/gtest.h>

#include "GeneralErrorHandler.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"

namespace {

// Decodes the literals as UTF-8 so the Japanese expectations compare as text.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(CaptionText, NamesFileAndTypeAndMarksChanges) {
  struct Case {
    const char* name;
    const char* path;
    int type;
    bool modified;
    const char* caption;
  };
  // Only the file name after the last slash appears, so dir/b.sav shows as b.sav. Types 0, 1 and 2
  // name Game, Record and Manga, and type 9 leaves the brackets empty. A modified flag appends [*]
  // even when there is no path.
  const Case cases[] = {
      {"no document", "", 0, false, "kelvane"},
      {"no document, modified", "", 0, true, "kelvane [*]"},
      {"manga", "/tmp/x/title.ruv", 2, false, "kelvane - title.ruv <Manga>"},
      {"manga edited", "/tmp/x/title.ruv", 2, true, "kelvane - title.ruv <Manga> [*]"},
      {"game", "a.ruv", 0, false, "kelvane - a.ruv <Game>"},
      {"record", "dir/b.sav", 1, true, "kelvane - b.sav <Record> [*]"},
      {"unknown type", "c.ruv", 9, false, "kelvane - c.ruv <>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::CaptionText(U(c.path), c.type, c.modified), U(c.caption));
  }
}

TEST(VerdictMessage, GivesEachRejectionItsText) {
  using V = ruv::RecordVerdict;
  // Ok is the one verdict with no message; each rejection listed below has its own fixed text.
  EXPECT_TRUE(kelvane::VerdictMessage(V::Ok).isEmpty());
  EXPECT_EQ(kelvane::VerdictMessage(V::NotRuvFile), U("Not RUV file"));
  EXPECT_EQ(kelvane::VerdictMessage(V::NotSupportedType), U("Not supported type"));
  EXPECT_EQ(kelvane::VerdictMessage(V::BrokenSmall), U("The file is broken (small)"));
  EXPECT_EQ(kelvane::VerdictMessage(V::CantDecompress), U("Can't decompresse the file"));
  EXPECT_EQ(kelvane::VerdictMessage(V::BrokenCrc), U("The file is broken (CRC)"));
  EXPECT_EQ(kelvane::VerdictMessage(V::Locked), U("The file is locked"));
}

TEST(BrandSuffix, FollowsItemAndType) {
  struct Case {
    const char* name;
    int type;
    int item;
    const char* suffix;
  };
  // With item -1 the suffix follows the type alone, and type 5 gets none. With a preset picked,
  // indices 1, 3 and 4 give an empty suffix, while 0 and 2 still follow the type: item 2 in type 1
  // gives the record suffix.
  const Case cases[] = {
      {"typed, game", 0, -1, "ソフト"},       {"typed, record", 1, -1, "レコード"},
      {"typed, manga", 2, -1, "しゅっぱん"},  {"typed, unknown type", 5, -1, ""},
      {"item 1, manga", 2, 0, "しゅっぱん"},  {"item 2 has its own ending", 0, 1, ""},
      {"item 3, record", 1, 2, "レコード"},   {"item 4 has its own ending", 1, 3, ""},
      {"item 5 has its own ending", 2, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::BrandSuffix(c.type, c.item), U(c.suffix));
  }
}

TEST(BrandItemText, ListsThePresetBrandsInCodeOrder) {
  EXPECT_EQ(kelvane::BrandItemText(0), U("ルミナード"));
  EXPECT_EQ(kelvane::BrandItemText(1), U("ミルテスタジオ"));
  EXPECT_EQ(kelvane::BrandItemText(2), U("ゴロンボー"));
  EXPECT_EQ(kelvane::BrandItemText(3), U("ぽかぽかソフト"));
  EXPECT_EQ(kelvane::BrandItemText(4), U("ルーメンソフト"));
  // Indices outside 0..4, on either side, give an empty name rather than failing.
  EXPECT_TRUE(kelvane::BrandItemText(5).isEmpty());
  EXPECT_TRUE(kelvane::BrandItemText(-1).isEmpty());
}

TEST(WithDefaultExtension, AddsTheExtensionOnlyToNamesWithoutOne) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // Only the last path component is checked for a dot, so /d.x/copy still gets .sav. An existing
  // extension of any kind is kept, and an empty name stays empty instead of becoming .sav.
  const Case cases[] = {
      {"bare name", "/d/copy", "/d/copy.sav"},
      {"has extension", "/d/copy.ruv", "/d/copy.ruv"},
      {"other extension kept", "/d/copy.txt", "/d/copy.txt"},
      {"dot in folder only", "/d.x/copy", "/d.x/copy.sav"},
      {"relative", "copy", "copy.sav"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::WithDefaultExtension(U(c.in), QStringLiteral("sav")), U(c.out));
  }
}

TEST(LowerExtension, TakesTheLastDotInLowerCase) {
  EXPECT_EQ(kelvane::LowerExtension(U("/d/GAME.RUV")), U(".ruv"));
  EXPECT_EQ(kelvane::LowerExtension(U("/d/a.b.Bmp")), U(".bmp"));
  // The result keeps the leading dot. A dot that appears only in a folder name gives an empty
  // string, and a trailing dot gives the dot alone.
  EXPECT_EQ(kelvane::LowerExtension(U("/d.ruv/name")), U(""));
  EXPECT_EQ(kelvane::LowerExtension(U("/d/name.")), U("."));
}

TEST(AboutText, NamesProgramVersionAndPurpose) {
  // KELVANE_VERSION is joined to the neighbouring literals by adjacent string concatenation, so
  // the expected text is fixed when the test is compiled.
  EXPECT_EQ(kelvane::AboutText(), U("kelvane version " KELVANE_VERSION "\nRecord editor for Tinkerloom items"));
}

// Prompts that only log message boxes.
TEST(RunHandler, ShowsAnEscapedErrorWithItsTextAndGoesOn) {
  testing_support::ScriptedPrompts prompts;
  int after = 0;
  // The increment after the throw cannot run, so after staying 0 shows the callable stopped at the
  // exception, and RunHandler reports it by returning false.
  EXPECT_FALSE(kelvane::RunHandler(nullptr, prompts, [&] {
    throw kelvane::EditorError(U("Can't read \"ファイル\": gone"));
    ++after;
  }));
  EXPECT_EQ(after, 0);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  // The box shows the error's text unchanged, quotes and Japanese included, under the program
  // caption with the critical icon.
  EXPECT_EQ(prompts.boxes[0].text, U("Can't read \"ファイル\": gone"));
  EXPECT_EQ(prompts.boxes[0].caption, U("kelvane"));
  EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);

  // The same prompts object is reused, so a box count still at one proves that a normal run
  // returns true and shows nothing.
  EXPECT_TRUE(kelvane::RunHandler(nullptr, prompts, [&] { ++after; }));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(prompts.boxes.size(), 1u);
}

TEST(RunHandler, ShowsOtherStandardExceptionsToo) {
  testing_support::ScriptedPrompts prompts;
  // A std::runtime_error that is not an EditorError is caught as well, and its message becomes the
  // box text.
  EXPECT_FALSE(kelvane::RunHandler(nullptr, prompts, [] { throw std::runtime_error("plain failure"); }));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, U("plain failure"));
}

}  // namespace
