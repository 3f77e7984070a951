#include "render2d/pointer_readout.h"

#include <cstdio>

#include "render2d/view_geometry.h"

namespace kelvora {

PointerPosition PointerPositionOfCell(const Workpiece& workpiece, int32_t stepsPerMm, int32_t x, int32_t y) {
  PointerPosition position;
  if (stepsPerMm <= 0 || workpiece.scale <= 0 || workpiece.zoom <= 0) return position;
  position.x = MmOfSteps(StepsOfCellX(workpiece, x), stepsPerMm);
  position.y = MmOfSteps(StepsOfCellY(workpiece, y), stepsPerMm);
  if (workpiece.HasHeights()) position.z = MmOfSteps(StepsOfHeight(workpiece, workpiece.At(x, y)), stepsPerMm);
  return position;
}

std::string FormatCoordinates(const PointerPosition& position, bool useInch) {
  char buffer[128];
  if (useInch) {
    constexpr float kInchPerMm = 0.03937008f;
    std::snprintf(buffer, sizeof buffer, "x:%.03f, y:%.03f, z:%.05f", position.x * kInchPerMm, position.y * kInchPerMm,
                  position.z * kInchPerMm);
  } else {
    std::snprintf(buffer, sizeof buffer, "x:%.02f, y:%.02f, z:%.04f", position.x, position.y, position.z);
  }
  return buffer;
}

std::string FormatZoomText(int32_t zoom) { return std::to_string(zoom) + "x"; }

}  // namespace kelvora
