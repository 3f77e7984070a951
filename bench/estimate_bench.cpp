// Throughput of the cutting-time estimate over a large Z-command raster held in memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sim/estimate.h"

namespace {

// A relief raster of about `bytes` bytes: rows along X at changing depths, stepping in Y.
std::string MakeRaster(size_t bytes) {
  std::string text = ";;^IN;V 15;";
  text.reserve(bytes + 64);
  char line[64];
  int32_t x = 0, y = 0, direction = 1;
  while (text.size() < bytes) {
    int32_t z = -((x * 7 + y * 13) % 400);
    int n = std::snprintf(line, sizeof line, "Z %d,%d,%d;\n", x, y, z);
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

void EstimateZCommandRaster(benchmark::State& state) {
  static const std::string raster = MakeRaster(50u << 20);
  kelvora::EstimateSetup setup;
  setup.matZ = 800;
  setup.accelDistance = 45.918365f;
  for (auto _ : state) {
    kelvora::EstimateResult r =
        kelvora::EstimateToolPath(kelvora::kZCommandSet, raster.data(), static_cast<int32_t>(raster.size()), setup);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raster.size()));
}
BENCHMARK(EstimateZCommandRaster)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
