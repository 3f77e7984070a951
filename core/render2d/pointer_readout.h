#pragma once
// What the plan view tells about the point under the mouse: the position and depth of the
// cell in millimetres, formatted for the coordinate pane, and the zoom pane's text.

#include <cstdint>
#include <string>

#include "sim/workpiece.h"

namespace kelvora {

// Millimetres; z is 0 at the uncut top and negative below it.
struct PointerPosition {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const PointerPosition&) const = default;
};

// The position of cell (x, y), which must lie on the workpiece: (scale * x / zoom + zoomOffsetX)
// / stepsPerMm, likewise for y, and (scale * h / zoom - matZ) / stepsPerMm for its height h.
PointerPosition PointerPositionOfCell(const Workpiece& workpiece, int32_t stepsPerMm, int32_t x, int32_t y);

// "x:%.02f, y:%.02f, z:%.04f" in millimetres, or with useInch "x:%.03f, y:%.03f, z:%.05f" of
// the values multiplied by 0.03937008 in single precision.
std::string FormatCoordinates(const PointerPosition& position, bool useInch);

// "%dx".
std::string FormatZoomText(int32_t zoom);

}  // namespace kelvora
