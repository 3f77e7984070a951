// What recording the line of every cell costs a cutting run: a plotter raster with a 3 mm tool
// over a 2002 x 2002 block, cut straight into the material removal with and without the
// record, on one thread and on four.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sim/cut_line_record.h"
#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"

namespace {

std::string Raster() {
  std::string text = "IN;!PZ-40,40;";
  char line[64];
  for (int32_t y = 40; y < 7960; y += 24) {
    std::snprintf(line, sizeof line, "PU40,%d;PD7960,%d;", y, y);
    text += line;
  }
  return text;
}

void Cut(benchmark::State& state) {
  const bool recorded = state.range(0) != 0;
  const auto threads = static_cast<int32_t>(state.range(1));
  static const std::string path = Raster();
  kelvora::CuttingProfile profile;
  profile.toolDiameter = 3.0f;
  kelvora::Workpiece workpiece;
  workpiece.matX = workpiece.matY = 2002;
  workpiece.matZ = 800;
  kelvora::Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  kelvora::NullRunObserver observer;
  kelvora::CutLineRecord record;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(2002u * 2002u, workpiece.TopHeight());
    kelvora::MaterialRemoval removal(workpiece, footprint);
    if (recorded) {
      record.Reset(workpiece.matX, workpiece.matY);  // a run from the start takes its bands anew
      removal.SetLineRecord(&record);
    }
    kelvora::CuttingRunState run;
    run.ResetForToolPath(1016, static_cast<int32_t>(path.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    kelvora::CuttingRunRequest request{.workpiece = workpiece,
                                       .profile = profile,
                                       .data = path.data(),
                                       .length = static_cast<int32_t>(path.size()),
                                       .threads = threads,
                                       .sink = removal,
                                       .observer = observer};
    kelvora::RunCutting(run, request);
    benchmark::DoNotOptimize(workpiece.heights.data());
  }
  state.counters["bands"] = static_cast<double>(record.bandsTaken());
}

BENCHMARK(Cut)
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->ArgNames({"recorded", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
