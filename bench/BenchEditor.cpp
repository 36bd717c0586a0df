// Editor work a user waits for, measured in the process on the offscreen
// platform: start-up, opening a full Game record, building every frame icon,
// importing a background bitmap, saving.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "BenchSuite.h"
#include "Form1.h"
#include "PianoRoll.h"
#include "Prompts.h"
#include "mml/MusicRecord.h"
#include "music/SongEdit.h"
#include "picture/PictureRecord.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Answers every question with its default and cancels every dialog.
class QuietPrompts final : public kelvane::Prompts {
 public:
  QMessageBox::StandardButton MessageBox(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::Icon, QMessageBox::StandardButton defaultButton) override {
    return defaultButton;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&, const QString&, const QString&,
                                      const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> SaveFileName(QWidget*, const QString&, const QString&, const QString&,
                                      const QString&) override {
    return std::nullopt;
  }
};

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "suite_bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

QuietPrompts& Prompts() {
  static QuietPrompts prompts;
  return prompts;
}

fs::path Dir() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "kelvane-bench-editor-XXXXXX").string();
    return fs::path(::mkdtemp(tmpl.data()));
  }();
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
      const std::size_t o = picture::ObjectRecordOffset(obj);
      r[o + picture::kObjectSizeCode] = 3;
      r[o + picture::kObjectPresence] = 1;
      std::memcpy(&r[o + 2], "\xE3\x81\xAD\xE3\x81\x93", 6);  // a Japanese name
      for (int a = 0; a < 4; ++a) {
        const std::size_t e = picture::AnimationEntryOffset(obj, a);
        r[e + picture::kAnimationFrameCount] = 4;
        for (int f = 0; f < 4; ++f) r[e + picture::kAnimationStartCells + f] = static_cast<std::uint8_t>(16 * obj);
        std::memcpy(&r[e + 6], "walk", 4);
      }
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
QString BusyMusicRecord() {
  static const QString path = [] {
    ruv::Bytes r = ruv::NewRecord(ruv::kTypeRecord);
    r[mml::kOffsetTempoCode] = 6;
    r[mml::kOffsetBarCount] = 24;
    for (int track = 0; track < music::kTrackCount; ++track)
      for (int unit = 0; unit < music::kUnitCount; ++unit)
        r[music::UnitByteOffset(track, unit)] =
            unit % 2 == 0 ? static_cast<std::uint8_t>((unit / 2 + 3 * track) % 25) : music::kEmptyUnit;
    ruv::SealRecord(r, ruv::kTypeRecord);
    const fs::path p = Dir() / "busy-music.ruv";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(r.data(), 1, r.size(), f);
    std::fclose(f);
    return QString::fromStdString(p.string());
  }();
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

void Save(benchmark::State& state) {
  App();
  auto form = OpenedForm();
  const QString out = QString::fromStdString((Dir() / "saved.ruv").string());
  for (auto _ : state) {
    if (!form->SaveRecord(out)) state.SkipWithError("save failed");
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
}

void CleanupEditor() {
  std::error_code ec;
  fs::remove_all(Dir(), ec);
}

}  // namespace bench
