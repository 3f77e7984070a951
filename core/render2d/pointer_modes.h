#pragma once
// Arithmetic of the plan view's pointer modes: where a point is held while a probe or an
// effective-range drag has the mouse, where the "Partial Zoom" rectangle may go, where it
// starts, and how far the arrow keys nudge the pointer. Image coordinates throughout (y
// downwards from the top of the picture).

#include <cstdint>

#include "render2d/view_geometry.h"

namespace kelvora {

struct ImagePoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ImagePoint&) const = default;
};

// The part of the picture inside the window: left, top inclusive, right, bottom exclusive.
struct VisibleArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Probe and effective range: x into 0..matX - 1, y into 0..matY - 1.
ImagePoint ClampToGrid(ImagePoint point, int32_t matX, int32_t matY);

// Zoom mode: the anchor (the rectangle's lower-left corner) at least 0 and below matX minus
// the rectangle's width (else matX / 2 - 1), y from the rectangle's height to matY - 1.
ImagePoint ConstrainZoomAnchor(ImagePoint point, const ZoomRectangle& rectangle, int32_t matX, int32_t matY);

// The rectangle "Partial Zoom" starts with: half the grid at the picture's lower-left corner
// (shrunk to a smaller window), shifted right when its anchor lies left of the visible part
// and up when the anchor lies at or below the visible bottom, so that the user sees it.
ZoomRectangle PlaceZoomRectangle(int32_t matX, int32_t matY, const VisibleArea& visible);

// The arrow keys while probing: one pixel, ten with Shift.
ImagePoint NudgePoint(ImagePoint point, int32_t dx, int32_t dy, bool shift);

}  // namespace kelvora
