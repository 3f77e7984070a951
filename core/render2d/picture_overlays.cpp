#include "render2d/picture_overlays.h"

#include <new>

#include "render2d/check_overlay.h"
#include "render2d/depth_colors.h"

namespace kelvora {

bool DrawPictureOverlays(const PixelBuffer& picture, const Workpiece& workpiece, const PictureOverlays& o,
                         PixelBuffer& drawn) try {
  drawn = picture;
  static const std::vector<uint8_t> kNone;
  const std::vector<uint8_t>& rapid = o.rapidCells != nullptr ? *o.rapidCells : kNone;
  if (o.depthLegend) DrawDepthLegend(drawn, DepthColorRange(workpiece) * MmPerDot(workpiece, o.stepsPerMm));
  if (o.rapidCuts) MarkRapidCutCells(drawn, workpiece, rapid);
  if (o.checks) MarkCheckCells(drawn, workpiece, o.checkCells != nullptr ? *o.checkCells : kNone, rapid);
  if (o.path) DrawToolPath(drawn, workpiece, *o.path, o.tool);
  return true;
} catch (const std::bad_alloc&) {
  drawn = PixelBuffer{};
  return false;
}

}  // namespace kelvora
