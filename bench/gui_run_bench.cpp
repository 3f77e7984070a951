// A cutting run in the real window, offscreen: the 2D view with its status bar, event pump and
// repaints, over a raster of 200,000 moves on the default block, with "Animate" on and off.
// The headless run of the same tool path (no window, no pump) is the reference. Arg: the grid
// of the 40 x 30 mm block, 0 the default 402 x 302 cells, 1 802 x 602 (1016 steps per inch,
// scale 2), 2 4002 x 3002 (2540 steps per inch, scale 1).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/command_ids.h"
#include "app/kelvora_app.h"
#include "app/main_frame.h"
#include "doc/document_prompts.h"
#include "doc/tool_path_loader.h"
#include "qt/qt_picture_reader.h"
#include "qt/qt_settings_store.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "view2d/kelvora_view.h"

namespace {

constexpr int kMoves = 200000;

class SilentPrompts : public kelvora::DocumentPrompts {
 public:
  kelvora::SaveChangesAnswer AskSaveChanges(const std::string&) override { return kelvora::SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string&, kelvora::MessageIcon) override {}
  int32_t RunWorkpieceSetup(kelvora::WorkpieceSetupValues&) override { return kelvora::kDialogCancel; }
  std::optional<std::string> ChooseFileToOpen(const kelvora::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const kelvora::FileRequest&) override { return std::nullopt; }
  bool SaveDocument() override { return false; }
};

// A zig-zag raster over the default 40 x 30 mm block, cutting up to 10 mm deep.
std::string WriteRaster(const QString& folder) {
  std::string text = ";;^IN;V 15;";
  char line[64];
  int moves = 0;
  for (int row = 0; moves < kMoves; ++row) {
    const int y = (row * 6) % 1200;
    for (int i = 0; i < 200 && moves < kMoves; ++i, ++moves) {
      const int x = (row % 2 == 0) ? i * 8 : 1592 - i * 8;
      const int z = -((x * 7 + y * 13) % 400);
      const int n = std::snprintf(line, sizeof line, "Z%d,%d,%d;", x, y, z);
      text.append(line, static_cast<size_t>(n));
    }
  }
  const std::string path = QDir(folder).filePath(QStringLiteral("raster.prn")).toStdString();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct Window {
  QTemporaryDir folder;
  std::unique_ptr<kelvora::QtSettingsStore> store;
  std::unique_ptr<kelvora::CKelvoraDoc> doc;
  kelvora::CKelvoraApp app{QLocale::MetricSystem};
  SilentPrompts prompts;
  std::unique_ptr<kelvora::CMainFrame> frame;
  int64_t grid = 0;

  explicit Window(int64_t gridKind) : grid(gridKind) {
    store = std::make_unique<kelvora::QtSettingsStore>(folder.filePath(QStringLiteral("kelvora.ini")));
    store->SetInt("OPTION", "BEGINCUT", kelvora::kWaitForInstructions);
    doc = kelvora::StartDocument(*store, kelvora::QtPictureReader{});
    frame = std::make_unique<kelvora::CMainFrame>(app, *store, *doc, prompts);
    frame->show();
    while (!frame->view()->firstDisplayDone()) QApplication::processEvents();
    QApplication::processEvents();
    app.SetStartupComplete();
    frame->OpenFileInDocument(QString::fromStdString(WriteRaster(folder.path())));
    if (grid != 0) {
      // The Workpiece Setup dialog's own step, as kelvora-cli's --resolution and --scale take it.
      kelvora::WorkpieceSetupValues setup = doc->SetupValues();
      setup.resolutionChoice = grid == 1 ? 0 : 1;
      setup.scale = grid == 1 ? 2 : 1;
      doc->ApplyWorkpieceSetup(setup, prompts);
      frame->view()->InitialiseForDocument();
      QApplication::processEvents();
    }
  }
};

// Made by the first benchmark, ended by main while the application object still exists.
std::unique_ptr<Window>& WindowSlot() {
  static std::unique_ptr<Window> window;
  return window;
}

Window& TheWindow(int64_t grid) {
  std::unique_ptr<Window>& window = WindowSlot();
  if (window && window->grid != grid) window.reset();
  if (!window) window = std::make_unique<Window>(grid);
  return *window;
}

void RunInWindow(benchmark::State& state, bool animate) {
  Window& w = TheWindow(state.range(0));
  kelvora::CKelvoraView& view = *w.frame->view();
  if (view.animateCutting() != animate) view.ToggleAnimate();
  for (auto _ : state) {
    state.PauseTiming();
    view.RedoCutting();
    QApplication::processEvents();
    state.ResumeTiming();
    view.StartResumeCutting();
    QApplication::processEvents();
    state.counters["moves"] = static_cast<double>(view.lastRun().movesExecuted);
  }
  const kelvora::Workpiece& wp = w.doc->data().workpiece;
  state.counters["cells"] = static_cast<double>(wp.matX) * wp.matY;
}

void WindowAnimated(benchmark::State& state) { RunInWindow(state, true); }
void WindowNotAnimated(benchmark::State& state) { RunInWindow(state, false); }

// The same run without a window: the session and its picture alone, nobody pumping events.
void Headless(benchmark::State& state) {
  Window& w = TheWindow(state.range(0));
  SilentPrompts prompts;
  kelvora::CuttingSession session(*w.doc);
  kelvora::NoRepaintTarget nobody;
  kelvora::SimulationPicture picture(nobody);
  session.AddListener(picture);
  session.InitialiseForDocument(prompts);
  kelvora::NullRunObserver observer;
  for (auto _ : state) {
    state.PauseTiming();
    session.RedoCutting(prompts);
    picture.Rebuild(w.doc->data().workpiece, session.Look());
    state.ResumeTiming();
    const kelvora::CuttingRunResult result = session.StartResumeCutting(observer);
    state.counters["moves"] = static_cast<double>(result.movesExecuted);
  }
  session.RemoveListener(picture);
}

// Grouped by grid, so that each window is made once.
BENCHMARK(WindowAnimated)->ArgName("grid")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowNotAnimated)->ArgName("grid")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Headless)->ArgName("grid")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowAnimated)->ArgName("grid")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowNotAnimated)->ArgName("grid")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowAnimated)->ArgName("grid")->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowNotAnimated)->ArgName("grid")->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WindowSlot().reset();
  return 0;
}
