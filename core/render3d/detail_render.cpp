#include "render3d/detail_render.h"

#include "render2d/texel_lookup.h"
#include "render3d/mesh_traversal.h"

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

}  // namespace kelvora
