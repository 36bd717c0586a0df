// The Music page of a Record through the real window: the piano roll shows
// the notes, a click places or removes the current track's note as one
// undoable edit, tempo and bar count are fields, File > Export Music writes
// the formats, and Play without an audio output says so.
#include <cstring>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include "MusicPage.h"
#include "PianoRoll.h"
#include "EditorTestSupport.h"
#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/SongEdit.h"

namespace {

using editor_test::EditorFormTest;
using editor_test::Q;
using editor_test::U;
using kelvane::RollCell;
using testing_support::MakeValidRecord;
using testing_support::ReadFileBytes;

// A Record as tonarcs writes it for a score.
ruv::Bytes CompiledRecord(const char* score) {
  mml::MmlReader reader(score);
  auto compiled = std::make_unique<mml::Score>();
  EXPECT_EQ(mml::ReadScore(reader, *compiled), mml::MmlStatus::Ok);
  return mml::BuildMusicRecord(*compiled, "song.mml");
}

class MusicPageTest : public EditorFormTest {
 protected:
  void OpenSong(const char* score = "t120 c4 d4 e4 f4;g1") {
    MakeForm();
    path_ = WriteRecord("song.ruv", CompiledRecord(score));
    OpenThroughMenu(path_);
    ASSERT_TRUE(DocumentOpen());
    page_ = Form().findChild<kelvane::MusicPage*>("MusicPage");
    ASSERT_NE(page_, nullptr);
  }

  // A left click on the roll's cell (unit, pitch), as the mouse gives it.
  void Click(int unit, int pitch) {
    kelvane::PianoRoll* roll = page_->Roll();
    const kelvane::RollGeometry& g = roll->Geometry();
    QTest::mouseClick(roll, Qt::LeftButton, Qt::NoModifier,
                      QPoint(g.UnitX(unit) + g.unitWidth / 2, g.PitchY(pitch) + g.rowHeight / 2));
  }

  std::uint8_t Unit(int track, int unit) { return Image()[ruv::UnitOffset(track, unit)]; }

  std::filesystem::path path_;
  kelvane::MusicPage* page_ = nullptr;
};

TEST(PianoRollRules, CellsAndClicks) {
  const kelvane::RollGeometry g;
  EXPECT_EQ(kelvane::CellAt(g, g.UnitX(0), g.PitchY(24)), (RollCell{0, 24}));
  EXPECT_EQ(kelvane::CellAt(g, g.UnitX(767) + g.unitWidth - 1, g.PitchY(0) + g.rowHeight - 1), (RollCell{767, 0}));
  EXPECT_FALSE(kelvane::CellAt(g, g.UnitX(768), g.PitchY(0)));
  EXPECT_FALSE(kelvane::CellAt(g, g.UnitX(5), g.RollTop() - 1));
  EXPECT_FALSE(kelvane::CellAt(g, g.UnitX(5), g.PitchY(-1)));

  music::Song song;
  song.barCount = 2;
  song.tracks[1] = {{4, 8, 10}, {12, 52, 200}};  // a note, then a value without a pitch row
  using Action = kelvane::RollClick::Action;
  struct Case {
    const char* name;
    int track;
    RollCell cell;
    kelvane::RollClick click;
  } const cases[] = {
      {"start of the note", 1, {4, 10}, {Action::Remove, 4, 0}},
      {"inside the note", 1, {9, 10}, {Action::Remove, 4, 0}},
      {"start of the note, another pitch: the note moves there", 1, {4, 2}, {Action::Change, 4, 2}},
      {"inside, another pitch", 1, {9, 3}, {Action::Place, 9, 3}},
      {"start of a value without a pitch row", 1, {12, 10}, {Action::Remove, 12, 0}},
      {"another track", 0, {4, 10}, {Action::Place, 4, 10}},
      {"empty", 1, {0, 7}, {Action::Place, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kelvane::ClickOn(song, c.track, c.cell), c.click);
  }
}

// Several shown tracks in one cell share it, a band each, track 1 on top.
TEST(PianoRollRules, TracksInOneCellShareIt) {
  music::Song song;
  song.barCount = 1;
  song.tracks[0] = {{0, 8, 12}};
  song.tracks[2] = {{4, 8, 12}};
  song.tracks[5] = {{6, 0, 12}};  // past the last bar: still takes its first unit
  const kelvane::RollOccupancy all(song, {true, true, true, true, true, true, true, true});
  EXPECT_EQ(all.TracksAt(0, 12), 0b1);
  EXPECT_EQ(all.TracksAt(5, 12), 0b101);
  EXPECT_EQ(all.TracksAt(6, 12), 0b100101);
  EXPECT_EQ(all.TracksAt(8, 12), 0b100);
  EXPECT_EQ(all.TracksAt(6, 11), 0);
  EXPECT_EQ(all.TracksAt(-1, 12), 0);
  const kelvane::RollOccupancy hidden(song, {true, true, false, true, true, true, true, true});
  EXPECT_EQ(hidden.TracksAt(5, 12), 0b1) << "a hidden track takes no band";

  struct Case {
    std::uint8_t tracks;
    int track;
    kelvane::CellBand band;
  } const cases[] = {
      {0b1, 0, {0, 1}}, {0b101, 0, {0, 2}}, {0b101, 2, {1, 2}}, {0b100101, 5, {2, 3}}, {0b100, 0, {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(kelvane::BandOf(c.tracks, c.track), c.band) << int(c.tracks) << " " << c.track;
}

TEST_F(MusicPageTest, OnlyRecordsHaveTheMusicPage) {
  OpenSong();
  auto* pages = Find<QTabWidget>("PageControl1");
  EXPECT_TRUE(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabMusicRoll"))));
  EXPECT_EQ(pages->tabText(pages->indexOf(Find<QWidget>("TabMusicRoll"))), U("Music"));
  EXPECT_EQ(page_->Song().tracks[0].size(), 4u);
  EXPECT_EQ(Find<QSpinBox>("SpinTempo")->value(), 120);
  EXPECT_EQ(Find<QSpinBox>("SpinBars")->value(), 1);

  prompts_.openNames.push_back(Q(WriteRecord("game.ruv", MakeValidRecord(ruv::kTypeGame))));
  Find<QAction>("KeyOpen")->trigger();
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Find<QWidget>("TabMusicRoll"))));
  Find<QMenu>("KeyFile")->popup(QPoint());
  EXPECT_FALSE(Find<QAction>("KeyExportMusic")->isVisible());
  Find<QMenu>("KeyFile")->hide();
}

TEST_F(MusicPageTest, ClicksPlaceAndRemoveNotesAsUndoableEdits) {
  OpenSong();
  const ruv::Bytes opened = Image();
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  Find<QComboBox>("ComboTrack")->setCurrentIndex(2);
  Click(20, 12);
  EXPECT_EQ(Unit(2, 20), 12);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Place Note"));
  EXPECT_TRUE(Form().Doc().Modified());
  ASSERT_EQ(page_->Song().tracks[2].size(), 1u);

  // A click inside the sounding note removes it.
  Click(25, 12);
  EXPECT_EQ(Unit(2, 20), 0xFF);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Remove Note"));
  EXPECT_EQ(Image(), opened);

  // Track 1's first note, then a note after the last bar, which raises the
  // bar count so that it sounds.
  Find<QComboBox>("ComboTrack")->setCurrentIndex(0);
  Click(0, 5);
  EXPECT_EQ(Unit(0, 0), 0xFF);
  Click(40, 7);
  EXPECT_EQ(Unit(0, 40), 7);
  EXPECT_EQ(Image()[ruv::kOffsetBarCount], 2);
  EXPECT_EQ(Find<QSpinBox>("SpinBars")->value(), 2);

  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image()[ruv::kOffsetBarCount], 1);
  EXPECT_EQ(Find<QSpinBox>("SpinBars")->value(), 1);
  Find<QAction>("KeyUndo")->trigger();
  Find<QAction>("KeyUndo")->trigger();
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), opened);
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(page_->Song().tracks[0].size(), 4u);
}

// A click on another pitch where the track's note starts moves that note;
// it never removes a note the user did not click.
TEST_F(MusicPageTest, AClickAtANotesStartOnAnotherPitchMovesIt) {
  OpenSong();
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  constexpr int kE4 = 9;
  constexpr int kA3 = 2;
  ASSERT_EQ(Unit(0, 8), kE4);  // Track 1 holds an E4 from sixteenth 8
  const ruv::Bytes before = Image();
  Click(8, kA3);
  EXPECT_EQ(Unit(0, 8), kA3);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Change Note"));
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), before) << "one step";
}

TEST_F(MusicPageTest, AHiddenTrackIsNotEditedAndThePageSaysWhy) {
  OpenSong();
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  const ruv::Bytes opened = Image();
  Find<QCheckBox>("CheckTrack1")->setChecked(false);
  Click(0, 5);   // the hidden C4 at the start
  Click(30, 9);  // an empty cell
  EXPECT_EQ(Image(), opened);
  EXPECT_FALSE(Form().Doc().Modified());
  EXPECT_EQ(Find<QLabel>("LabelRollStatus")->text(), U("Track 1 is hidden: tick its Show box to edit its notes"));
  EXPECT_TRUE(Find<QLabel>("LabelRollStatus")->isVisible());
  Find<QCheckBox>("CheckTrack1")->setChecked(true);
  EXPECT_TRUE(Find<QLabel>("LabelRollStatus")->text().isEmpty());
  Click(30, 9);
  EXPECT_EQ(Unit(0, 30), 9);
}

// Two tracks' notes in one cell are both seen: each fills its own band.
TEST_F(MusicPageTest, NotesOfTwoTracksInOneCellAreBothDrawn) {
  OpenSong("t120 c4 d4 e4 f4;c4");
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  kelvane::PianoRoll* roll = page_->Roll();
  const kelvane::RollGeometry& g = roll->Geometry();
  const QImage shown = roll->grab().toImage();
  const int x = g.UnitX(1) + g.unitWidth / 2;  // inside C4 of both tracks
  const int top = g.PitchY(5) + 2;
  const int bottom = g.PitchY(5) + g.rowHeight - 2;
  EXPECT_EQ(QColor(shown.pixel(x, top)), kelvane::TrackColour(0));
  EXPECT_EQ(QColor(shown.pixel(x, bottom)), kelvane::TrackColour(1));
}

// A typed tempo between two steps becomes the nearest step, and the field
// shows what the record holds; Ctrl+Z in the field undoes the record.
TEST_F(MusicPageTest, TypedTempoShowsWhatTheRecordHolds) {
  OpenSong();
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  auto* tempo = Find<QSpinBox>("SpinTempo");
  QLineEdit* text = tempo->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  struct Case {
    const char* typed;
    int shown;
    int code;
  } const cases[] = {{"151", 150, 9}, {"157", 160, 10}, {"155", 160, 10}, {"240", 240, 18}, {"130", 130, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tempo->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QString::fromLatin1(c.typed));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(tempo->value(), c.shown);
    EXPECT_EQ(tempo->text(), QString::number(c.shown));
    EXPECT_EQ(Image()[ruv::kOffsetTempoCode], c.code);
  }
  // Ctrl+Z while the field has the focus: the record's last step goes.
  tempo->setFocus();
  QTest::keyClick(tempo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Image()[ruv::kOffsetTempoCode], 18);
  EXPECT_EQ(tempo->value(), 240);
}

// File > Import Music: a MIDI file's music replaces the Record's as one
// step; what it can't keep is listed; a file that is no music changes nothing.
TEST_F(MusicPageTest, ImportMusicReplacesTheMusicAsOneStep) {
  OpenSong("t120 c4 d4 e4 f4");
  const ruv::Bytes opened = Image();
  // Two notes on channel 3 and a drum: 96 ticks a quarter.
  const ruv::Bytes midi{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                        'M', 'T', 'r', 'k', 0, 0, 0, 24,
                        0, 0x92, 67, 100, 48, 0x82, 67, 0, 0, 0x92, 72, 100, 48, 0x82, 72, 0,
                        0, 0x99, 36, 100, 0, 0xFF, 0x2F, 0};
  const auto path = WriteRecord("tune.mid", midi);
  prompts_.openNames.push_back(Q(path));
  Find<QAction>("KeyImportMusic")->trigger();
  EXPECT_EQ(Unit(0, 0), 12);  // G4 -> pitch 12
  EXPECT_EQ(Unit(0, 2), 17);  // C5 -> pitch 17
  EXPECT_EQ(Unit(0, 4), 0xFF);
  EXPECT_EQ(page_->Song().tracks[0].size(), 2u) << "the page shows the new music";
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Import Music"));
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, U("Imported, but:\n- the drums (channel 10) are left out"));
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), opened);

  const auto junk = WriteRecord("junk.mid", ruv::Bytes{'n', 'o'});
  prompts_.openNames.push_back(Q(junk));
  Find<QAction>("KeyImportMusic")->trigger();
  EXPECT_EQ(Image(), opened);
  ASSERT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_EQ(prompts_.boxes[1].text,
            U("Can't import \"") + Q(junk) + U("\": not a Standard MIDI file (or one cut short)"));
  EXPECT_EQ(prompts_.boxes[1].caption, U("Import Music"));
}

// Drag over the bar numbers to select, then edit the selection by key;
// each edit is one undoable step and a refused one says why.
TEST_F(MusicPageTest, SelectionEditsByKey) {
  OpenSong("t120 c4 d4 e4 f4 c4 d4 e4 f4;g1");
  Find<QTabWidget>("PageControl1")->setCurrentWidget(Find<QWidget>("TabMusicRoll"));
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  kelvane::PianoRoll* roll = page_->Roll();
  const kelvane::RollGeometry& g = roll->Geometry();
  const ruv::Bytes opened = Image();
  // Units 0 to 15 of every shown track: drag from unit 0 to unit 15.
  QTest::mousePress(roll, Qt::LeftButton, Qt::NoModifier, QPoint(g.UnitX(0) + 1, 3));
  QTest::mouseMove(roll, QPoint(g.UnitX(15) + 1, 3));
  QTest::mouseRelease(roll, Qt::LeftButton, Qt::NoModifier, QPoint(g.UnitX(15) + 1, 3));
  EXPECT_EQ(page_->SelectedUnits(), (music::UnitRange{0, 16, 0xFF}));
  // Shift extends it to unit 31.
  QTest::mouseClick(roll, Qt::LeftButton, Qt::ShiftModifier, QPoint(g.UnitX(31) + 1, 3));
  EXPECT_EQ(page_->SelectedUnits(), (music::UnitRange{0, 32, 0xFF}));

  roll->setFocus();
  QTest::keyClick(roll, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Unit(0, 0), 6);   // C4 -> C#4
  EXPECT_EQ(Unit(0, 16), 6);  // the second c4, inside the selection
  EXPECT_EQ(Unit(1, 0), 13);  // track 2's G4 too
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Transpose"));
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), opened);

  // Two octaves up would leave G3..G5: refused, with a word.
  QTest::keyClick(roll, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(roll, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Find<QLabel>("LabelRollStatus")->text(), U("Can't transpose: a note would leave G3..G5"));
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), opened);

  // Cut the first half bar, paste it at unit 32.
  QTest::mousePress(roll, Qt::LeftButton, Qt::NoModifier, QPoint(g.UnitX(0) + 1, 3));
  QTest::mouseMove(roll, QPoint(g.UnitX(7) + 1, 3));
  QTest::mouseRelease(roll, Qt::LeftButton, Qt::NoModifier, QPoint(g.UnitX(7) + 1, 3));
  QTest::keyClick(roll, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Unit(0, 0), 0xFF);
  QTest::mouseClick(roll, Qt::LeftButton, Qt::NoModifier, QPoint(g.UnitX(32) + 1, 3));  // the cursor to unit 32
  QTest::keyClick(roll, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Unit(0, 32), 5);
  EXPECT_EQ(Unit(0, 36), 7);
  EXPECT_EQ(Image()[ruv::kOffsetBarCount], 2) << "the bar count holds it";
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Paste"));
  Find<QAction>("KeyUndo")->trigger();
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(Image(), opened);
}

TEST_F(MusicPageTest, TempoAndBarCountAreFields) {
  OpenSong();
  auto* tempo = Find<QSpinBox>("SpinTempo");
  auto* bars = Find<QSpinBox>("SpinBars");
  EXPECT_EQ(tempo->minimum(), 60);
  EXPECT_EQ(tempo->maximum(), 240);
  EXPECT_EQ(tempo->singleStep(), 10);
  EXPECT_EQ(bars->maximum(), 24);
  tempo->stepUp();
  EXPECT_EQ(Image()[ruv::kOffsetTempoCode], 7);  // 130
  bars->setValue(12);
  EXPECT_EQ(Image()[ruv::kOffsetBarCount], 12);
  EXPECT_EQ(Find<QAction>("KeyUndo")->text(), U("&Undo Bar Count"));
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(bars->value(), 1);
  Find<QAction>("KeyUndo")->trigger();
  EXPECT_EQ(tempo->value(), 120);
  EXPECT_FALSE(Form().Doc().Modified());

  // The record saved after edits still passes the open checks.
  bars->setValue(3);
  Find<QAction>("KeySave")->trigger();
  ruv::Bytes saved = ReadFileBytes(path_);
  EXPECT_EQ(ruv::CheckRecord(saved).verdict, ruv::RecordVerdict::Ok);
  EXPECT_EQ(saved[ruv::kOffsetBarCount], 3);
}

TEST_F(MusicPageTest, ExportWritesTheChosenFormat) {
  OpenSong();
  struct Case {
    const char* name;
    const char* file;
    const char* magic;
  } const cases[] = {{"MIDI", "out.mid", "MThd"}, {"WAV", "out.wav", "RIFF"}, {"MML", "out.mml", "/*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts_.saveNames.push_back(Q(dir_ / c.file));
    Find<QAction>("KeyExportMusic")->trigger();
    const ruv::Bytes written = ReadFileBytes(dir_ / c.file);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(std::strlen(c.magic))), c.magic);
  }
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(prompts_.saveDialogs.back().title, U("Export"));
  EXPECT_FALSE(Form().Doc().Modified());

  // WAV mono unless the stereo entry is picked (channels: bytes 22, 23).
  const auto channels = [this](const char* file) {
    const ruv::Bytes wav = ReadFileBytes(dir_ / file);
    return wav.size() > 23 ? wav[22] | wav[23] << 8 : -1;
  };
  EXPECT_EQ(channels("out.wav"), 1);
  prompts_.saveNames.push_back(Q(dir_ / "stereo.wav"));
  prompts_.chosenFilters.push_back(U("WAV audio, stereo (*.wav)"));
  Find<QAction>("KeyExportMusic")->trigger();
  EXPECT_EQ(channels("stereo.wav"), 2);
  EXPECT_EQ(prompts_.saveDialogs.back().filter,
            U("WAV audio (*.wav);;WAV audio, stereo (*.wav);;Standard MIDI file (*.mid);;MML score (*.mml)"));

  // Notes in track 5 can't be written as MML: the export says so.
  Find<QComboBox>("ComboTrack")->setCurrentIndex(4);
  Click(3, 3);
  prompts_.saveNames.push_back(Q(dir_ / "upper.mml"));
  Find<QAction>("KeyExportMusic")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].caption, U("Export"));
  EXPECT_TRUE(prompts_.boxes[0].text.startsWith(U("Exported, but:")));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "upper.mml"));
}

TEST_F(MusicPageTest, ExportThatCantBeWrittenSaysWhyAndChangesNothing) {
  OpenSong();
  const auto target = dir_ / "no-such-folder" / "out.mid";
  prompts_.saveNames.push_back(Q(target));
  Find<QAction>("KeyExportMusic")->trigger();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_TRUE(prompts_.boxes[0].text.startsWith(U("Can't write \"") + Q(target) + U("\": ")));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(Form().Doc().Modified());
}

TEST_F(MusicPageTest, PlayWithoutAnAudioOutputSaysSo) {
  if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "this machine has an audio output";
  OpenSong();
  Find<QPushButton>("ButtonPlay")->click();
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].caption, U("Play"));
  EXPECT_EQ(prompts_.boxes[0].text, U("There is no audio output on this computer, so the music can't be played."));
  EXPECT_FALSE(page_->IsPlaying());
  EXPECT_EQ(Find<QPushButton>("ButtonPlay")->text(), U("Play"));
}

}  // namespace
