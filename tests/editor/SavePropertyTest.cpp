// Properties of open and save over many generated records (seeded, so a
// failure reproduces): without edits a save changes only the stamp, the
// cleared area and the checksums (and expands a compressed body); with edits
// in every field the saved record still passes the open checks.
#include <algorithm>
#include <cstring>
#include <random>

#include "EditorTestSupport.h"
#include "ruv/RecordCheck.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::Q;

// A valid record of a random type whose other bytes are random: texts that
// are not UTF-8, unknown brand codes, object records of any shape, extra
// bytes past the type's size.
ruv::Bytes RandomRecord(std::mt19937& rng, int type) {
  const std::size_t extra = rng() % 3 == 0 ? rng() % 64 : 0;
  ruv::Bytes image(ruv::TypeSize(type) + extra);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng() % 4 ? rng() : 0);
  ruv::WriteU32(image, ruv::kOffsetMagic, ruv::kFormatMagic);
  ruv::WriteU32(image, ruv::kOffsetStoredLength, 0);
  std::memcpy(image.data() + ruv::kOffsetSignature, ruv::kSignature, sizeof ruv::kSignature);
  image[ruv::kOffsetType] = static_cast<std::uint8_t>(type);
  image[ruv::kOffsetLock] = 0;
  ruv::SealRecord(image, type);
  return image;
}

// The record with its body stored as a literal stream, as packs keep them.
ruv::Bytes Compressed(const ruv::Bytes& plain) {
  const ruv::Bytes body(plain.begin() + ruv::kHeaderSize, plain.end());
  ruv::Bytes out(plain.begin(), plain.begin() + ruv::kHeaderSize);
  out = testing_support::Concat(std::move(out), testing_support::LiteralStream(body, 0x11));
  ruv::WriteU32(out, ruv::kOffsetStoredLength, static_cast<std::uint32_t>(out.size()));
  return out;
}

bool InSealedArea(std::size_t offset) {
  return (offset >= ruv::kOffsetStoredLength && offset < ruv::kOffsetStoredLength + 4) ||
         (offset >= ruv::kOffsetHeaderSum && offset < ruv::kOffsetBodySum + 4) ||
         (offset >= ruv::kOffsetStamp && offset < ruv::kOffsetStamp + 4) ||
         (offset >= ruv::kOffsetCleared && offset < ruv::kOffsetCleared + ruv::kClearedSize);
}

TEST_F(EditorFormTest, SaveWithoutEditsChangesOnlyTheSealedBytes) {
  std::mt19937 rng(1212);
  MakeForm();
  for (int i = 0; i < 24; ++i) {
    const int type = i % 3;
    SCOPED_TRACE(::testing::Message() << "record " << i << " type " << type);
    const ruv::Bytes plain = RandomRecord(rng, type);
    const bool compressed = i % 4 == 3;
    const auto in = WriteRecord("in.ruv", compressed ? Compressed(plain) : plain);
    ASSERT_TRUE(Form().OpenRecord(Q(in)));
    ASSERT_FALSE(Form().Doc().Modified);
    const auto out = dir_ / "out.ruv";
    ASSERT_TRUE(Form().SaveRecord(Q(out)));

    ruv::Bytes saved = testing_support::ReadFileBytes(out);
    ASSERT_EQ(saved.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
      if (InSealedArea(k)) continue;
      ASSERT_EQ(saved[k], plain[k]) << "offset " << k;
    }
    EXPECT_EQ(ruv::CheckRecord(saved).verdict, ruv::RecordVerdict::Ok);
  }
}

TEST_F(EditorFormTest, EditedRecordsStillPassTheOpenChecks) {
  std::mt19937 rng(77);
  MakeForm();
  const QString alphabet = editor_test::U("aZ9 あア漢ｱｶﾞー!~é");
  auto randomText = [&] {
    QString s;
    for (int n = static_cast<int>(rng() % 30); n > 0; --n) s += alphabet[static_cast<int>(rng() % alphabet.size())];
    return s;
  };
  for (int i = 0; i < 12; ++i) {
    const int type = i % 3;
    SCOPED_TRACE(::testing::Message() << "record " << i << " type " << type);
    const auto in = WriteRecord("in.ruv", RandomRecord(rng, type));
    ASSERT_TRUE(Form().OpenRecord(Q(in)));

    Find<QLineEdit>("EditTitle")->setText(randomText());
    Find<QPlainTextEdit>("MemoComment")->setPlainText(randomText());
    Find<QLineEdit>("EditAuthor")->setText(randomText());
    auto* brand = Find<QComboBox>("ComboBrand");
    if (rng() % 2) {
      brand->setCurrentIndex(static_cast<int>(rng() % 5));
    } else {
      brand->setCurrentIndex(-1);
      brand->setEditText(randomText());
    }
    if (type == ruv::kTypeGame) {
      Find<QLineEdit>("EditMission")->setText(randomText());
      Find<QComboBox>("ComboTime")->setCurrentIndex(static_cast<int>(rng() % 3));
    }
    ASSERT_TRUE(Form().Doc().Modified);
    const auto out = dir_ / "out.ruv";
    ASSERT_TRUE(Form().SaveRecord(Q(out)));
    ruv::Bytes saved = testing_support::ReadFileBytes(out);
    ASSERT_EQ(ruv::CheckRecord(saved).verdict, ruv::RecordVerdict::Ok);
    // Every text ends inside its own slot.
    for (const ruv::TextSlot slot : {ruv::kSlotTitle, ruv::kSlotBrandText, ruv::kSlotAuthor, ruv::kSlotComment}) {
      const auto* begin = saved.data() + slot.offset;
      EXPECT_NE(std::find(begin, begin + slot.size, 0), begin + slot.size) << "slot at " << slot.offset;
    }
  }
}

}  // namespace
