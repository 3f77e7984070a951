#include "picture3d.h"

#include <thread>

#include "render2d/depth_colors.h"
#include "render3d/draw3d.h"
#include "render3d/fit_to_screen.h"
#include "render3d/picture.h"
#include "render3d/realistic_render.h"
#include "render3d/scene.h"
#include "session/tool_stand.h"
#include "terminal_progress.h"

namespace kelvora::cli {

namespace {

RealisticOptions RealisticOptionsOf(const PictureOptions& o, const CuttingSession& session) {
  RealisticOptions options;
  const unsigned cores = std::thread::hardware_concurrency();
  options.threads = o.threads.value_or(cores == 0 ? 1 : static_cast<int32_t>(cores));
  options.depthColors = o.depthColors;
  if (o.overlayChecks) {
    options.marks.checkCells = &session.runChecks().cells();
    options.marks.rapidCells = &session.RapidCutCells();
  }
  const DocumentData& d = session.document().data();
  const int32_t stepsPerMm = session.runState().stepsPerMm;
  options.mmPerDot = MmPerDot(d.workpiece, stepsPerMm);
  if (const std::optional<ToolPosition> at = ToolStandsAt(session)) {
    const CuttingProfile& p = d.profile;
    options.tool = ToolAtSteps(d.workpiece, stepsPerMm, p.toolKind, p.toolDiameter, p.tipDiameter, p.tipAngle, at->x,
                               at->y, at->z);
  }
  return options;
}

}  // namespace

bool Render3DPicture(const PictureOptions& o, const CuttingSession& session, PixelBuffer& picture, std::string& message,
                     const DeviationMap* deviation) {
  const CameraOptions& c = o.camera;
  const std::array<int32_t, 2> size = c.size.value_or(std::array<int32_t, 2>{640, 480});
  const Result made = CreatePicture(picture, size[0], size[1]);
  if (!made.ok) {
    message = made.message;
    return false;
  }
  const ShownBlock block = session.Shown();
  const Scene3D scene = SceneOf(block, BaseHeightOf(block));

  Camera camera;
  if (c.elevation) camera.elevation = *c.elevation;
  if (c.azimuth) camera.azimuth = *c.azimuth;
  if (c.viewZoom) camera.viewZoom = *c.viewZoom;
  camera = ClampCamera(camera);
  if (c.fitToScreen) camera = FitToScreen(scene, camera, picture.width, picture.height);

  if (o.view3D == kView3DRealistic) {
    RealisticOptions options = RealisticOptionsOf(o, session);
    options.marks.deviation = deviation;
    if (RenderRealistic(scene, camera, options, picture) == RealisticOutcome::kFailed) {
      message = kCouldNotDisplay3D;
      return false;
    }
    return true;
  }
  const Render3DMode mode = ConfirmationMode(o.view3D.value_or(kView3DQuick));
  TerminalProgress progress(0);
  // --threads shares the detail rendering out; the picture is the same on any count.
  if (Draw3D(mode, scene, camera, picture, progress, o.threads.value_or(1)) == RenderOutcome::kFailed) {
    message = kCouldNotDisplay3D;
    return false;
  }
  return true;
}

}  // namespace kelvora::cli
