// The comparison with a design model on a 2000 x 2000 grid: a sculpted model of about a
// million triangles (the usual output of a CAD program), and Kelvora's own mesh of a
// sculpted cut (16 million triangles, one per half cell).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "export/model_compare.h"
#include "export/workpiece_mesh.h"

namespace {

constexpr int32_t kStepsPerMm = 40;  // with scale 4: 0.1 mm cells, a block of 200 mm

kelvora::Workpiece Sculpted2000() {
  kelvora::Workpiece w;
  w.matX = w.matY = 2000;
  w.matZ = 800;
  w.heights.resize(2000u * 2000u);
  for (int32_t y = 0; y < 2000; ++y) {
    for (int32_t x = 0; x < 2000; ++x) w.At(x, y) = 150.0f + 40.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f);
  }
  return w;
}

// A height map of n x n quads over the 200 mm block, two triangles each.
std::vector<kelvora::StlTriangle> SculptedModel(int32_t n) {
  std::vector<kelvora::StlTriangle> model;
  model.reserve(2u * n * n);
  const float step = 200.0f / n;
  auto at = [step](int32_t i, int32_t j) {
    const float x = i * step, y = j * step;
    return kelvora::MeshPoint{x, y, 15.0f + 4.0f * std::sin(x * 0.1f) * std::cos(y * 0.13f)};
  };
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      model.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      model.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return model;
}

void BM_CompareMillionTriangles(benchmark::State& state) {
  const kelvora::Workpiece w = Sculpted2000();
  const std::vector<kelvora::StlTriangle> model = SculptedModel(708);
  for (auto _ : state) {
    kelvora::DeviationMap map = kelvora::CompareWithModel(w, kStepsPerMm, model, {0, 0, 0}, 0.01);
    benchmark::DoNotOptimize(map.maxGougeMm);
  }
  state.counters["triangles"] = static_cast<double>(model.size());
}
BENCHMARK(BM_CompareMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareOwnMesh(benchmark::State& state) {
  const kelvora::Workpiece w = Sculpted2000();
  std::vector<kelvora::StlTriangle> model;
  kelvora::BuildWorkpieceMesh(
      w, kStepsPerMm, [&](const kelvora::MeshPoint& a, const kelvora::MeshPoint& b, const kelvora::MeshPoint& c) {
        model.push_back({a, b, c});
      });
  for (auto _ : state) {
    kelvora::DeviationMap map = kelvora::CompareWithModel(w, kStepsPerMm, model, {0, 0, 0}, 0.01);
    benchmark::DoNotOptimize(map.maxGougeMm);
  }
  state.counters["triangles"] = static_cast<double>(model.size());
}
BENCHMARK(BM_CompareOwnMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
