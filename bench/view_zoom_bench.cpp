// The 2D view's picture at a display scale on a 4002 x 3002-cell block, for a 1280 x 800
// window: what one paint of the whole window costs when the wheel or Fit to Window has
// changed the scale (plan view from the heights farther than one to one, from the picture
// closer), and the relief drawn from the block at the coarser dot.

#include <benchmark/benchmark.h>

#include <cmath>

#include "render2d/image_buffer.h"
#include "render2d/scaled_picture.h"
#include "render2d/shaded_image.h"
#include "render2d/view_geometry.h"
#include "render2d/view_zoom.h"

namespace kelvora {
namespace {

constexpr int32_t kWindowWidth = 1280, kWindowHeight = 800;

// Grooves, a slope and a bowl, so that most cells are shaded rather than flat.
const Workpiece& LargeBlock() {
  static const Workpiece wp = [] {
    Workpiece w;
    w.scale = 1;
    w.matX = 4002;
    w.matY = 3002;
    w.matZ = 2000;
    const float top = w.TopHeight();
    w.heights.assign(static_cast<size_t>(w.matX) * w.matY, top);
    for (int32_t y = 0; y < w.matY; ++y) {
      for (int32_t x = 0; x < w.matX; ++x) {
        float& h = w.At(x, y);
        if ((x / 40) % 3 == 0) h = top - 100.0f - 60.0f * std::sin(static_cast<float>(y) * 0.01f);
        const float dx = static_cast<float>(x - 2800), dy = static_cast<float>(y - 1500);
        const float r2 = dx * dx + dy * dy;
        if (r2 < 800.0f * 800.0f) h = std::min(h, top - 400.0f + r2 / 1600.0f);
      }
    }
    return w;
  }();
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

const PixelBuffer& PlanPicture() {
  static const PixelBuffer picture = [] {
    PixelBuffer p;
    CreateImageBuffer(p, {LargeBlock().matX, LargeBlock().matY});
    RedrawShadedImage(Inputs(LargeBlock(), 7), p);
    return p;
  }();
  return picture;
}

// Arg: 0 the fit of the whole block, else 1 / arg (cells per pixel).
ViewScale ReducedScale(int64_t arg) {
  if (arg == 0) return FitScale({LargeBlock().matX, LargeBlock().matY}, kWindowWidth, kWindowHeight);
  return {1, static_cast<int32_t>(arg)};
}

IntRect WindowArea(ViewScale scale) {
  const ImageSize whole = ScaledSize({LargeBlock().matX, LargeBlock().matY}, scale);
  return {0, 0, std::min(whole.width, kWindowWidth), std::min(whole.height, kWindowHeight)};
}

void BM_ReducedPlan(benchmark::State& state) {
  const RenderInputs inputs = Inputs(LargeBlock(), 7);
  const PixelBuffer& picture = PlanPicture();
  const ViewScale scale = ReducedScale(state.range(0));
  const IntRect area = WindowArea(scale);
  PixelBuffer out;
  for (auto _ : state) {
    RenderReducedPlan(inputs, picture, picture, scale, area, out);
    benchmark::DoNotOptimize(out.bytes.data());
  }
}
BENCHMARK(BM_ReducedPlan)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Arg: pixels per cell.
void BM_MagnifiedPlan(benchmark::State& state) {
  const PixelBuffer& picture = PlanPicture();
  const ViewScale scale{static_cast<int32_t>(state.range(0)), 1};
  const ImageSize whole = ScaledSize({picture.width, picture.height}, scale);
  // Somewhere in the middle of the block.
  const IntRect area{whole.width / 2, whole.height / 2, whole.width / 2 + kWindowWidth,
                     whole.height / 2 + kWindowHeight};
  PixelBuffer out;
  for (auto _ : state) {
    RenderMagnified(picture, scale, area, out);
    benchmark::DoNotOptimize(out.bytes.data());
  }
}
BENCHMARK(BM_MagnifiedPlan)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

// The relief of orientation 3 at the block's fit: the reduction and the full redraw of it.
void BM_ReducedRelief(benchmark::State& state) {
  const ViewScale scale = ReducedScale(state.range(0));
  Workpiece coarse;
  PixelBuffer relief;
  for (auto _ : state) {
    ReduceWorkpiece(LargeBlock(), scale, coarse);
    const RenderInputs inputs = Inputs(coarse, 3);
    RecreateImageBuffer(relief, ImageSizeForOrientation(3, coarse));
    RedrawShadedImage(inputs, relief, 1);
    benchmark::DoNotOptimize(relief.bytes.data());
  }
}
BENCHMARK(BM_ReducedRelief)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
