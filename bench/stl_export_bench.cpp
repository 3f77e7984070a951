// STL export of a 2000 x 2000 workpiece: time and file size for a block with pockets (mostly
// flat, the usual case) and for a surface sculpted everywhere (nothing to leave out).

#include <benchmark/benchmark.h>

#include <cmath>

#include "export/stl_file.h"

namespace {

kelvora::Workpiece Workpiece2000(bool sculpted) {
  kelvora::Workpiece w;
  w.matX = w.matY = 2000;
  w.matZ = 800;
  w.heights.assign(2000u * 2000u, 200.0f);
  for (int32_t y = 0; y < 2000; ++y) {
    for (int32_t x = 0; x < 2000; ++x) {
      float& h = w.At(x, y);
      if (sculpted) {
        h = 150.0f + 40.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f);
      } else if ((x / 250) % 2 == 1 && (y / 250) % 2 == 1) {
        h = 120.0f;  // a pocket in every other square
      } else if (x > 1800 && y < 200) {
        h = -1.0f;  // a corner cut away
      }
    }
  }
  return w;
}

void BM_EncodeStl(benchmark::State& state) {
  const kelvora::Workpiece w = Workpiece2000(state.range(0) != 0);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<char> file = kelvora::EncodeWorkpieceStl(w, 40);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_EncodeStl)->Arg(0)->Arg(1)->ArgNames({"sculpted"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
