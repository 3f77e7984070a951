// The settings dialogs' previews, redrawn while a slider is dragged or a button pressed: the
// lit hemisphere of "Light-source Setup" and the resampled, turned picture of "Texture Setup",
// at the sides a preview has at the usual font size and on a 2x screen.

#include <benchmark/benchmark.h>

#include <cmath>

#include "render3d/light_preview.h"
#include "render3d/texture_preview.h"

namespace kelvora {
namespace {

void BM_LightPreviewDraw(benchmark::State& state) {
  LightPreview preview(static_cast<int32_t>(state.range(0)));
  const float length = std::sqrt(1.5f);
  int32_t primary = 900;
  for (auto _ : state) {
    preview.Draw({-0.5f / length, 0.5f / length, 1.0f / length}, primary, 50, 750);
    primary = primary == 900 ? 950 : 900;  // a slider on the move
    benchmark::DoNotOptimize(preview.picture().bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_LightPreviewDraw)->Arg(190)->Arg(380);

void BM_LightPreviewBuild(benchmark::State& state) {
  for (auto _ : state) {
    LightPreview preview(static_cast<int32_t>(state.range(0)));
    benchmark::DoNotOptimize(preview.picture().bytes.data());
  }
}
BENCHMARK(BM_LightPreviewBuild)->Arg(190)->Arg(380);

PixelBuffer Photo(int32_t width, int32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.stride = StrideForWidth(width);
  p.bytes.resize(static_cast<size_t>(p.stride) * height);
  for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = static_cast<uint8_t>(i * 7 + i / 997);
  return p;
}

void BM_TexturePreviewBuild(benchmark::State& state) {
  const PixelBuffer photo = Photo(2048, 1536);
  const int32_t side = static_cast<int32_t>(state.range(0));
  PixelBuffer square = WhiteSquare(side);
  PixelBuffer oriented = WhiteSquare(side);
  for (auto _ : state) {
    ResampleTexturePreview(photo, square);
    OrientTexturePreview(square, 1, true, oriented);
    benchmark::DoNotOptimize(oriented.bytes.data());
  }
}
BENCHMARK(BM_TexturePreviewBuild)->Arg(170)->Arg(340);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
