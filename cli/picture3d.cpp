#include "picture3d.h"

#include <thread>

#include "render3d/view_picture.h"
#include "session/tool_stand.h"
#include "terminal_progress.h"

namespace kelvora::cli {

bool Render3DPicture(const PictureOptions& o, const CuttingSession& session, PixelBuffer& picture, std::string& message,
                     const DeviationMap* deviation) {
  const CameraOptions& c = o.camera;
  CameraRequest camera;
  camera.elevation = c.elevation;
  camera.azimuth = c.azimuth;
  camera.viewZoom = c.viewZoom;
  camera.size = c.size.value_or(std::array<int32_t, 2>{640, 480});
  camera.fitToScreen = c.fitToScreen;

  RealisticRequest realistic;
  const unsigned cores = std::thread::hardware_concurrency();
  // --threads shares the detail and realistic renderings out; the picture is the same on any count.
  realistic.threads = o.threads.value_or(cores == 0 ? 1 : static_cast<int32_t>(cores));
  realistic.depthColors = o.depthColors;
  // Where the tool stands may take a trace of the whole tool path: only for the drawing that shows it.
  if (o.view3D == kView3DRealistic) realistic.toolAt = ToolStandsAt(session);
  realistic.profile = &session.document().data().profile;
  realistic.stepsPerMm = session.runState().stepsPerMm;
  if (o.overlayChecks) {
    realistic.marks.checkCells = &session.runChecks().cells();
    realistic.marks.rapidCells = &session.RapidCutCells();
  }
  realistic.marks.deviation = deviation;
  TerminalProgress progress(0);
  return DrawViewPicture(o.view3D.value_or(kView3DQuick), camera, session.Shown(), realistic, progress, picture,
                         message);
}

}  // namespace kelvora::cli
