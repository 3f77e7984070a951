#include "render3d/line_raster.h"

#include <algorithm>
#include <cstdlib>

#include "sim/units.h"

namespace kelvora {

namespace {

void PaintBlack(PixelBuffer& picture, int32_t x, int32_t y) {
  uint8_t* p = picture.PixelAt(x, picture.height - 1 - y);
  p[0] = p[1] = p[2] = 0;
}

int32_t CoordinateAt(int32_t start, int32_t delta, int32_t steps, int32_t t) { return start + MulDiv(t, delta, steps); }

// Narrows [lo, hi] to the steps t whose coordinate start + round(t delta / steps) lies in
// 0..limit-1. The coordinate is monotonic in t, so each bound is found by bisection.
void ClipSteps(int32_t start, int32_t delta, int32_t steps, int32_t limit, int32_t& lo, int32_t& hi) {
  const auto inside = [&](int32_t t) {
    const int32_t c = CoordinateAt(start, delta, steps, t);
    return c >= 0 && c < limit;
  };
  // Below: before the picture in the direction of travel; above: past it.
  const auto before = [&](int32_t t) {
    const int32_t c = CoordinateAt(start, delta, steps, t);
    return delta >= 0 ? c < 0 : c >= limit;
  };
  if (lo > hi) return;
  // First t not before the picture.
  int32_t a = lo, b = hi + 1;
  while (a < b) {
    const int32_t mid = a + (b - a) / 2;
    if (before(mid)) {
      a = mid + 1;
    } else {
      b = mid;
    }
  }
  lo = a;
  // Last t inside the picture.
  a = lo;
  b = hi + 1;
  while (a < b) {
    const int32_t mid = a + (b - a) / 2;
    if (inside(mid)) {
      a = mid + 1;
    } else {
      b = mid;
    }
  }
  hi = a - 1;
}

void DrawSegment(PixelBuffer& picture, PicturePoint from, PicturePoint to) {
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  const int32_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  int32_t lo = 0, hi = steps - 1;
  ClipSteps(from.x, dx, steps, picture.width, lo, hi);
  ClipSteps(from.y, dy, steps, picture.height, lo, hi);
  for (int32_t t = lo; t <= hi; ++t) {
    PaintBlack(picture, CoordinateAt(from.x, dx, steps, t), CoordinateAt(from.y, dy, steps, t));
  }
}

}  // namespace

void DrawPolyline(PixelBuffer& picture, const PicturePoint* points, int32_t count) {
  if (picture.Empty()) return;
  for (int32_t i = 0; i + 1 < count; ++i) DrawSegment(picture, points[i], points[i + 1]);
}

void FillWhiteWithBlackFrame(PixelBuffer& picture) {
  if (picture.Empty()) return;
  std::fill(picture.bytes.begin(), picture.bytes.end(), uint8_t{255});
  for (int32_t x = 0; x < picture.width; ++x) {
    PaintBlack(picture, x, 0);
    PaintBlack(picture, x, picture.height - 1);
  }
  for (int32_t y = 0; y < picture.height; ++y) {
    PaintBlack(picture, 0, y);
    PaintBlack(picture, picture.width - 1, y);
  }
}

}  // namespace kelvora
