// The realistic rendering of the 3D view on a large block (4002 x 3002 cells, grooves, a bowl
// and a hole) in a 1280 x 800 window at the fitted default camera: the drag frame (half the
// window's resolution, one sample per pixel) and the finished picture (full resolution, 2 x 2
// samples), on every core and on one thread, plain and with a texture, the checks' cells and a
// deviation map over it. Also the detail rendering shared out in bands.

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "render3d/detail_render.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "render3d/realistic_render.h"
#include "render3d/scene.h"

namespace kelvora {
namespace {

Workpiece CutWorkpiece(int32_t columns, int32_t rows) {
  Workpiece wp;
  wp.scale = 4;
  wp.matX = columns;
  wp.matY = rows;
  wp.matZ = 800;  // top height 200 dots
  const float top = wp.TopHeight();
  wp.heights.assign(static_cast<size_t>(columns) * rows, top);
  const float c = static_cast<float>(columns), r = static_cast<float>(rows);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      float& h = wp.At(x, y);
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if ((x / 16) % 4 == 0) h = top - 20.0f - 10.0f * std::sin(fy * 0.05f);
      const float d = std::hypot(fx - 0.35f * c, fy - 0.6f * r);
      if (d < 0.2f * r) h = top - 0.5f * (0.2f * r - d);
      if (fx > 0.6f * c && fx < 0.8f * c && fy > 0.1f * r && fy < 0.4f * r) h = -1.0f;
    }
  }
  return wp;
}

const Workpiece& LargeBlock() {
  static const Workpiece wp = CutWorkpiece(4002, 3002);
  return wp;
}

int32_t AllCores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int32_t>(n);
}

// Args: 1 for the drag frame (else the finished picture), 1 for one thread (else all cores).
void BM_RealisticLargeBlock(benchmark::State& state) {
  const Workpiece& wp = LargeBlock();
  const Scene3D scene = DefaultScene(wp);
  const bool drag = state.range(0) != 0;
  const int32_t divisor = drag ? 2 : 1;
  const Camera fitted = FitToScreen(scene, Camera{}, 1280, 800);
  const Camera camera = ReducedCamera(fitted, divisor);
  RealisticOptions options;
  options.threads = state.range(1) != 0 ? 1 : AllCores();
  options.samplesPerAxis = drag ? 1 : 2;
  PixelBuffer picture;
  CreatePicture(picture, 1280 / divisor, 800 / divisor);
  for (auto _ : state) {
    RenderRealistic(scene, camera, options, picture);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
  state.counters["threads"] = options.threads;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealisticLargeBlock)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"drag", "one_thread"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same with everything laid over the surface: a 256 x 256 texture fitted to the block,
// the checks' cells (a finding in every seventh cell) and a deviation map, on every core.
// Arg: 1 for the drag frame.
void BM_RealisticMarkedBlock(benchmark::State& state) {
  const Workpiece& wp = LargeBlock();
  Scene3D scene = DefaultScene(wp);
  PixelBuffer texture;
  CreatePicture(texture, 256, 256);
  for (size_t i = 0; i < texture.bytes.size(); ++i) texture.bytes[i] = static_cast<uint8_t>(i * 7 % 251);
  scene.look.textureFlags = 3;  // mapping on, fitted
  scene.look.textureBitmap = &texture;
  const size_t cells = static_cast<size_t>(wp.matX) * static_cast<size_t>(wp.matY);
  std::vector<uint8_t> checks(cells, 0);
  for (size_t i = 0; i < cells; i += 7) checks[i] = 1;
  DeviationMap map;
  map.width = wp.matX;
  map.height = wp.matY;
  map.toleranceMm = 0.01;
  map.maxGougeMm = map.maxLeftMm = 1.0;
  map.deviationMm.resize(cells);
  for (size_t i = 0; i < cells; ++i) map.deviationMm[i] = static_cast<float>(static_cast<int>(i % 201) - 100) * 0.01f;
  const bool drag = state.range(0) != 0;
  const int32_t divisor = drag ? 2 : 1;
  const Camera camera = ReducedCamera(FitToScreen(scene, Camera{}, 1280, 800), divisor);
  RealisticOptions options;
  options.threads = AllCores();
  options.samplesPerAxis = drag ? 1 : 2;
  options.marks.checkCells = &checks;
  options.marks.deviation = &map;
  PixelBuffer picture;
  CreatePicture(picture, 1280 / divisor, 800 / divisor);
  for (auto _ : state) {
    RenderRealistic(scene, camera, options, picture);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealisticMarkedBlock)->Arg(1)->Arg(0)->ArgName("drag")->Unit(benchmark::kMillisecond)->UseRealTime();

// The specified detail rendering of a 2000 x 2000 block into a 4000 x 3000 picture, fitted,
// shared out in row bands. Arg: threads.
void BM_DetailRenderThreads(benchmark::State& state) {
  static const Workpiece wp = CutWorkpiece(2000, 2000);
  const Scene3D scene = DefaultScene(wp);
  PixelBuffer picture;
  CreatePicture(picture, 4000, 3000);
  const Camera camera = FitToScreen(scene, Camera{}, picture.width, picture.height);
  NullRunObserver observer;
  for (auto _ : state) {
    ClearPicture(picture);
    DetailRender(scene, camera, picture, observer, static_cast<int32_t>(state.range(0)));
    benchmark::DoNotOptimize(picture.bytes.data());
  }
}
BENCHMARK(BM_DetailRenderThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
