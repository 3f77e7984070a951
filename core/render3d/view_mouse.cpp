#include "render3d/view_mouse.h"

#include "sim/units.h"

namespace kelvora {

Camera DragCamera(const Camera& camera, int32_t dx, int32_t dy, DragModifiers modifiers, int32_t mouseTool) {
  Camera c = camera;
  const int32_t action = modifiers.shift                                              ? kMouseToolZoom
                         : modifiers.ctrl                                             ? kMouseToolMove
                         : mouseTool == kMouseToolZoom || mouseTool == kMouseToolMove ? mouseTool
                                                                                      : kMouseToolRotate;
  switch (action) {
    case kMouseToolZoom:
      // The factor is a double, as the constant 0.01 is; the product is stored as float.
      c.viewZoom = ClampDraggedZoom(static_cast<float>(c.viewZoom * (1.0 - 0.01 * dy)), c.viewZoom);
      break;
    case kMouseToolMove:
      c.panX = SaturateToInt32(int64_t{c.panX} + dx);
      c.panY = SaturateToInt32(int64_t{c.panY} - dy);
      break;
    default:
      c.elevation = ClampElevation(SaturateToInt32(int64_t{c.elevation} - dy / 2));
      c.azimuth = WrapAzimuth(SaturateToInt32(int64_t{c.azimuth} - dx / 2));
      break;
  }
  return c;
}

DragCursor CursorFor(int32_t modifierBits, int32_t mouseTool) {
  if ((modifierBits & kShiftBit) != 0) return DragCursor::kZoom;
  if ((modifierBits & kCtrlBit) != 0) return DragCursor::kMove;
  if (mouseTool == kMouseToolZoom) return DragCursor::kZoom;
  if (mouseTool == kMouseToolMove) return DragCursor::kMove;
  return DragCursor::kRotate;
}

DragPosition WrapDragPosition(int32_t x, int32_t y, const IntRect& client) {
  if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return {x, y, false};
  return {static_cast<int32_t>((int64_t{client.left} + client.right) / 2),
          static_cast<int32_t>((int64_t{client.top} + client.bottom) / 2), true};
}

}  // namespace kelvora
