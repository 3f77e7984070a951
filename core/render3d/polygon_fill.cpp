#include "render3d/polygon_fill.h"

#include <algorithm>

#include "sim/units.h"

namespace kelvora {

namespace {

struct Edge {
  int32_t x0, y0;  // lower end (smaller r)
  int32_t x1, y1;
  int32_t dx, dy;  // dy > 0
};

// Tags of a crossing: at the edge's lower end, at its upper end, or between.
constexpr int32_t kAtLower = 3;
constexpr int32_t kAtUpper = 5;
constexpr int32_t kBetween = 0;

struct Crossing {
  int32_t x;
  int32_t tag;
};

void PaintSpan(PixelBuffer& picture, int32_t row, int32_t from, int32_t to, uint8_t blue, uint8_t green, uint8_t red) {
  from = std::max(from, 0);
  to = std::min(to, picture.width - 1);
  if (from > to) return;
  uint8_t* p = picture.PixelAt(from, row);
  for (int32_t x = from; x <= to; ++x, p += 3) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  }
}

}  // namespace

bool PolygonCanPaint(const ScreenPoint* corners, int32_t count, int32_t width, int32_t height, const RowBand& band) {
  int32_t lowest = corners[0].r, highest = corners[0].r;
  int32_t left = corners[0].x, right = corners[0].x;
  for (int32_t i = 1; i < count; ++i) {
    lowest = std::min(lowest, corners[i].r);
    highest = std::max(highest, corners[i].r);
    left = std::min(left, corners[i].x);
    right = std::max(right, corners[i].x);
  }
  // Every crossing lies between the x of its edge's ends, so within left..right.
  return lowest != highest && highest >= std::max(band.low, 0) && lowest < std::min(height, band.high) && right >= 0 &&
         left < width;
}

void FillPolygon(PixelBuffer& picture, const ScreenPoint* corners, int32_t count, uint32_t color, const RowBand& band) {
  if (picture.Empty() || count < 3 || count > 4) return;
  Edge edges[4];
  int32_t edgeCount = 0;
  int32_t lowest = corners[0].r, highest = corners[0].r;
  for (int32_t i = 0; i < count; ++i) {
    const ScreenPoint& a = corners[i];
    const ScreenPoint& b = corners[(i + 1) % count];
    lowest = std::min(lowest, a.r);
    highest = std::max(highest, a.r);
    if (a.r == b.r) continue;
    const ScreenPoint& lo = a.r < b.r ? a : b;
    const ScreenPoint& hi = a.r < b.r ? b : a;
    edges[edgeCount++] = {lo.x, lo.r, hi.x, hi.r, hi.x - lo.x, hi.r - lo.r};
  }
  if (edgeCount == 0) return;
  const auto blue = static_cast<uint8_t>(color >> 16);
  const auto green = static_cast<uint8_t>(color >> 8);
  const auto red = static_cast<uint8_t>(color);
  const int32_t rowFrom = std::max({lowest, 0, band.low});
  const int32_t rowTo = std::min({highest, picture.height - 1, band.high - 1});
  for (int32_t y = rowFrom; y <= rowTo; ++y) {
    Crossing crossings[4];
    int32_t n = 0;
    for (int32_t e = 0; e < edgeCount; ++e) {
      const Edge& edge = edges[e];
      if (y < edge.y0 || y > edge.y1) continue;
      Crossing c;
      if (y == edge.y0) {
        c = {edge.x0, kAtLower};
      } else if (y == edge.y1) {
        c = {edge.x1, kAtUpper};
      } else {
        c = {edge.x0 + MulDiv(edge.dx, y - edge.y0, edge.dy), kBetween};
      }
      // After every crossing with a smaller or equal x; dropped where one edge ends at the
      // point where another begins, so that vertex counts once.
      int32_t at = 0;
      bool dropped = false;
      while (at < n && crossings[at].x <= c.x) {
        if (crossings[at].x == c.x && (crossings[at].tag & c.tag) == 1) dropped = true;
        ++at;
      }
      if (dropped) continue;
      for (int32_t k = n; k > at; --k) crossings[k] = crossings[k - 1];
      crossings[at] = c;
      ++n;
    }
    if (n < 2) continue;
    PaintSpan(picture, y, crossings[0].x, crossings[1].x, blue, green, red);
    if (n == 3) PaintSpan(picture, y, crossings[1].x, crossings[2].x, blue, green, red);
    if (n == 4) PaintSpan(picture, y, crossings[2].x, crossings[3].x, blue, green, red);
  }
}

}  // namespace kelvora
