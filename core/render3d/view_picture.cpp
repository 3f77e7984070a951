#include "render3d/view_picture.h"

#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "render3d/scene.h"

namespace kelvora {

bool DrawViewPicture(int32_t renderingFlags, const CameraRequest& request, const ShownBlock& block,
                     RunObserver& observer, PixelBuffer& picture, std::string& message) {
  const Result made = CreatePicture(picture, request.size[0], request.size[1]);
  if (!made.ok) {
    message = made.message;
    return false;
  }
  const Scene3D scene = SceneOf(block, BaseHeightOf(block));

  Camera camera;
  if (request.elevation) camera.elevation = *request.elevation;
  if (request.azimuth) camera.azimuth = *request.azimuth;
  if (request.viewZoom) camera.viewZoom = *request.viewZoom;
  camera = ClampCamera(camera);
  if (request.fitToScreen) camera = FitToScreen(scene, camera, picture.width, picture.height);

  if (Draw3D(ConfirmationMode(renderingFlags), scene, camera, picture, observer) == RenderOutcome::kFailed) {
    message = kCouldNotDisplay3D;
    return false;
  }
  return true;
}

}  // namespace kelvora
