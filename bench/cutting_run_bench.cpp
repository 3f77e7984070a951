// Cost of the cutting run itself (reading, modal state, timing, move regions, progress and
// stop polls) over a large raster, with a sink that removes nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sim/cutting_run.h"

namespace {

class DiscardingSink : public kelvora::CuttingSink {
 public:
  void BeginRun(bool, bool, int32_t) override {}
  void FinishRun() override {}
  void SetGraphScales() override {}
  void ClearCellsChanged() override {}
  bool CellsChanged() const override { return false; }
  void Move(const kelvora::StraightMove& move) override { benchmark::DoNotOptimize(move); }
  int64_t MoveWithAccounting(const kelvora::StraightMove& move, float, int64_t) override {
    benchmark::DoNotOptimize(move);
    return -1;
  }
  void Stamp(int32_t, int32_t, float) override {}
  int32_t HalfWidth() const override { return 15; }
};

std::string MakeRaster(size_t bytes, bool nc) {
  std::string text = nc ? "%\nG90 F600.\n" : ";;^IN;V 15;";
  text.reserve(bytes + 64);
  char line[64];
  int32_t x = 0, y = 0, direction = 1;
  while (text.size() < bytes) {
    int32_t z = -((x * 7 + y * 13) % 400);
    int n = nc ? std::snprintf(line, sizeof line, "X%d Y%d Z%d\n", x * 10, y * 10, z * 10)
               : std::snprintf(line, sizeof line, "Z %d,%d,%d;\n", x, y, z);
    text.append(line, static_cast<size_t>(n));
    x += direction * 4;
    if (x < 0 || x > 16000) {
      direction = -direction;
      x += direction * 4;
      y += 4;
    }
  }
  return text;
}

void RunRaster(benchmark::State& state, bool nc) {
  static const std::string rasters[2] = {MakeRaster(8u << 20, false), MakeRaster(8u << 20, true)};
  const std::string& raster = rasters[nc ? 1 : 0];
  kelvora::Workpiece workpiece;
  workpiece.matX = 4002;
  workpiece.matY = 3002;
  workpiece.matZ = 800;
  kelvora::CuttingProfile profile;
  DiscardingSink sink;
  kelvora::NullRunObserver observer;
  for (auto _ : state) {
    kelvora::CuttingRunState run;
    run.ResetForToolPath(1016, static_cast<int32_t>(raster.size()));
    kelvora::CuttingRunRequest request{.workpiece = workpiece,
                                       .profile = profile,
                                       .data = raster.data(),
                                       .length = static_cast<int32_t>(raster.size()),
                                       .sink = sink,
                                       .observer = observer};
    kelvora::CuttingRunResult result = kelvora::RunCutting(run, request);
    benchmark::DoNotOptimize(result);
    state.counters["moves"] = static_cast<double>(result.movesExecuted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raster.size()));
}

void ZCommandRun(benchmark::State& state) { RunRaster(state, false); }
void NcRun(benchmark::State& state) { RunRaster(state, true); }
BENCHMARK(ZCommandRun)->Unit(benchmark::kMillisecond);
BENCHMARK(NcRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
