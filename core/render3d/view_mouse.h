#pragma once
// What a mouse drag in the 3D view does to the camera, which cursor the view shows, and where
// the pointer goes when a drag reaches the window's edge. Client coordinates have y downward.

#include <cstdint>

#include "render3d/camera.h"
#include "sim/int_rect.h"

namespace kelvora {

// Mouse tools ("Rotation", "Zoom in/out", "Movement"); any other value rotates.
inline constexpr int32_t kMouseToolRotate = 1;
inline constexpr int32_t kMouseToolZoom = 2;
inline constexpr int32_t kMouseToolMove = 4;

// Modifier bits the view keeps from its own key presses and releases.
inline constexpr int32_t kShiftBit = 4;
inline constexpr int32_t kCtrlBit = 8;

// Modifier keys held during one mouse move (taken from the move itself, not the kept bits).
struct DragModifiers {
  bool shift = false;
  bool ctrl = false;
};

// The camera after one left-button move of dx, dy pixels: Shift zooms by (1 - 0.01 dy), held
// to 0.05..1000; else Ctrl pans (right and up with the pointer); else the mouse tool decides,
// and rotation lowers the elevation by dy div 2 (held to 0..90) and the azimuth by dx div 2
// (wrapped into -180..180). A move of one pixel therefore does not turn the camera.
Camera DragCamera(const Camera& camera, int32_t dx, int32_t dy, DragModifiers modifiers, int32_t mouseTool);

// The three cursors of the view.
enum class DragCursor {
  kRotate,
  kZoom,
  kMove,
};

// Zoom while the Shift bit is kept, else move while the Ctrl bit is, else by the mouse tool.
DragCursor CursorFor(int32_t modifierBits, int32_t mouseTool);

// Where a drag continues after a move to (x, y).
struct DragPosition {
  int32_t x = 0;
  int32_t y = 0;
  bool wrapped = false;  // the pointer left the client area and is put back at its centre
  bool operator==(const DragPosition&) const = default;
};

// (x, y) itself while it lies inside `client` (right and bottom exclusive); otherwise the
// centre ((left + right) div 2, (top + bottom) div 2), so that a drag never runs out of room.
DragPosition WrapDragPosition(int32_t x, int32_t y, const IntRect& client);

}  // namespace kelvora
