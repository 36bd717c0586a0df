// The editing core without a window: the modified state, the rules, what
// each command's notice says it feeds, and a seeded property over random
// command sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GameFixtures.h"
#include "TestRecords.h"
#include "editing/EditingCore.h"
#include "ruv/GameLayout.h"

namespace {

using kelvane::ChangeNotice;
using kelvane::EditingCore;
using kelvane::EditRule;
using kelvane::PaintTarget;
using kelvane::PictureView;
using kelvane::TextField;
using kelvane::TreeLevel;
using kelvane::TreeNode;
using testing_support::MakeValidRecord;

// A Game whose object 0 (32 x 32) has two frames in animation 0, at cells 4
// and 8; object 1 is absent.
ruv::Bytes GameWithObject() {
  ruv::Bytes image = MakeValidRecord(ruv::kTypeGame);
  testing_support::SetObject(image, 0, 1, "cat");
  testing_support::SetAnimation(image, 0, 0, {4, 8}, "walk");
  // Sealing after the edits makes the checksums match the changed bytes. OpenCore expects an Ok
  // verdict on load, and a Game with one flipped header-sum bit is refused as broken.
  ruv::SealRecord(image, ruv::kTypeGame);
  return image;
}

// A core with bytes open as "a.ruv"; every notice is kept.
struct OpenCore {
  // Each OpenCore owns its own core, so cases never share history, selection or the modified mark.
  EditingCore core;
  // Holds every notice the core sent, oldest first.
  std::vector<ChangeNotice> notices;

  explicit OpenCore(ruv::Bytes bytes) {
    // The listener is attached before Load and MarkOpen, so it also keeps any notice those two
    // send.
    core.Listen([this](const ChangeNotice& notice) { notices.push_back(notice); });
    const ruv::RecordCheckResult check = core.Load(std::move(bytes));
    EXPECT_EQ(check.verdict, ruv::RecordVerdict::Ok);
    // MarkOpen takes the record type from the check result. The Modified tests treat the state
    // right after this call as the opened state that Undo can return to.
    core.MarkOpen("a.ruv", check.type);
  }
  // Reads back(), so call it only after at least one notice has arrived.
  const ChangeNotice& Last() const { return notices.back(); }
};

// Returns a width x height picture with every pixel set to the one index.
picture::IndexedPicture Filled(int width, int height, std::uint8_t index) { return {width, height, index}; }

// ---- Modified ------------------------------------------------------------------

TEST(EditingCoreModified, FollowsTheHistoryAndTheSaveQuestion) {
  // Modified compares the history position with the last opened or saved state, not the bytes
  // alone.
  OpenCore c(MakeValidRecord(ruv::kTypeManga));
  const kelvane::Document& doc = c.core.Doc();
  EXPECT_FALSE(doc.Modified());
  ASSERT_TRUE(c.core.SetText(TextField::Title, "new"));
  EXPECT_TRUE(doc.Modified());
  ASSERT_TRUE(c.core.Undo());
  EXPECT_FALSE(doc.Modified()) << "back at the opened state";
  ASSERT_TRUE(c.core.Redo());
  EXPECT_TRUE(doc.Modified());

  // Seal comes before MarkSaved, and MarkSaved also replaces FilePath. After this, the state
  // holding the new title counts as the saved one.
  c.core.Seal();
  c.core.MarkSaved("b.ruv");
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.FilePath, "b.ruv");
  // Undo now goes back to the opened title, which differs from the saved state, so the mark
  // returns.
  ASSERT_TRUE(c.core.Undo());
  EXPECT_TRUE(doc.Modified()) << "the saved state had the new title";
}

// A handler whose guard passed counts as a change even when no byte
// differs; the answer "No" drops the mark until the next change, and a
// cancelled open takes that answer back.
TEST(EditingCoreModified, KeepsTheUsersAnswersInOnePlace) {
  OpenCore c(MakeValidRecord(ruv::kTypeManga));
  const kelvane::Document& doc = c.core.Doc();
  ASSERT_TRUE(c.core.SetText(TextField::Title, "fixture"));  // the title it already holds
  EXPECT_TRUE(doc.Modified());
  EXPECT_FALSE(doc.History().CanUndo());

  // DiscardChanges is the "No" answer. It clears the mark and sends a notice whose cause is State
  // rather than Edit or Undo.
  c.core.DiscardChanges();
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(c.Last().cause, ChangeNotice::Cause::State);
  // KeepChanges puts back the mark that DiscardChanges dropped.
  c.core.KeepChanges();
  EXPECT_TRUE(doc.Modified());

  c.core.DiscardChanges();
  ASSERT_TRUE(c.core.SetText(TextField::Comment, "x"));
  EXPECT_TRUE(doc.Modified()) << "a change after No is a change again";

  // Notes change only when a byte does, so an unchanged note is no change.
  OpenCore record(MakeValidRecord(ruv::kTypeRecord));
  EXPECT_EQ(record.core.SetTempoCode(0), music::EditStatus::Ok);  // the code it holds
  EXPECT_FALSE(record.core.Doc().Modified());
}

// Calls Document::Change directly, with no EditingCore, to show that history follows the bytes
// written and not the handler's return value.
TEST(DocumentHistory, BytesAFailedChangeWroteAreStillUndone) {
  kelvane::Document doc;
  ASSERT_EQ(doc.Load(MakeValidRecord(ruv::kTypeGame)).verdict, ruv::RecordVerdict::Ok);
  doc.MarkOpen("doc.ruv", ruv::kTypeGame);
  const ruv::Bytes opened = doc.Image;
  std::vector<kelvane::ByteSpan> changed;
  EXPECT_FALSE(doc.Change("Half", 0, true, [](std::span<std::uint8_t> image) {
    // XOR with 0xFF flips all eight bits, so this byte always differs from the opened image.
    image[ruv::kOffsetGameBackground + 7] ^= 0xFF;
    return false;
  }, changed));
  EXPECT_EQ(doc.History().UndoCount(), 1u);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].offset, ruv::kOffsetGameBackground + 7);
  // The same vector is passed again. A handler that writes nothing leaves it empty and adds no
  // history entry, so the count stays at 1.
  EXPECT_FALSE(doc.Change("Nothing", 0, true, [](std::span<std::uint8_t>) { return false; }, changed));
  EXPECT_EQ(doc.History().UndoCount(), 1u);
  EXPECT_TRUE(changed.empty());
  // Undoing the failed change restores the image exactly as opened.
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Image, opened);
}

// ---- Rules -----------------------------------------------------------------------

TEST(EditingCoreRules, SayWhyAPictureMayNotChange) {
  ruv::Bytes locked = GameWithObject();
  // The lock flag is set on a copy, and this copy is not resealed.
  locked[ruv::kOffsetLock] = 1;
  struct Case {
    const char* name;
    std::function<ruv::Bytes()> record;
    PaintTarget target;
    EditRule expected;
  };
  // PaintTarget is built as kind, a frame address of object, animation and frame, then a panel
  // index.
  const PaintTarget background{PaintTarget::Kind::Background, {}, 0};
  const PaintTarget frame1{PaintTarget::Kind::Frame, {0, 0, 1}, 0};
  // Object 0's animation 0 has frames 0 and 1, so frame 2 is one past the count.
  const PaintTarget frame2{PaintTarget::Kind::Frame, {0, 0, 2}, 0};
  const PaintTarget panel{PaintTarget::Kind::Panel, {}, 2};
  const Case cases[] = {
      {"background of a Game", GameWithObject, background, EditRule::Ok},
      {"existing frame", GameWithObject, frame1, EditRule::Ok},
      {"frame past the count", GameWithObject, frame2, EditRule::NoSuchFrame},
      {"nothing", GameWithObject, PaintTarget{}, EditRule::NoSuchFrame},
      {"panel of a Game", GameWithObject, panel, EditRule::WrongType},
      {"panel of a Manga", [] { return MakeValidRecord(ruv::kTypeManga); }, panel, EditRule::Ok},
      {"background of a Record", [] { return MakeValidRecord(ruv::kTypeRecord); }, background, EditRule::WrongType},
  };
  // Each case opens its own record, so the rule is checked on a fresh document every time.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OpenCore c(k.record());
    EXPECT_EQ(c.core.MayChangePicture(k.target), k.expected);
  }

  // A locked record can't be opened, but an image that is locked refuses
  // every picture write all the same.
  EditingCore core;
  // The Load verdict is ignored here. Until MarkOpen runs, the rule reports NoDocument even though
  // bytes are loaded.
  core.Load(locked);
  EXPECT_EQ(core.MayChangePicture(background), EditRule::NoDocument);
  core.MarkOpen("locked.ruv", ruv::kTypeGame);
  // Once the document is marked open, the lock flag inside the image is what refuses the write.
  EXPECT_EQ(core.MayChangePicture(background), EditRule::Locked);
  EXPECT_EQ(core.StorePicture("Draw", background, Filled(192, 128, 3)), picture::PictureStatus::Locked);
  // The refused store leaves no history entry behind.
  EXPECT_FALSE(core.Doc().History().CanUndo());
}

TEST(EditingCoreRules, TargetsFollowTheViewAndTheSelection) {
  OpenCore c(GameWithObject());
  EXPECT_EQ(c.core.TargetOf({PictureView::Kind::Background}).kind, PaintTarget::Kind::Background);
  // In the Object view, the selection decides the target, so an empty selection gives None.
  EXPECT_EQ(c.core.TargetOf({PictureView::Kind::Object}).kind, PaintTarget::Kind::None) << "nothing selected";
  EXPECT_EQ(c.core.TargetOf({PictureView::Kind::Panel, 1}).kind, PaintTarget::Kind::None) << "a Game has no panels";

  struct Case {
    const char* name;
    TreeNode node;
    PaintTarget expected;
  };
  // An Object node resolves to frame 0 of its start animation, which is animation 0 here. A Frame
  // node past the count, or an absent object, gives the default target, whose kind is None.
  const Case cases[] = {
      {"root", {}, {}},
      {"object: first frame of its start animation", {TreeLevel::Object, 0, 0, 0}, {PaintTarget::Kind::Frame, {0, 0, 0}, 0}},
      {"second frame", {TreeLevel::Frame, 0, 0, 1}, {PaintTarget::Kind::Frame, {0, 0, 1}, 0}},
      {"frame past the count", {TreeLevel::Frame, 0, 0, 2}, {}},
      {"absent object", {TreeLevel::Object, 1, 0, 0}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Select replaces the selection each time, and TargetOf reads the current selection.
    c.core.Select(k.node);
    EXPECT_EQ(c.core.TargetOf({PictureView::Kind::Object}), k.expected);
  }
  // CurrentTarget combines the view set here with the selection made next. It gives the same
  // target that TargetOf returns for that view.
  c.core.SetPaintView({PictureView::Kind::Object});
  c.core.Select(TreeNode{TreeLevel::Frame, 0, 0, 1});
  EXPECT_EQ(c.core.CurrentTarget(), (PaintTarget{PaintTarget::Kind::Frame, {0, 0, 1}, 0}));

  OpenCore manga(MakeValidRecord(ruv::kTypeManga));
  // Panel 3 maps to a target and panel 4 does not. A Manga takes only the Panel view.
  EXPECT_EQ(manga.core.TargetOf({PictureView::Kind::Panel, 3}), (PaintTarget{PaintTarget::Kind::Panel, {}, 3}));
  EXPECT_EQ(manga.core.TargetOf({PictureView::Kind::Panel, 4}).kind, PaintTarget::Kind::None);
  EXPECT_EQ(manga.core.TargetOf({PictureView::Kind::Background}).kind, PaintTarget::Kind::None);
  EXPECT_EQ(manga.core.TargetOf({PictureView::Kind::Object}).kind, PaintTarget::Kind::None);

  OpenCore record(MakeValidRecord(ruv::kTypeRecord));
  // A Record holds no pictures, so every view maps to None.
  for (const PictureView view : {PictureView{PictureView::Kind::Background, 0}, PictureView{PictureView::Kind::Panel, 0}})
    EXPECT_EQ(record.core.TargetOf(view).kind, PaintTarget::Kind::None);
}

// ---- Commands and their notices ---------------------------------------------------------

TEST(EditingCoreCommands, EachNoticeNamesWhatItsBytesFeed) {
  struct Case {
    const char* name;
    std::function<ruv::Bytes()> record;
    std::function<void(EditingCore&)> command;
    std::string undoName;
    // Receives the notice's Feeds, the parts of the interface that the changed bytes drive.
    std::function<void(const kelvane::Feeds&)> check;
  };
  // The function itself is stored, so each case builds a fresh Game.
  const auto game = GameWithObject;
  const auto manga = [] { return MakeValidRecord(ruv::kTypeManga); };
  const auto record = [] { return MakeValidRecord(ruv::kTypeRecord); };
  const PaintTarget background{PaintTarget::Kind::Background, {}, 0};
  const PaintTarget frame1{PaintTarget::Kind::Frame, {0, 0, 1}, 0};
  const Case cases[] = {
      {"title", manga, [](EditingCore& c) { c.SetText(TextField::Title, "t"); }, "Title",
       [](const kelvane::Feeds& f) { EXPECT_EQ(f.fields, kelvane::kFieldBitTitle); EXPECT_EQ(f.panels, 0); }},
      {"mission", game, [](EditingCore& c) { c.SetText(TextField::Mission, "m"); }, "Mission",
       [](const kelvane::Feeds& f) { EXPECT_EQ(f.fields, kelvane::kFieldBitMission); EXPECT_FALSE(f.objects); }},
      {"brand item", manga, [](EditingCore& c) { c.SetBrandItem(2); }, "Brand",
       [](const kelvane::Feeds& f) { EXPECT_EQ(f.fields, kelvane::kFieldBitBrand); }},
      {"game length", game, [](EditingCore& c) { c.SetGameLength(2); }, "Game Length",
       [](const kelvane::Feeds& f) { EXPECT_EQ(f.fields, kelvane::kFieldBitGameLength); }},
      {"draw background", game,
       [=](EditingCore& c) { c.StorePicture("Draw", background, Filled(192, 128, 3)); }, "Draw Background",
       [](const kelvane::Feeds& f) { EXPECT_TRUE(f.background); EXPECT_TRUE(f.frames.empty()); EXPECT_EQ(f.fields, 0u); }},
      {"draw a frame: that frame only", game,
       [=](EditingCore& c) { c.StorePicture("Draw", frame1, Filled(32, 32, 5)); }, "Draw Frame",
       [](const kelvane::Feeds& f) {
         ASSERT_EQ(f.frames.size(), 1u);
         EXPECT_EQ(f.frames[0], (ruv::FrameAddress{0, 0, 1}));
         EXPECT_FALSE(f.background);
         EXPECT_FALSE(f.objects);
       }},
      {"clear panel 2", manga,
       [](EditingCore& c) {
         // The panel is filled first so that clearing it changes bytes. Only the clear's notice
         // and undo name are checked, because both are the newest.
         c.StorePicture("Draw", {PaintTarget::Kind::Panel, {}, 2}, Filled(192, 128, picture::kPanelBlack));
         c.ClearPicture({PaintTarget::Kind::Panel, {}, 2});
       },
       "Clear Panel", [](const kelvane::Feeds& f) { EXPECT_EQ(f.panels, 1u << 2); }},
      {"note", record, [](EditingCore& c) { c.PlaceNote(3, 40, 12); }, "Place Note",
       [](const kelvane::Feeds& f) { EXPECT_TRUE(f.music); EXPECT_EQ(f.fields, 0u); }},
      {"tempo", record, [](EditingCore& c) { c.SetTempoCode(4); }, "Tempo",
       [](const kelvane::Feeds& f) { EXPECT_TRUE(f.music); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OpenCore c(k.record());
    k.command(c.core);
    // The undo name joins the command name with the target kind, for example "Draw" and a
    // Background target give "Draw Background".
    EXPECT_EQ(c.core.Doc().History().UndoName(), k.undoName);
    ASSERT_EQ(c.Last().cause, ChangeNotice::Cause::Edit);
    EXPECT_FALSE(c.Last().spans.empty());
    k.check(c.Last().feeds);
    // Undo tells the same views again.
    ASSERT_TRUE(c.core.Undo());
    EXPECT_EQ(c.Last().cause, ChangeNotice::Cause::Undo);
    k.check(c.Last().feeds);
  }
}

TEST(EditingCoreCommands, RefusedCommandsChangeNothingAndSayWhy) {
  OpenCore game(GameWithObject());
  const ruv::Bytes opened = game.core.Doc().Image;
  // Each refusal returns its own status type; none of them may touch the image or the mark.
  EXPECT_EQ(game.core.PlaceNote(0, 0, 0), music::EditStatus::NotRecordType);
  // Clearing a frame is refused even though frame 0 exists.
  EXPECT_EQ(game.core.ClearPicture({PaintTarget::Kind::Frame, {0, 0, 0}, 0}), picture::PictureStatus::NoSuchPicture);
  // Frame 3 is past the two frames animation 0 holds.
  EXPECT_EQ(game.core.StorePicture("Draw", {PaintTarget::Kind::Frame, {0, 0, 3}, 0}, Filled(32, 32, 1)),
            picture::PictureStatus::NoSuchPicture);
  EXPECT_FALSE(game.core.SetGameLength(-1));
  // All four refusals together left the bytes exactly as opened.
  EXPECT_EQ(game.core.Doc().Image, opened);
  EXPECT_FALSE(game.core.Doc().Modified());

  OpenCore manga(MakeValidRecord(ruv::kTypeManga));
  // A Manga has no mission field and no game length, so both setters return false.
  EXPECT_FALSE(manga.core.SetText(TextField::Mission, "m")) << "only a Game has a mission";
  EXPECT_FALSE(manga.core.SetGameLength(1));
  EXPECT_FALSE(manga.core.Doc().Modified());

  // A core with nothing loaded refuses text edits, and its general rule is NoDocument.
  EditingCore closed;
  EXPECT_FALSE(closed.SetText(TextField::Title, "t"));
  EXPECT_EQ(closed.MayEdit(), EditRule::NoDocument);
}

// Whatever stores a background (a stroke, a paste, a palette-exact import)
// maps the teal, 0 and 15, to its nearest colour; frames keep it.
TEST(EditingCoreCommands, ABackgroundNeverReceivesTheTeal) {
  const PaintTarget background{PaintTarget::Kind::Background, {}, 0};
  picture::IndexedPicture teal = Filled(192, 128, 0);
  // Pixel 0 keeps index 0 and pixel 1 gets 15, the two teal indices. Pixel 2 gets 7, which is not
  // teal, as a control.
  teal.pixels[1] = 15;
  teal.pixels[2] = 7;
  kelvane::PictureSource exact;
  exact.indices = teal;
  // The same picture goes through both storing routes, a direct store and an import of exact
  // indices. Each route starts from a fresh Game.
  for (const auto& store : std::vector<std::function<picture::PictureStatus(EditingCore&)>>{
           [&](EditingCore& c) { return c.StorePicture("Draw", background, teal); },
           [&](EditingCore& c) { return c.ImportPicture("Paste", background, exact); }}) {
    OpenCore c(GameWithObject());
    ASSERT_EQ(store(c.core), picture::PictureStatus::Ok);
    picture::IndexedPicture stored;
    ASSERT_EQ(kelvane::ReadTargetPicture(c.core.Doc().Image, background, stored), picture::PictureStatus::Ok);
    // Both teal indices are stored as whatever BackgroundIndex maps them to, while index 7 comes
    // back unchanged.
    EXPECT_EQ(stored.Get(0, 0), picture::BackgroundIndex(0));
    EXPECT_EQ(stored.Get(1, 0), picture::BackgroundIndex(15));
    EXPECT_EQ(stored.Get(2, 0), 7);
  }
  OpenCore frame(GameWithObject());
  const PaintTarget frame0{PaintTarget::Kind::Frame, {0, 0, 0}, 0};
  // Every pixel of the frame is index 0. Reading it back gives kIndexTransparent, so teal is not
  // remapped on a frame.
  ASSERT_EQ(frame.core.StorePicture("Draw", frame0, Filled(32, 32, 0)), picture::PictureStatus::Ok);
  picture::IndexedPicture stored;
  ASSERT_EQ(kelvane::ReadTargetPicture(frame.core.Doc().Image, frame0, stored), picture::PictureStatus::Ok);
  EXPECT_EQ(stored.Get(5, 5), picture::kIndexTransparent) << "a frame keeps its transparent teal";
}

TEST(WhyNoFrame, SaysWhyANodeShowsNothingToDraw) {
  // This image is not resealed, because WhyNoFrame reads the bytes directly rather than a loaded
  // document.
  ruv::Bytes image = GameWithObject();  // "cat": "walk" with two frames
  // Object 2 is written with a trailing 0, and the cases expect it to be reported as not in the
  // game.
  testing_support::SetObject(image, 2, 3, "gone", 0);
  // The cases expect object 3, written with these arguments, to be reported as having no size the
  // game knows.
  testing_support::SetObject(image, 3, 5, "huge");
  testing_support::SetAnimation(image, 3, 0, {0});
  // Animation 1 of object 0 gets an empty frame list, named "idle".
  testing_support::SetAnimation(image, 0, 1, {}, "idle");
  struct Case {
    const char* name;
    TreeNode node;
    std::string why;
  } const cases[] = {
      {"a frame that exists", {TreeLevel::Frame, 0, 0, 1}, ""},
      {"an object shows its start frame", {TreeLevel::Object, 0, 0, 0}, ""},
      {"a frame past the count", {TreeLevel::Frame, 0, 0, 2}, "Koma3 is not used: walk has 2 frames"},
      {"an animation without frames", {TreeLevel::Animation, 0, 1, 0}, "Anime2 has no frames"},
      {"an absent object", {TreeLevel::Object, 2, 0, 0}, "Obj3 is not in this game"},
      {"a size the game doesn't know", {TreeLevel::Frame, 3, 0, 0}, "Obj4 has no size the game knows, so it can't be drawn"},
      {"the root", {}, "Pick an object, an animation or a frame in the tree"},
  };
  // The messages number things from 1: frame index 2 is Koma3, animation 1 is Anime2 and object 2
  // is Obj3. An empty string means there is something to draw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::WhyNoFrame(image, c.node), c.why);
  }
}

TEST(OnionTargets, NeighboursInTheAnimationsLoop) {
  ruv::Bytes image = GameWithObject();  // animation 0: two frames
  // Animation 1 has three frames and animation 2 has one, so the cases cover wrap-around, the
  // two-frame case and the single-frame case.
  testing_support::SetAnimation(image, 0, 1, {12, 16, 20}, "run");
  testing_support::SetAnimation(image, 0, 2, {24}, "sit");
  using kelvane::OnionFrames;
  // Builds a frame target on object 0.
  const auto frame = [](int animation, int f) { return PaintTarget{PaintTarget::Kind::Frame, {0, animation, f}, 0}; };
  struct Case {
    const char* name;
    PaintTarget target;
    OnionFrames which;
    std::vector<PaintTarget> expected;
  };
  const Case cases[] = {
      {"previous of the first: the last", frame(1, 0), OnionFrames::Previous, {frame(1, 2)}},
      {"next of the last: the first", frame(1, 2), OnionFrames::Next, {frame(1, 0)}},
      {"both", frame(1, 1), OnionFrames::Both, {frame(1, 0), frame(1, 2)}},
      {"two frames: the other one once", frame(0, 0), OnionFrames::Both, {frame(0, 1)}},
      {"one frame: none", frame(2, 0), OnionFrames::Both, {}},
      {"the background: none", {PaintTarget::Kind::Background, {}, 0}, OnionFrames::Both, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neighbours wrap around the animation's loop and are listed in frame order. When previous and
    // next are the same frame, it appears once, and a target's own frame never appears.
    EXPECT_EQ(kelvane::OnionTargets(image, c.target, c.which), c.expected);
  }
}

TEST(TargetColour, ThePenTakesOnlyColoursTheTargetHolds) {
  const PaintTarget background{PaintTarget::Kind::Background, {}, 0};
  const PaintTarget frame{PaintTarget::Kind::Frame, {0, 0, 0}, 0};
  const PaintTarget panel{PaintTarget::Kind::Panel, {}, 1};
  for (const PaintTarget& target : {background, frame, panel}) {
    // The swatches are the colours the target can hold; every colour TargetColour returns must be
    // one of them.
    const std::vector<std::uint8_t> swatches = kelvane::TargetSwatches(target);
    for (int index = 0; index < 16; ++index) {
      const std::uint8_t colour = kelvane::TargetColour(target, static_cast<std::uint8_t>(index));
      EXPECT_NE(std::find(swatches.begin(), swatches.end(), colour), swatches.end()) << index;
      // An index that is already a swatch of this target must pass through unchanged.
      if (std::find(swatches.begin(), swatches.end(), index) != swatches.end()) {
        EXPECT_EQ(colour, index);
      }
    }
  }
}

// A frame whose cells run past the last one is refused by name, and nothing
// it could have written stays.
TEST(EditingCoreCommands, AFrameThatDoesNotFitIsRefused) {
  ruv::Bytes image = GameWithObject();
  // Start cell 254 for frame 1 makes that frame's cells run past the last cell, as the test's
  // comment says.
  testing_support::SetStartCell(image, 0, 0, 1, 254);
  ruv::SealRecord(image, ruv::kTypeGame);
  OpenCore c(image);
  const PaintTarget frame1{PaintTarget::Kind::Frame, {0, 0, 1}, 0};
  EXPECT_EQ(c.core.StorePicture("Draw", frame1, Filled(32, 32, 2)), picture::PictureStatus::FrameDoesNotFit);
  // The image still equals the sealed input byte for byte, so nothing partly written survives the
  // refusal.
  EXPECT_EQ(c.core.Doc().Image, image);
  EXPECT_FALSE(c.core.Doc().Modified());
}

// ---- Property ------------------------------------------------------------------------

// Random sequences of every kind of command: undoing them all gives back
// the opened image, unmodified; redoing them all gives the edited image.
TEST(EditingCoreProperty, UndoAllAndRedoAllOverRandomCommands) {
  // The fixed seed makes every round the same on each run, so a failure names a round that can be
  // replayed.
  std::mt19937 random(20261213);
  int undone = 0;
  for (int round = 0; round < 60; ++round) {
    // The type is 0, 1 or 2, used directly as a record type. The Game is built with object 0 so
    // that frame targets exist.
    const int type = static_cast<int>(random() % 3);
    OpenCore c(type == ruv::kTypeGame ? GameWithObject() : MakeValidRecord(type));
    const ruv::Bytes opened = c.core.Doc().Image;
    // Each round runs between 1 and 25 steps.
    const int steps = 1 + static_cast<int>(random() % 25);
    for (int step = 0; step < steps; ++step) {
      const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
      switch (pick(9)) {
        // TextField values come from plain ints 0..3. Texts are 0 to 19 copies of one letter.
        // Fields that the type refuses change nothing, so they are harmless here.
        case 0: c.core.SetText(static_cast<TextField>(pick(4)), std::string(static_cast<std::size_t>(pick(20)), 'a' + pick(26))); break;
        case 1: c.core.SetBrandItem(pick(5)); break;
        case 2: c.core.SetBrandText(std::string(static_cast<std::size_t>(pick(12)), 'b')); break;
        case 3: c.core.SetGameLength(pick(3)); break;
        case 4: {
          const PaintTarget targets[] = {{PaintTarget::Kind::Background, {}, 0},
                                         {PaintTarget::Kind::Frame, {0, 0, pick(2)}, 0},
                                         {PaintTarget::Kind::Panel, {}, pick(4)}};
          const PaintTarget& target = targets[pick(3)];
          // Fills use indices 1..14, and panels get 0 or 1. One pixel among the first 100 is then
          // set to 0 or 1, so successive draws can differ.
          picture::IndexedPicture drawn = Filled(192, 128, static_cast<std::uint8_t>(1 + pick(14)));
          if (target.kind == PaintTarget::Kind::Panel) drawn = Filled(192, 128, static_cast<std::uint8_t>(pick(2)));
          drawn.pixels[static_cast<std::size_t>(pick(100))] = static_cast<std::uint8_t>(pick(2));
          c.core.StorePicture("Draw", target, drawn);
          break;
        }
        // Only Background and Panel targets are cleared, the kinds ClearPicture is shown to
        // accept.
        case 5: c.core.ClearPicture({pick(2) ? PaintTarget::Kind::Background : PaintTarget::Kind::Panel, {}, pick(4)}); break;
        case 6: c.core.PlaceNote(pick(8), pick(768), pick(25)); break;
        case 7: c.core.RemoveNote(pick(8), pick(768)); break;
        // Tempo codes 0..18 or bar counts 1..24.
        case 8: pick(2) ? c.core.SetTempoCode(pick(19)) : c.core.SetBarCount(1 + pick(24)); break;
      }
      // CloseMerge follows about one step in four, so histories are built both with and without
      // it.
      if (pick(4) == 0) c.core.CloseMerge();
    }
    const ruv::Bytes edited = c.core.Doc().Image;
    while (c.core.Undo()) ++undone;
    EXPECT_EQ(c.core.Doc().Image, opened) << "round " << round;
    // Undoing everything also clears the modified mark, because the opened state is the saved one.
    EXPECT_FALSE(c.core.Doc().Modified()) << "round " << round;
    while (c.core.Redo()) {
    }
    // Redoing every step rebuilds the edited image byte for byte.
    EXPECT_EQ(c.core.Doc().Image, edited) << "round " << round;
  }
  // The generator reaches both outcomes: steps that change the record and
  // rounds where something was undone.
  EXPECT_GT(undone, 100);
}

}  // namespace
