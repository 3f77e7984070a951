#include "render3d/detail_render.h"

#include "render2d/texel_lookup.h"
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "render3d/mesh_traversal.h"
#include "render3d/parallel_parts.h"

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
  RenderOutcome outcome = RenderOutcome::kComplete;
  while (!first.Done()) {
    observer.StepProgress(plan.progressLow + first.PassesDone());
    if (observer.CheckStopRequest() != 0) {
      outcome = RenderOutcome::kStopped;
      break;
    }
    RunParts(bands, [&](int32_t band) {
      ShadedMesh& mesh = *meshes[static_cast<size_t>(band)];
      for (int32_t n = 0; n < group && !mesh.Done(); ++n) mesh.Step();
    });
  }
  for (auto& mesh : meshes) mesh->Release();
  observer.EndProgress();
  observer.SetBusy(false);
  return outcome;
}

}  // namespace kelvora
