#pragma once
// One-pixel black lines on a picture, in top-down coordinates (y = 0 is the picture's top row),
// as the wire frames draw them: each segment from its first point up to but not including its
// last, so the joints of a polyline are painted once; clipped to the picture.

#include <cstdint>

#include "sim/pixel_buffer.h"

namespace kelvora {

// A point of the picture in top-down coordinates.
struct PicturePoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PicturePoint&) const = default;
};

// Paints the segments p[0]-p[1], ..., p[n-2]-p[n-1] black; pixel t of a segment of s = max(|dx|,
// |dy|) steps is (x0 + round(t dx / s), y0 + round(t dy / s)), t = 0..s-1, halves away from
// zero. Coordinates must lie within +-2^20; fewer than two points paint nothing.
void DrawPolyline(PixelBuffer& picture, const PicturePoint* points, int32_t count);

// Paints every byte white and the outermost rows and columns black (the frame of a drawing
// surface's rectangle with a white brush and a black pen).
void FillWhiteWithBlackFrame(PixelBuffer& picture);

}  // namespace kelvora
