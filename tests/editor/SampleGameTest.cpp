// The sample record that `make run` opens is a valid Game record with a
// picture, objects and Japanese texts.
#include <set>

#include <QTreeWidget>

#include "EditorTestSupport.h"
#include "ruv/RecordCheck.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::U;

TEST_F(EditorFormTest, SampleGameIsAValidGameRecord) {
  const auto path = dir_ / "sample.ruv";
  const auto run = testing_support::RunCommand(std::string(SAMPLE_GAME_TOOL) + " '" + path.string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  ruv::Bytes image = testing_support::ReadFileBytes(path);
  const ruv::RecordCheckResult check = ruv::CheckRecord(image);
  EXPECT_EQ(check.verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(check.type, ruv::kTypeGame);
  ASSERT_EQ(image.size(), ruv::TypeSize(ruv::kTypeGame));
  EXPECT_TRUE(ruv::HasToolStamp(image));
  EXPECT_EQ(image[ruv::kOffsetGameBackgroundBlank], 0);
  // The background uses palette entries 1..14 only, more than one of them.
  std::set<int> colours;
  for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i) {
    colours.insert(image[ruv::kOffsetGameBackground + i] & 0x0F);
    colours.insert(image[ruv::kOffsetGameBackground + i] >> 4);
  }
  EXPECT_GT(colours.size(), 4u);
  EXPECT_EQ(colours.count(0), 0u);
  EXPECT_EQ(colours.count(15), 0u);
  // The first object exists with a Japanese name and animations with frames.
  const std::size_t object = ruv::kOffsetGameObjects;
  EXPECT_EQ(image[object + 1], 1);
  EXPECT_LE(image[object], 3);
  EXPECT_EQ(ruv::ReadText(image, ruv::TextSlot{object + 2, 19}), "ねこ");
  EXPECT_GT(image[object + 0x15 + 1], 0);
  EXPECT_EQ(ruv::ReadText(image, ruv::TextSlot{object + 0x15 + 6, 22}), "あるく");

  MakeForm({editor_test::Q(path)});
  EXPECT_TRUE(DocumentOpen());
  EXPECT_EQ(Find<QLineEdit>("EditTitle")->text(), U("ほしあつめ"));
  EXPECT_EQ(Find<QLineEdit>("EditMission")->text(), U("ほしをあつめろ!"));
  EXPECT_EQ(Find<QComboBox>("ComboBrand")->currentText(), U("ねじまき"));
  EXPECT_EQ(Find<QLineEdit>("EditAuthor")->text(), U("みどり"));
  EXPECT_EQ(Form().Caption(), U("kelvane - sample.ruv <Game>"));
  // The Paint page: named objects in the tree, each with its icon once drawn.
  auto* tree = Find<QTreeWidget>("TreeViewObj");
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabPaintGame"));
  tree->grab();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  const char* names[] = {"ねこ", "ほし", "くるま", "き"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(root->child(i)->text(0), U(names[i]));
    EXPECT_GE(root->child(i)->data(0, kelvane::TForm1::kImageIndexRole).toInt(), 16 * i) << names[i];
  }
  EXPECT_EQ(root->child(4)->text(0), U("Obj5"));
}

}  // namespace
