#include "picture3d.h"

#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "render3d/scene.h"
#include "terminal_progress.h"

namespace kelvora::cli {

bool Render3DPicture(const PictureOptions& o, const ShownBlock& block, PixelBuffer& picture, std::string& message) {
  const CameraOptions& c = o.camera;
  const std::array<int32_t, 2> size = c.size.value_or(std::array<int32_t, 2>{640, 480});
  const Result made = CreatePicture(picture, size[0], size[1]);
  if (!made.ok) {
    message = made.message;
    return false;
  }
  const Scene3D scene = SceneOf(block, BaseHeightOf(block));

  Camera camera;
  if (c.elevation) camera.elevation = *c.elevation;
  if (c.azimuth) camera.azimuth = *c.azimuth;
  if (c.viewZoom) camera.viewZoom = *c.viewZoom;
  camera = ClampCamera(camera);
  if (c.fitToScreen) camera = FitToScreen(scene, camera, picture.width, picture.height);

  const Render3DMode mode = ConfirmationMode(o.view3D.value_or(kView3DQuick));
  TerminalProgress progress(0);
  if (Draw3D(mode, scene, camera, picture, progress) == RenderOutcome::kFailed) {
    message = kCouldNotDisplay3D;
    return false;
  }
  return true;
}

}  // namespace kelvora::cli
