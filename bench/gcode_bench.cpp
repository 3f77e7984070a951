// Standard G-code against the classic NC interpreter on the same 200,000-move raster: a relief
// over the default 40 x 30 x 20 mm block (402 x 302 cells at scale 4, 1016 steps per inch) cut
// with a 3 mm square end mill. The two texts differ only in their first lines; every other line
// is "X.. Y.. Z.." with decimal points, which both readers take for the same millimetres.
//
// *Cut runs remove material with the real footprint routines; *Read runs hand the moves to a
// sink that removes nothing, measuring the readers and the run frame alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/gcode/gcode_interpreter.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/material_removal.h"

namespace kelvora {
namespace {

constexpr int32_t kMoves = 200000;

// 250 passes along X of 800 moves of 0.05 mm, 0.12 mm apart, the depth a wave of 0.5 to 1.5 mm.
std::string RasterBody() {
  std::string body;
  body.reserve(static_cast<size_t>(kMoves) * 28);
  char line[64];
  for (int32_t k = 0; k < kMoves; ++k) {
    const int32_t pass = k / 800, step = k % 800;
    const double x = (pass % 2 == 0 ? step : 799 - step) * 0.05;
    const double y = pass * 0.12;
    const double z = -1.0 - 0.5 * std::sin(x * 0.7) * std::cos(y * 0.5);
    const int n = std::snprintf(line, sizeof line, "X%.3f Y%.3f Z%.3f\n", x, y, z);
    body.append(line, static_cast<size_t>(n));
  }
  return body;
}

const std::string& Raster(bool standard) {
  static const std::string body = RasterBody();
  static const std::string classic = "%\nG90 F600.\n" + body;
  static const std::string gcode = "G21 G90 G17 G94\nG1 F600\n" + body;
  return standard ? gcode : classic;
}

class DiscardingSink : public CuttingSink {
 public:
  void BeginRun(bool, bool, int32_t) override {}
  void FinishRun() override {}
  void SetGraphScales() override {}
  void ClearCellsChanged() override {}
  bool CellsChanged() const override { return false; }
  void Move(const StraightMove& move) override { benchmark::DoNotOptimize(move); }
  int64_t MoveWithAccounting(const StraightMove& move, float, int64_t) override {
    benchmark::DoNotOptimize(move);
    return -1;
  }
  void Stamp(int32_t, int32_t, float) override {}
  int32_t HalfWidth() const override { return 15; }
};

class DiscardingMotion : public gcode::MotionSink {
 public:
  bool Move(const gcode::Point3&, double) override { return false; }
  void Dwell(double) override {}
  bool ChangeTool(int32_t, std::string&) override { return true; }
  void LineStarted(int32_t, int32_t) override {}
  bool Poll() override { return false; }
};

void RunRaster(benchmark::State& state, bool standard, bool cut) {
  const std::string& raster = Raster(standard);
  CuttingProfile profile;
  Workpiece workpiece;
  workpiece.matX = 402;
  workpiece.matY = 302;
  workpiece.matZ = 800;
  Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  MaterialRemoval removal(workpiece, footprint);
  DiscardingSink discard;
  gcode::ToolTable noTable;
  gcode::FootprintToolChanger changer(noTable, profile, footprint, removal, 40, workpiece.scale, workpiece.zoom);
  NullRunObserver observer;
  int64_t moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(402 * 302, workpiece.TopHeight());
    CuttingRunState run;
    run.ResetForToolPath(1016, static_cast<int32_t>(raster.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = raster.data(),
                              .length = static_cast<int32_t>(raster.size()),
                              .sink = cut ? static_cast<CuttingSink&>(removal) : discard,
                              .observer = observer,
                              .standardGcode = standard,
                              .toolChanger = &changer};
    const CuttingRunResult result = RunCutting(run, request);
    benchmark::DoNotOptimize(result);
    moves = result.movesExecuted;
    if (result.gcodeError) state.SkipWithError(result.gcodeError->message.c_str());
  }
  state.counters["moves"] = static_cast<double>(moves);
  state.SetItemsProcessed(state.iterations() * moves);
}

void ClassicNcCut(benchmark::State& state) { RunRaster(state, false, true); }
void StandardGcodeCut(benchmark::State& state) { RunRaster(state, true, true); }
void ClassicNcRead(benchmark::State& state) { RunRaster(state, false, false); }
void StandardGcodeRead(benchmark::State& state) { RunRaster(state, true, false); }
BENCHMARK(ClassicNcCut)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardGcodeCut)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassicNcRead)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardGcodeRead)->Unit(benchmark::kMillisecond);

// A program that sets N local names and reads each back once: the lookups of a scope.
void ManyLocalNames(benchmark::State& state) {
  const auto names = static_cast<int32_t>(state.range(0));
  std::string text;
  for (int32_t n = 0; n < names; ++n) text += "#<N" + std::to_string(n) + ">=" + std::to_string(n) + "\n";
  text += "#<_SUM>=0\n";
  for (int32_t n = 0; n < names; ++n) text += "#<_SUM>=[#<_SUM>+#<N" + std::to_string(n) + ">]\n";
  text += "G0 X[#<_SUM>/1000000]\n";
  for (auto _ : state) {
    DiscardingMotion sink;
    gcode::GcodeOptions options;
    gcode::GcodeInterpreter interpreter(text.data(), static_cast<int32_t>(text.size()), options, sink);
    const gcode::GcodeOutcome outcome = interpreter.Run();
    if (outcome.end != gcode::GcodeEnd::kFinished) state.SkipWithError(outcome.error.message.c_str());
    benchmark::DoNotOptimize(interpreter.position());
  }
  state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(ManyLocalNames)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
