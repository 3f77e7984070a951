#include "render3d/view_picture.h"

#include "render2d/depth_colors.h"
#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "render3d/realistic_render.h"
#include "render3d/scene.h"

namespace kelvora {

namespace {

RealisticOptions RealisticOptionsOf(const RealisticRequest& request, const Workpiece& workpiece) {
  RealisticOptions options;
  options.threads = request.threads;
  options.depthColors = request.depthColors;
  options.marks = request.marks;
  options.mmPerDot = MmPerDot(workpiece, request.stepsPerMm);
  if (request.toolAt && request.profile != nullptr) {
    const CuttingProfile& p = *request.profile;
    const ToolPosition& at = *request.toolAt;
    options.tool = ToolAtSteps(workpiece, request.stepsPerMm, p.toolKind, p.toolDiameter, p.tipDiameter, p.tipAngle,
                               at.x, at.y, at.z);
  }
  return options;
}

}  // namespace

bool DrawViewPicture(int32_t renderingFlags, const CameraRequest& request, const ShownBlock& block,
                     const RealisticRequest& realistic, RunObserver& observer, PixelBuffer& picture,
                     std::string& message) {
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

  const Render3DMode mode = ConfirmationMode(renderingFlags);
  if (mode == Render3DMode::kRealistic) {
    if (block.workpiece == nullptr || RenderRealistic(scene, camera, RealisticOptionsOf(realistic, *block.workpiece),
                                                      picture) == RealisticOutcome::kFailed) {
      message = kCouldNotDisplay3D;
      return false;
    }
    return true;
  }
  if (Draw3D(mode, scene, camera, picture, observer, realistic.threads) == RenderOutcome::kFailed) {
    message = kCouldNotDisplay3D;
    return false;
  }
  return true;
}

}  // namespace kelvora
