#include "render3d/detail_render.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "render2d/texel_lookup.h"
#include "render3d/mesh_traversal.h"
#include "render3d/parallel_parts.h"
#include "sim/worker_pool.h"

namespace kelvora {

bool DetailRenderingIsTextured(const Scene3D& scene) {
  return TextureModeOn(scene.look.textureFlags, scene.look.textureBitmap);
}

bool BeginDetailRendering(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, ShadedMesh& mesh) {
  return mesh.Begin(scene, camera, picture, kDetailStep, DetailRenderingIsTextured(scene));
}

RenderOutcome DetailRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, RunObserver& observer) {
  ShadedMesh mesh;
  if (!BeginDetailRendering(scene, camera, picture, mesh)) return RenderOutcome::kFailed;
  if (mesh.Done()) return RenderOutcome::kComplete;
  observer.SetBusy(true);
  const StripPlan& plan = mesh.Plan();
  observer.BeginProgress(kRenderingCaption, plan.progressLow, plan.progressHigh, 1, 1);
  RenderOutcome outcome = RenderOutcome::kComplete;
  for (int32_t v = plan.progressLow; !mesh.Done(); ++v) {
    observer.StepProgress(v);
    if (observer.CheckStopRequest() != 0) {
      outcome = RenderOutcome::kStopped;
      break;
    }
    mesh.Step();
  }
  mesh.Release();
  observer.EndProgress();
  observer.SetBusy(false);
  return outcome;
}

RenderOutcome DetailRender(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, RunObserver& observer,
                           int32_t threads) {
  const int32_t bands = std::clamp(threads, 1, std::max(picture.height, 1));
  if (bands <= 1) return DetailRender(scene, camera, picture, observer);
  std::vector<std::unique_ptr<ShadedMesh>> meshes;
  try {
    for (int32_t i = 0; i < bands; ++i) {
      meshes.push_back(std::make_unique<ShadedMesh>());
      meshes.back()->SetRowBand({SliceStart(picture.height, bands, i), SliceStart(picture.height, bands, i + 1)});
      if (!BeginDetailRendering(scene, camera, picture, *meshes.back())) return RenderOutcome::kFailed;
    }
  } catch (const std::bad_alloc&) {
    return RenderOutcome::kFailed;
  }
  ShadedMesh& first = *meshes.front();
  if (first.Done()) return RenderOutcome::kComplete;
  observer.SetBusy(true);
  const StripPlan& plan = first.Plan();
  observer.BeginProgress(kRenderingCaption, plan.progressLow, plan.progressHigh, 1, 1);
  const int32_t group = std::max(first.Passes() / 64, 1);
  // Strip 0 is the last one drawn; the group's passes are projected once, shared out among
  // the threads, and then every band paints them in order.
  std::vector<std::vector<ViewPoint>> strips;
  try {
    strips.resize(static_cast<size_t>(group) + 1);
    for (auto& strip : strips) strip.resize(first.StripPoints());
  } catch (const std::bad_alloc&) {
    for (auto& mesh : meshes) mesh->Release();
    observer.EndProgress();
    observer.SetBusy(false);
    return RenderOutcome::kFailed;
  }
  strips[0] = first.OpeningStrip();
  WorkerPool pool;
  const int32_t parts = pool.Start(bands);
  RenderOutcome outcome = RenderOutcome::kComplete;
  while (!first.Done()) {
    observer.StepProgress(plan.progressLow + first.PassesDone());
    if (observer.CheckStopRequest() != 0) {
      outcome = RenderOutcome::kStopped;
      break;
    }
    const int32_t start = first.PassesDone();
    const int32_t count = std::min(group, first.Passes() - start);
    auto project = [&](int32_t part) {
      for (int32_t k = SliceStart(count, parts, part); k < SliceStart(count, parts, part + 1); ++k) {
        first.ProjectPass(start + k, strips[static_cast<size_t>(k) + 1]);
      }
    };
    pool.Run(parts, project);
    // A part paints bands part, part + parts, ...: the bands, not the threads had, fix the bytes.
    auto paint = [&](int32_t part) {
      for (int32_t band = part; band < bands; band += parts) {
        ShadedMesh& mesh = *meshes[static_cast<size_t>(band)];
        for (int32_t k = 0; k < count; ++k) {
          mesh.StepWith(strips[static_cast<size_t>(k)], strips[static_cast<size_t>(k) + 1]);
        }
      }
    };
    pool.Run(parts, paint);
    std::swap(strips[0], strips[static_cast<size_t>(count)]);
  }
  for (auto& mesh : meshes) mesh->Release();
  observer.EndProgress();
  observer.SetBusy(false);
  return outcome;
}

}  // namespace kelvora
