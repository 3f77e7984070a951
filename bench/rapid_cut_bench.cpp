// What the rapid-cut meter costs a real cutting run: a plotter raster over a 500 x 500 block,
// cut straight into the material removal and through the meter, once with its pen-up moves
// above the block (the usual case) and once with every pen-up move through it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"

namespace {

std::string Raster(bool rapidsThroughTheBlock) {
  std::string text = rapidsThroughTheBlock ? "IN;!PZ-40,-10;" : "IN;!PZ-40,40;";
  char line[64];
  for (int32_t y = 40; y < 1960; y += 24) {
    std::snprintf(line, sizeof line, "PU40,%d;PD1960,%d;", y, y);  // the pen-up goes back across
    text += line;
  }
  return text;
}

void Cut(benchmark::State& state, bool rapidsThroughTheBlock, bool metered) {
  const std::string path = Raster(rapidsThroughTheBlock);
  kelvora::CuttingProfile profile;
  profile.toolDiameter = 3.0f;
  kelvora::Workpiece workpiece;
  workpiece.matX = workpiece.matY = 502;
  workpiece.matZ = 800;
  kelvora::Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  kelvora::NullRunObserver observer;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(502u * 502u, workpiece.TopHeight());
    kelvora::MaterialRemoval removal(workpiece, footprint);
    kelvora::RapidCutMeter meter(workpiece, removal);
    meter.Reset();
    kelvora::CuttingRunState run;
    run.ResetForToolPath(1016, static_cast<int32_t>(path.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    kelvora::CuttingRunRequest request{.workpiece = workpiece,
                                       .profile = profile,
                                       .data = path.data(),
                                       .length = static_cast<int32_t>(path.size()),
                                       .sink = metered ? static_cast<kelvora::CuttingSink&>(meter) : removal,
                                       .observer = observer};
    kelvora::RunCutting(run, request);
    benchmark::DoNotOptimize(meter.volumeDots());
  }
}

void BM_RapidsAbove(benchmark::State& state) { Cut(state, false, state.range(0) != 0); }
void BM_RapidsThrough(benchmark::State& state) { Cut(state, true, state.range(0) != 0); }
BENCHMARK(BM_RapidsAbove)->Arg(0)->Arg(1)->ArgNames({"metered"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidsThrough)->Arg(0)->Arg(1)->ArgNames({"metered"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
