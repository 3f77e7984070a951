// STL export of a 2000 x 2000 workpiece: time and file size for a block with pockets (mostly
// flat, the usual case) and for a surface sculpted everywhere (nothing to leave out).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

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

// The file streamed through the safe save: the growth of the peak resident memory while the
// file is written is the writer's buffer, whatever the file's size (the in-memory encoder
// above needs the whole file).
void BM_WriteStl(benchmark::State& state) {
  const kelvora::Workpiece w = Workpiece2000(state.range(0) != 0);
  const std::string path = "/tmp/kelvora_stl_bench_" + std::to_string(::getpid()) + ".stl";
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  for (auto _ : state) {
    const kelvora::Result written = kelvora::WriteWorkpieceStl(w, 40, path);
    if (!written.ok) state.SkipWithError(written.message.c_str());
  }
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  std::remove(path.c_str());
  state.counters["peak_growth_MB"] = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WriteStl)->Arg(1)->Arg(0)->ArgNames({"sculpted"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
