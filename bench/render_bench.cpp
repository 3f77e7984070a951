// Full redraw of the 2D picture (plan view and one relief view) and one region update, on a
// workpiece cut with grooves and a slope so that most cells are shaded, not flat.

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>
#include <vector>

#include "render2d/image_buffer.h"
#include "render2d/region_renderers.h"
#include "render2d/shaded_image.h"
#include "render2d/shading_ramp.h"
#include "render2d/view_geometry.h"

namespace kelvora {
namespace {

Workpiece GroovedWorkpiece(int32_t cells) {
  Workpiece wp;
  wp.scale = 4;
  wp.matX = cells;
  wp.matY = cells;
  wp.matZ = 2000;  // top height 500 dots
  const float top = wp.TopHeight();
  wp.heights.assign(static_cast<size_t>(cells) * cells, top);
  for (int32_t y = 0; y < cells; ++y) {
    for (int32_t x = 0; x < cells; ++x) {
      float& h = wp.At(x, y);
      if ((x / 16) % 2 == 0) h = top - 40.0f - 30.0f * std::sin(static_cast<float>(y) * 0.05f);
      if (y > cells / 2 && x > cells / 2) h = top - static_cast<float>(x - cells / 2) * 0.3f;
    }
  }
  return wp;
}

RenderInputs Inputs(const Workpiece& wp, int32_t orientation) {
  RenderInputs inputs;
  inputs.workpiece = &wp;
  const float len = std::sqrt(1.5f);
  inputs.shading.lightX = -0.5f / len;
  inputs.shading.lightY = 0.5f / len;
  inputs.shading.lightZ = 1.0f / len;
  inputs.orientation = orientation;
  return inputs;
}

int32_t Threads() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

// Args: grid cells, orientation, threads (0: all hardware threads).
void BM_FullRedraw(benchmark::State& state) {
  const Workpiece wp = GroovedWorkpiece(static_cast<int32_t>(state.range(0)));
  const RenderInputs inputs = Inputs(wp, static_cast<int32_t>(state.range(1)));
  const int32_t threads = state.range(2) == 0 ? Threads() : static_cast<int32_t>(state.range(2));
  PixelBuffer buffer;
  CreateImageBuffer(buffer, ImageSizeForOrientation(inputs.orientation, wp));
  for (auto _ : state) {
    RedrawShadedImage(inputs, buffer, threads);
    benchmark::DoNotOptimize(buffer.bytes.data());
  }
  state.counters["threads"] = threads;
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{500, 2000}, {7, 0}, {1, 4, 0}})
    ->ArgNames({"cells", "orientation", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One region update after a short move of a 3 mm ball end mill (R = 15 dots) across the
// middle of a 500 x 500 grid. The heights are lowered once; the update repaints them.
void BM_RegionUpdate(benchmark::State& state) {
  Workpiece wp = GroovedWorkpiece(500);
  const RenderInputs inputs = Inputs(wp, static_cast<int32_t>(state.range(0)));
  PixelBuffer buffer;
  CreateImageBuffer(buffer, ImageSizeForOrientation(inputs.orientation, wp));
  RedrawShadedImage(inputs, buffer, 1);
  const int32_t R = 15;
  for (int32_t x = 240; x <= 260; ++x) {
    for (int32_t dy = -R; dy < R; ++dy) {
      for (int32_t dx = -R; dx < R; ++dx) {
        const float fx = static_cast<float>(dx) + 0.5f, fy = static_cast<float>(dy) + 0.5f;
        const float d2 = fx * fx + fy * fy;
        if (d2 > 225.0f) continue;
        float& h = wp.At(x + dx, 250 + dy);
        h = std::min(h, 300.0f + 15.0f - std::sqrt(225.0f - d2));
      }
    }
  }
  ShadingRamp ramp;
  BuildShadingRamp(0, 128, 255, 750, ramp);
  std::vector<int32_t> scratch(1000);
  const IntRect region{240 - R - 1, 250 - R - 1, 260 + R + 1, 250 + R + 1};
  for (auto _ : state) {
    RenderCellRegion(inputs, buffer, region, ramp, scratch.data());
    benchmark::DoNotOptimize(buffer.bytes.data());
  }
}
BENCHMARK(BM_RegionUpdate)->Arg(7)->Arg(0)->Arg(1)->ArgName("orientation")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
