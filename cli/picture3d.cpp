#include "picture3d.h"

#include "render3d/view_picture.h"
#include "terminal_progress.h"

namespace kelvora::cli {

bool Render3DPicture(const PictureOptions& o, const ShownBlock& block, PixelBuffer& picture, std::string& message) {
  const CameraOptions& c = o.camera;
  CameraRequest request;
  request.elevation = c.elevation;
  request.azimuth = c.azimuth;
  request.viewZoom = c.viewZoom;
  if (c.size) request.size = *c.size;
  request.fitToScreen = c.fitToScreen;
  TerminalProgress progress(0);
  return DrawViewPicture(o.view3D.value_or(kView3DQuick), request, block, progress, picture, message);
}

}  // namespace kelvora::cli
