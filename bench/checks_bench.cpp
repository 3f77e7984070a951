// What the checks before the machine cost a run: the 200,000-move relief raster of the G-code
// benchmark (classic NC, 0.05 mm moves over the default 40 x 30 x 20 mm block, 402 x 302 cells,
// a 3 mm end mill, 0.5 to 1.5 mm deep) cut through the rapid-cut meter as the session cuts, once
// without checks and once with every check on, on 1, 4 and all threads of the machine.
//
//   clear  flutes 5 mm, a holder 15 mm up, a fixture box beside the block, travel and table:
//          the usual case, nothing is found;
//   hit    flutes of 0.6 mm: nearly every move's shank reaches below the top and is measured
//          (552 of them meet material).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"
#include "sim/run_checks.h"

namespace kelvora {
namespace {

constexpr int32_t kMoves = 200000;

// 250 passes along X of 800 moves of 0.05 mm, 0.12 mm apart, the depth a wave of 0.5 to 1.5 mm.
const std::string& Raster() {
  static const std::string text = [] {
    std::string body = "%\nG90 F600.\n";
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
  }();
  return text;
}

enum class Checked { kNone, kClear, kHit };

void Cut(benchmark::State& state, Checked checked) {
  const std::string& raster = Raster();
  const auto threads = static_cast<int32_t>(state.range(0));
  CuttingProfile profile;
  Workpiece workpiece;
  workpiece.matX = 402;
  workpiece.matY = 302;
  workpiece.matZ = 800;
  Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  NullRunObserver observer;
  RunChecksSetup setup;
  if (checked != Checked::kNone) {
    setup.assembly.fluteLength = checked == Checked::kHit ? 0.6f : 5.0f;
    setup.assembly.shankDiameter = 3.0f;
    setup.assembly.stickOut = 15.0f;
    setup.assembly.holder = {{20, 32, 18}, {40, 40, 30}};
    setup.fixtures = {MakeFixtureBox(-20, -10, -20, -5, 40, 10), MakeFixtureBox(45, -10, -20, 60, 40, 10)};
    setup.travel = std::array<float, 3>{200, 150, 60};
    setup.table = true;
  }
  int64_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(402 * 302, workpiece.TopHeight());
    MaterialRemoval removal(workpiece, footprint);
    RapidCutMeter meter(workpiece, removal);
    meter.Reset();
    CuttingRunState run;
    run.ResetForToolPath(1016, static_cast<int32_t>(raster.size()));
    run.animateCutting = 0;
    RunChecks checks(workpiece, run, removal, meter);
    checks.WatchRapidCuts(&meter);
    checks.Configure(setup);
    state.ResumeTiming();
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = raster.data(),
                              .length = static_cast<int32_t>(raster.size()),
                              .threads = threads,
                              .sink = checked == Checked::kNone ? static_cast<CuttingSink&>(meter) : checks,
                              .observer = observer,
                              .gcodeSubroutines = {}};
    benchmark::DoNotOptimize(RunCutting(run, request));
    found = checks.finding(CheckKind::kShank).moves;
  }
  state.counters["shank_moves"] = static_cast<double>(found);
}

void BM_NoChecks(benchmark::State& state) { Cut(state, Checked::kNone); }
void BM_AllChecksClear(benchmark::State& state) { Cut(state, Checked::kClear); }
void BM_AllChecksShankHits(benchmark::State& state) { Cut(state, Checked::kHit); }
void Threads(benchmark::internal::Benchmark* b) {
  const auto all = static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
  b->Arg(1)->Arg(4);
  if (all != 1 && all != 4) b->Arg(all);
  b->ArgNames({"threads"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_NoChecks)->Apply(Threads);
BENCHMARK(BM_AllChecksClear)->Apply(Threads);
BENCHMARK(BM_AllChecksShankHits)->Apply(Threads);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
