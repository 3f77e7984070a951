#include "render3d/draw3d.h"

#include <new>

#include "render3d/picture.h"
#include "render3d/quick_render.h"
#include "render3d/realistic_render.h"
#include "render3d/wire_frame.h"

namespace kelvora {

Render3DMode ConfirmationMode(int32_t renderingFlags) {
  if ((renderingFlags & kConfirmDetail) != 0) return Render3DMode::kDetail;
  if ((renderingFlags & kConfirmQuick) != 0) return Render3DMode::kQuick;
  if ((renderingFlags & kConfirmRealisticBit) != 0) return Render3DMode::kRealistic;
  return Render3DMode::kWireFrame;
}

int32_t WithConfirmationMode(int32_t renderingFlags, int32_t bit, bool& redraw) {
  redraw = (renderingFlags & bit) == 0;
  return redraw ? (renderingFlags & 3) | bit : renderingFlags;
}

RenderOutcome Draw3D(Render3DMode mode, const Scene3D& scene, const Camera& camera, PixelBuffer& picture,
                     RunObserver& observer, int32_t threads) {
  ClearPicture(picture);
  if (picture.Empty()) return RenderOutcome::kComplete;
  switch (mode) {
    case Render3DMode::kDetail:
      return DetailRender(scene, camera, picture, observer, threads);
    case Render3DMode::kQuick:
      return QuickRender(scene, camera, picture) ? RenderOutcome::kComplete : RenderOutcome::kFailed;
    case Render3DMode::kRealistic: {
      RealisticOptions options;
      options.threads = threads;
      return RenderRealistic(scene, camera, options, picture) == RealisticOutcome::kComplete ? RenderOutcome::kComplete
                                                                                             : RenderOutcome::kFailed;
    }
    case Render3DMode::kWireFrame:
      break;
  }
  WireFramePoints points;
  try {
    if (scene.workpiece != nullptr) points.Allocate(WireFrameKind::kFull, scene.workpiece->matX, scene.workpiece->matY);
  } catch (const std::bad_alloc&) {
    return RenderOutcome::kFailed;
  }
  return DrawWireFrame(scene, camera, WireFrameKind::kFull, picture, points) ? RenderOutcome::kComplete
                                                                             : RenderOutcome::kFailed;
}

}  // namespace kelvora
