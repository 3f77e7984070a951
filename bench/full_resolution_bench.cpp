// The relief raster at the machine's full resolution: a 100 x 80 mm block at 2540 steps per
// inch, a 3 mm square end mill, 401 passes along X of 500 moves of 0.2 mm each, 0.2 mm apart,
// the depth following a relief on every move (200,901 moves in NC code). Generated here, not
// read from a file. Args: scale, accounting (0/1), threads (0: every hardware thread).
//
// BM_ReliefScaling cuts the same raster at 0.2, 0.1, 0.05, 0.02 and 0.01 mm cells (scale 20 to
// 1 at 2540 steps per inch) on 1, 2, 4, 8 and every thread, and gives the peak resident memory
// of each case and the time per cell beside the time: the scaling curve in cells.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "relief_block.h"
#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"
#include "sim/units.h"

namespace kelvora {
namespace {

constexpr double kPi = 3.14159265358979323846;

double ReliefDepthMm(double x, double y) {
  return -(1.0 + 0.8 * std::sin(2.0 * kPi * x / 20.0) * std::cos(2.0 * kPi * y / 16.0));
}

std::string ReliefRaster() {
  std::string text = "%\nG90\nF600.\n";
  char line[64];
  auto move = [&](double x, double y) {
    int n = std::snprintf(line, sizeof line, "X%.2f Y%.2f Z%.2f\n", x, y, ReliefDepthMm(x, y));
    text.append(line, static_cast<size_t>(n));
  };
  move(0.0, 0.0);
  for (int pass = 0; pass <= 400; ++pass) {
    const double y = pass * 0.2;
    if (pass > 0) move(pass % 2 == 1 ? 100.0 : 0.0, y);
    for (int k = 1; k <= 500; ++k) {
      const double along = k * 0.2;
      move(pass % 2 == 0 ? along : 100.0 - along, y);
    }
  }
  return text;
}

// Both cutting graphs, shown, keeping a fingerprint of their samples: the accounting figures
// of one build can be held against another's.
class FingerprintGraph : public GraphSink {
 public:
  bool IsVisible() const override { return true; }
  void SetSamplingInterval(float) override { samples = 0, hash = 1469598103934665603ull; }
  void SetScale(float) override {}
  void AddSample(int32_t index, float value) override {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    hash = (hash ^ static_cast<uint32_t>(index)) * 1099511628211ull;
    hash = (hash ^ bits) * 1099511628211ull;
    ++samples;
  }
  // The same fingerprint as one zero sample after the other.
  void AddEmptySamples(int32_t firstIndex, int64_t count) override {
    for (int64_t k = 0; k < count; ++k) AddSample(static_cast<int32_t>(firstIndex + k), 0.0f);
  }
  int64_t samples = 0;
  uint64_t hash = 1469598103934665603ull;
};

void BM_ReliefRaster(benchmark::State& state) {
  static const std::string raster = ReliefRaster();
  const auto scale = static_cast<int32_t>(state.range(0));
  const bool accounting = state.range(1) != 0;
  const auto threads = state.range(2) == 0 ? static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()))
                                           : static_cast<int32_t>(state.range(2));
  bench::ReliefBlock block(scale);
  const CuttingProfile& profile = block.profile;
  Workpiece& workpiece = block.workpiece;
  Footprint& footprint = block.footprint;
  MaterialRemoval removal(workpiece, footprint);
  FingerprintGraph volume, length;
  removal.AttachGraphs(&volume, &length, 0.1f);
  NullRunObserver observer;
  int64_t moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
    CuttingRunState run;
    run.ResetForToolPath(profile.resolution, static_cast<int32_t>(raster.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = raster.data(),
                              .length = static_cast<int32_t>(raster.size()),
                              .accounting = accounting,
                              .threads = threads,
                              .sink = removal,
                              .observer = observer};
    moves = RunCutting(run, request).movesExecuted;
    benchmark::DoNotOptimize(workpiece.heights.data());
  }
  uint64_t hash = 1469598103934665603ull;
  for (float h : workpiece.heights) {
    uint32_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  std::fprintf(stderr, "scale %d accounting %d threads %d heights %016llx", scale, accounting ? 1 : 0, threads,
               static_cast<unsigned long long>(hash));
  if (accounting) {
    std::fprintf(stderr, " samples %lld volume %016llx length %016llx", static_cast<long long>(volume.samples),
                 static_cast<unsigned long long>(volume.hash), static_cast<unsigned long long>(length.hash));
  }
  std::fprintf(stderr, "\n");
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["cells"] = static_cast<double>(workpiece.heights.size());
}

// The peak resident memory of the process since the last ResetPeakResident, in MB (Linux
// keeps it as VmHWM and sets it back to the current size on "5" in clear_refs); 0 elsewhere.
void ResetPeakResident() {
  if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

double PeakResidentMegabytes() {
  double kilobytes = 0.0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "VmHWM:", 6) == 0) kilobytes = std::atof(line + 6);
    }
    std::fclose(status);
  }
  return kilobytes / 1000.0;
}

void BM_ReliefScaling(benchmark::State& state) {
  static const std::string raster = ReliefRaster();
  const auto scale = static_cast<int32_t>(state.range(0));
  const auto threads = state.range(1) == 0 ? static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()))
                                           : static_cast<int32_t>(state.range(1));
  bench::ReliefBlock block(scale);
  const CuttingProfile& profile = block.profile;
  Workpiece& workpiece = block.workpiece;
  Footprint& footprint = block.footprint;
  MaterialRemoval removal(workpiece, footprint);
  NullRunObserver observer;
  double peak = 0.0, seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakResident();
    workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
    CuttingRunState run;
    run.ResetForToolPath(profile.resolution, static_cast<int32_t>(raster.size()));
    run.animateCutting = 0;
    state.ResumeTiming();
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = raster.data(),
                              .length = static_cast<int32_t>(raster.size()),
                              .accounting = false,
                              .threads = threads,
                              .sink = removal,
                              .observer = observer};
    const auto start = std::chrono::steady_clock::now();
    RunCutting(run, request);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(workpiece.heights.data());
    state.PauseTiming();
    peak = std::max(peak, PeakResidentMegabytes());
    workpiece.heights = {};  // back to the system before the next case
    state.ResumeTiming();
  }
  const double cells = static_cast<double>(static_cast<size_t>(workpiece.matX) * workpiece.matY);
  state.counters["cells"] = cells;
  state.counters["threads"] = threads;
  state.counters["peak_MB"] = peak;
  // Time per cell of the grid: flat where the run grows with the cells.
  state.counters["ns_per_cell"] = seconds * 1e9 / cells;
}

BENCHMARK(BM_ReliefScaling)
    ->ArgNames({"scale", "threads"})
    ->ArgsProduct({{20, 10, 5, 2, 1}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_ReliefRaster)
    ->ArgNames({"scale", "accounting", "threads"})
    ->ArgsProduct({{4, 2, 1}, {0, 1}, {1, 4, 0}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
