// Editor work a user waits for, measured in the process on the offscreen
// platform: start-up, opening a full Game record, building every frame icon,
// importing a background bitmap, saving.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "BenchSuite.h"
#include "GameFixtures.h"
#include "SilentPrompts.h"
#include "TempFolder.h"
#include "DrawWindow.h"
#include "Form1.h"
#include "MusicPage.h"
#include "PianoRoll.h"
#include "Prompts.h"
#include "mml/MusicRecord.h"
#include "music/SongEdit.h"
#include "picture/PictureRecord.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "suite_bench";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    // The mouse the drawing benchmarks press: made with the application, so
    // Qt's list of devices outlives the application at exit.
    QPointingDevice::primaryPointingDevice();
    return made;
  }();
  return *app;
}

// Answers every question with its default and cancels every dialog.
testing_support::SilentPrompts& Prompts() {
  static testing_support::SilentPrompts prompts;
  return prompts;
}

fs::path Dir() {
  static const fs::path dir = testing_support::MakeTempFolder("kelvane-bench-editor");
  return dir;
}

// A Game record as full as the format allows: a drawn background and 15
// objects of 64 x 64 frames, 4 animations of 4 frames each.
QString FullGameRecord() {
  static const QString path = [] {
    ruv::Bytes r = ruv::NewRecord(ruv::kTypeGame);
    for (std::size_t i = 0; i < ruv::kGameBackgroundSize; ++i)
      r[ruv::kOffsetGameBackground + i] = static_cast<std::uint8_t>(0x11 * (1 + (i / 97) % 14));
    for (std::size_t i = 0; i < ruv::kGameCellCount * ruv::kGameCellSize; ++i)
      r[ruv::kOffsetGameCells + i] = static_cast<std::uint8_t>(i * 37 / 11);
    for (int obj = 0; obj < 15; ++obj) {
      testing_support::SetObject(r, obj, 3, "\xE3\x81\xAD\xE3\x81\x93");  // a Japanese name
      for (int a = 0; a < 4; ++a) testing_support::SetAnimation(r, obj, a, {16 * obj, 16 * obj, 16 * obj, 16 * obj}, "walk");
    }
    ruv::SealRecord(r, ruv::kTypeGame);
    const fs::path p = Dir() / "full-game.ruv";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(r.data(), 1, r.size(), f);
    std::fclose(f);
    return QString::fromStdString(p.string());
  }();
  return path;
}

QString BackgroundBitmap() {
  static const QString path = [] {
    QImage image(192, 128, QImage::Format_RGB888);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 192; ++x) image.setPixel(x, y, qRgb(x * 255 / 191, y * 2, (x ^ y) & 0xFF));
    const QString p = QString::fromStdString((Dir() / "background.bmp").string());
    image.save(p, "BMP");
    return p;
  }();
  return path;
}

// A Record whose eight tracks hold a note every other unit in all 24 bars.
// A Record of 24 bars whose 8 tracks start a note every other unit, pitches
// from low to low + span - 1, written once to the benchmarks' folder.
QString MusicRecordFile(const char* name, int low, int span) {
  ruv::Bytes r = ruv::NewRecord(ruv::kTypeRecord);
  r[ruv::kOffsetTempoCode] = 6;
  r[ruv::kOffsetBarCount] = 24;
  for (int track = 0; track < music::kTrackCount; ++track)
    for (int unit = 0; unit < music::kUnitCount; ++unit)
      r[ruv::UnitOffset(track, unit)] =
          unit % 2 == 0 ? static_cast<std::uint8_t>(low + (unit / 2 + 3 * track) % span) : music::kEmptyUnit;
  ruv::SealRecord(r, ruv::kTypeRecord);
  const fs::path p = Dir() / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(r.data(), 1, r.size(), f);
  std::fclose(f);
  return QString::fromStdString(p.string());
}

QString BusyMusicRecord() {
  static const QString path = MusicRecordFile("busy-music.ruv", 0, 25);
  return path;
}

std::unique_ptr<kelvane::TForm1> OpenedForm() {
  auto form = std::make_unique<kelvane::TForm1>(Prompts(), QStringList{});
  form->show();
  QApplication::processEvents();
  form->OpenRecord(FullGameRecord());
  return form;
}

// One main window made and shown; its teardown is left out of the timing.
void ShowOneWindow(benchmark::State& state) {
  auto form = std::make_unique<kelvane::TForm1>(Prompts(), QStringList{});
  form->show();
  QApplication::processEvents();
  state.PauseTiming();
  form.reset();
  QApplication::processEvents();
  state.ResumeTiming();
}

// The first window of the process: the application object, fonts and the
// platform plugin are set up inside the timed run.
void StartupCold(benchmark::State& state) {
  for (auto _ : state) {
    App();
    ShowOneWindow(state);
  }
}

// Later windows, with everything above already loaded.
void Startup(benchmark::State& state) {
  App();
  for (auto _ : state) ShowOneWindow(state);
}

void OpenGame(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  for (auto _ : state) {
    if (!form->OpenRecord(FullGameRecord())) state.SkipWithError("open failed");
    QApplication::processEvents();
  }
}

void BuildAllIcons(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  auto* tree = form->findChild<QTreeWidget*>("TreeViewObj");
  for (auto _ : state) {
    state.PauseTiming();
    form->RefreshObjectTree();  // every image index back to "not worked out"
    state.ResumeTiming();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) form->TreeViewObjGetImageIndex(*it);
  }
}

void ImportBackground(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  form->findChild<QMenu*>("PopupMenuPaint")->setProperty("Tag", -1);
  for (auto _ : state) form->ImportPaintBitmap(BackgroundBitmap());
}

// Undo then redo of one background import: two steps a pair.
void UndoRedoImport(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  form->findChild<QMenu*>("PopupMenuPaint")->setProperty("Tag", -1);
  form->ImportPaintBitmap(BackgroundBitmap());
  for (auto _ : state) {
    form->KeyUndoClick();
    form->KeyRedoClick();
  }
  state.SetItemsProcessed(2 * state.iterations());
}

void UndoRedoClear(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  form->findChild<QMenu*>("PopupMenuPaint")->setProperty("Tag", -1);
  form->KeyPaintClearClick();
  for (auto _ : state) {
    form->KeyUndoClick();
    form->KeyRedoClick();
  }
  state.SetItemsProcessed(2 * state.iterations());
}

// One typed character in the title, recorded in the history (merging into
// the run of typing), then one deleted.
void TypeCharacter(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  auto* title = form->findChild<QLineEdit*>("EditTitle");
  title->setText(QStringLiteral("abc"));
  for (auto _ : state) {
    title->insert(QStringLiteral("x"));
    title->backspace();
  }
  state.SetItemsProcessed(2 * state.iterations());
}

// One click on the piano roll (a note placed or removed, as an undoable
// edit) and the roll drawn again, as the user sees it.
void PianoRollEdit(benchmark::State& state) {
  App();
  auto form = std::make_unique<kelvane::TForm1>(Prompts(), QStringList{});
  form->show();
  QApplication::processEvents();
  form->OpenRecord(BusyMusicRecord());
  auto* pages = form->findChild<QTabWidget*>("PageControl1");
  pages->setCurrentWidget(form->findChild<QWidget*>("TabMusicRoll"));
  QApplication::processEvents();
  auto* roll = form->findChild<kelvane::PianoRoll*>("MusicRoll");
  if (!roll->isVisible()) state.SkipWithError("the piano roll is not shown");
  for (auto _ : state) {
    form->MusicRollClick({301, 20});  // unit 301 is empty in every track: places, then removes
    roll->repaint();
  }
}

// All 24 bars of 8 busy tracks selected, transposed up and down by a
// semitone in turn, the roll repainted each time.
void Transpose24Bars(benchmark::State& state) {
  App();
  auto form = std::make_unique<kelvane::TForm1>(Prompts(), QStringList{});
  form->show();
  QApplication::processEvents();
  // Pitches 1 to 23, so a semitone either way always fits.
  form->OpenRecord(MusicRecordFile("transpose.ruv", 1, 23));
  form->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(form->findChild<QWidget*>("TabMusicRoll"));
  QApplication::processEvents();
  auto* page = form->findChild<kelvane::MusicPage*>("MusicPage");
  auto* roll = form->findChild<kelvane::PianoRoll*>("MusicRoll");
  page->SelectUnits(0, music::kUnitCount);
  const std::size_t steps = form->Doc().History().UndoCount();
  int step = 1;
  for (auto _ : state) {
    page->TransposeSelection(step);
    step = -step;
    roll->repaint();
  }
  if (form->Doc().History().UndoCount() == steps) state.SkipWithError("nothing was transposed");
}

void Save(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  const QString out = QString::fromStdString((Dir() / "saved.ruv").string());
  for (auto _ : state) {
    if (!form->SaveRecord(out)) state.SkipWithError("save failed");
  }
}

// ---- Drawing ----------------------------------------------------------------

// The opened full Game record with the Draw window shown on its background.
std::unique_ptr<kelvane::TForm1> DrawingForm(int zoom) {
  auto form = OpenedForm();
  form->SetPaintView({kelvane::PictureView::Kind::Background, 0});
  form->KeyPaintDrawClick();
  form->Drawing()->Editor()->SetZoom(zoom);
  QApplication::processEvents();
  return form;
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Press, 100 pixels of pencil (each move redrawn as the event loop would),
// release at zoom: the stroke is stored as one edit and every view follows.
void Stroke100(kelvane::PixelEditor* editor, int zoom, int& colour) {
  editor->SetColour(static_cast<std::uint8_t>(colour));
  colour = colour % 14 + 1;
  const auto at = [zoom](int i) { return QPoint((10 + i) * zoom + 2, (20 + i / 2) * zoom + 2); };
  Mouse(editor, QEvent::MouseButtonPress, at(0), Qt::LeftButton);
  for (int i = 1; i < 100; ++i) {
    Mouse(editor, QEvent::MouseMove, at(i), Qt::LeftButton);
    QApplication::processEvents();
  }
  Mouse(editor, QEvent::MouseButtonRelease, at(99), Qt::NoButton);
  QApplication::processEvents();
}

void PencilStroke(benchmark::State& state) {
  App();
  constexpr int kZoom = 8;
  auto form = DrawingForm(kZoom);
  int colour = 1;
  for (auto _ : state) Stroke100(form->Drawing()->Editor(), kZoom, colour);
}

// The same stroke with the Draw window maximised on a 1600 x 900 screen.
void PencilStrokeMaximised(benchmark::State& state) {
  App();
  constexpr int kZoom = 8;
  auto form = DrawingForm(kZoom);
  form->Drawing()->resize(1600, 870);
  QApplication::processEvents();
  int colour = 1;
  for (auto _ : state) Stroke100(form->Drawing()->Editor(), kZoom, colour);
}

// The main window maximised on a 1600 x 900 screen, showing a Game's Paint
// page, resized by a few pixels and painted whole again.
void ResizeMaximised(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
  form->resize(1600, 870);
  QApplication::processEvents();
  bool smaller = false;
  for (auto _ : state) {
    smaller = !smaller;
    form->resize(smaller ? QSize(1592, 864) : QSize(1600, 870));
    QApplication::processEvents();
    form->repaint();
  }
}

// One click of the fill tool on a background of one colour: all 24576
// pixels change, are stored as one edit and redrawn.
void FloodFillBackground(benchmark::State& state) {
  App();
  auto form = DrawingForm(4);
  form->KeyPaintClearClick();
  kelvane::DrawWindow* window = form->Drawing();
  window->findChild<QAction*>("KeyDrawFill")->trigger();
  kelvane::PixelEditor* editor = window->Editor();
  int colour = 1;
  for (auto _ : state) {
    editor->SetColour(static_cast<std::uint8_t>(colour));
    colour = colour % 13 + 1;  // never the white it starts as
    Mouse(editor, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    Mouse(editor, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::NoButton);
    QApplication::processEvents();
  }
}

// The zoom goes to 16x and the part of the background in view is redrawn.
void ZoomTo16(benchmark::State& state) {
  App();
  auto form = DrawingForm(8);
  kelvane::PixelEditor* editor = form->Drawing()->Editor();
  for (auto _ : state) {
    state.PauseTiming();
    editor->SetZoom(8);
    QApplication::processEvents();
    state.ResumeTiming();
    editor->SetZoom(16);
    QApplication::processEvents();
  }
}

}  // namespace

void RegisterEditor() {
  benchmark::RegisterBenchmark("editor/startup_cold", StartupCold)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("editor/startup", Startup)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("editor/open_game", OpenGame)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/build_240_icons", BuildAllIcons)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/import_background", ImportBackground)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/save", Save)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/undo_redo_import", UndoRedoImport)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("editor/undo_redo_clear", UndoRedoClear)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("editor/type_character", TypeCharacter)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("editor/piano_roll_edit", PianoRollEdit)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/transpose_24_bars", Transpose24Bars)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("editor/pencil_stroke_100", PencilStroke)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/flood_fill_background", FloodFillBackground)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/zoom_16x_redraw", ZoomTo16)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("editor/pencil_stroke_100_maximised", PencilStrokeMaximised)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("editor/resize_maximised_redraw", ResizeMaximised)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void CleanupEditor() {
  std::error_code ec;
  fs::remove_all(Dir(), ec);
}

}  // namespace bench
