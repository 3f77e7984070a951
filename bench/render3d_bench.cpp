// Quick and detail rendering and the two wire frames of the 3D view at the default camera
// (elevation 60, azimuth -45, zoom 1) into the default 640 x 480 picture, on a block with
// grooves, a bowl and a hole cut through, so that walls, slopes and flat tops all occur.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "render3d/detail_render.h"
#include "render3d/picture.h"
#include "render3d/quick_render.h"
#include "render3d/scene.h"
#include "render3d/wire_frame.h"

namespace kelvora {
namespace {

Workpiece CutWorkpiece(int32_t cells) {
  Workpiece wp;
  wp.scale = 4;
  wp.matX = cells;
  wp.matY = cells;
  wp.matZ = 800;  // top height 200 dots
  const float top = wp.TopHeight();
  wp.heights.assign(static_cast<size_t>(cells) * cells, top);
  const float c = static_cast<float>(cells);
  for (int32_t y = 0; y < cells; ++y) {
    for (int32_t x = 0; x < cells; ++x) {
      float& h = wp.At(x, y);
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if ((x / 16) % 4 == 0) h = top - 20.0f - 10.0f * std::sin(fy * 0.05f);
      const float r = std::hypot(fx - 0.35f * c, fy - 0.6f * c);
      if (r < 0.2f * c) h = top - 0.5f * (0.2f * c - r);
      if (fx > 0.6f * c && fx < 0.8f * c && fy > 0.1f * c && fy < 0.4f * c) h = -1.0f;
    }
  }
  return wp;
}

// The whole block in the picture, as "Fit to Screen" would roughly show it.
Camera FittedCamera(int32_t cells) {
  Camera camera;
  camera.viewZoom = 400.0f / static_cast<float>(cells);
  return camera;
}

// Args: grid cells, 1 to fit the block into the picture (else the default zoom 1).
void BM_QuickRender(benchmark::State& state) {
  const Workpiece wp = CutWorkpiece(static_cast<int32_t>(state.range(0)));
  const Scene3D scene = DefaultScene(wp);
  const Camera camera = state.range(1) != 0 ? FittedCamera(wp.matX) : Camera{};
  PixelBuffer picture;
  CreatePicture(picture, 640, 480);
  ShadedMesh mesh;
  for (auto _ : state) {
    ClearPicture(picture);
    QuickRender(scene, camera, picture, mesh);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
}
BENCHMARK(BM_QuickRender)
    ->ArgsProduct({{500, 2000}, {0, 1}})
    ->ArgNames({"cells", "fit"})
    ->Unit(benchmark::kMillisecond);

void BM_DetailRender(benchmark::State& state) {
  const Workpiece wp = CutWorkpiece(static_cast<int32_t>(state.range(0)));
  const Scene3D scene = DefaultScene(wp);
  const Camera camera = state.range(1) != 0 ? FittedCamera(wp.matX) : Camera{};
  PixelBuffer picture;
  CreatePicture(picture, 640, 480);
  NullRunObserver observer;
  for (auto _ : state) {
    ClearPicture(picture);
    DetailRender(scene, camera, picture, observer);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
  state.counters["facets"] = static_cast<double>(scene.region.x1 - scene.region.x0 + 1) *
                             static_cast<double>(scene.region.y1 - scene.region.y0 + 1);
}
BENCHMARK(BM_DetailRender)
    ->ArgsProduct({{500, 2000}, {0, 1}})
    ->ArgNames({"cells", "fit"})
    ->Unit(benchmark::kMillisecond);

// Textured detail rendering with a 256 x 256 picture stretched over the block.
void BM_DetailRenderTextured(benchmark::State& state) {
  const Workpiece wp = CutWorkpiece(static_cast<int32_t>(state.range(0)));
  PixelBuffer texture;
  CreatePicture(texture, 256, 256);
  for (size_t i = 0; i < texture.bytes.size(); ++i) texture.bytes[i] = static_cast<uint8_t>(i * 7);
  Scene3D scene = DefaultScene(wp);
  scene.look.textureFlags = 1 | 2;
  scene.look.textureBitmap = &texture;
  const Camera camera = FittedCamera(wp.matX);
  PixelBuffer picture;
  CreatePicture(picture, 640, 480);
  NullRunObserver observer;
  for (auto _ : state) {
    ClearPicture(picture);
    DetailRender(scene, camera, picture, observer);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
}
BENCHMARK(BM_DetailRenderTextured)->Arg(500)->Arg(2000)->ArgName("cells")->Unit(benchmark::kMillisecond);

// Args: grid cells, 0 full (confirmation) or 1 fast (drag) wire frame.
void BM_WireFrame(benchmark::State& state) {
  const Workpiece wp = CutWorkpiece(static_cast<int32_t>(state.range(0)));
  const Scene3D scene = DefaultScene(wp);
  const WireFrameKind kind = state.range(1) != 0 ? WireFrameKind::kFast : WireFrameKind::kFull;
  const Camera camera = FittedCamera(wp.matX);
  PixelBuffer picture;
  CreatePicture(picture, 640, 480);
  WireFramePoints points;
  points.Allocate(kind, wp.matX, wp.matY);
  for (auto _ : state) {
    DrawWireFrame(scene, camera, kind, picture, points);
    benchmark::DoNotOptimize(picture.bytes.data());
  }
}
BENCHMARK(BM_WireFrame)->ArgsProduct({{500, 2000}, {0, 1}})->ArgNames({"cells", "fast"})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
