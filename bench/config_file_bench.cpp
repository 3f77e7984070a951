// Saving and loading a cutting configuration in memory: a 2000 x 2000 workpiece, once untouched
// (one long run after another) and once cut all over (almost every value a literal).
// Throughput is counted in grid bytes (4 per cell), the file's size is shown beside it.

#include <benchmark/benchmark.h>

#include <cmath>

#include "doc/config_file.h"

namespace kelvora {
namespace {

constexpr int32_t kSide = 2000;

DocumentData MakeWorkpiece(bool cut) {
  DocumentData doc;
  Workpiece& w = doc.workpiece;
  w.matX = w.matY = kSide;
  w.matZ = 2000;
  w.heights.assign(static_cast<size_t>(kSide) * kSide, 500.0f);
  if (cut) {
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        w.At(x, y) = 400.0f + 90.0f * static_cast<float>(std::sin(x * 0.013) * std::cos(y * 0.017)) + 0.001f * (x % 7);
      }
    }
  }
  return doc;
}

void Counters(benchmark::State& state, size_t fileBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * 4);
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
}

void BM_SaveConfiguration(benchmark::State& state) {
  const DocumentData doc = MakeWorkpiece(state.range(0) != 0);
  size_t size = 0;
  for (auto _ : state) {
    auto bytes = EncodeConfiguration(doc);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  Counters(state, size);
}

void BM_LoadConfiguration(benchmark::State& state) {
  const auto bytes = EncodeConfiguration(MakeWorkpiece(state.range(0) != 0));
  DocumentData doc;
  for (auto _ : state) {
    Result result = ReadConfiguration(bytes.data(), bytes.size(), doc);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(doc.workpiece.heights.data());
  }
  Counters(state, bytes.size());
}

BENCHMARK(BM_SaveConfiguration)->ArgName("cut")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfiguration)->ArgName("cut")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora
