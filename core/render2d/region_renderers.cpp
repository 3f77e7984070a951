#include "render2d/region_renderers.h"

#include <algorithm>

namespace kelvora {

namespace {

// Cell rectangle after clamping: x0 <= x < x1, y0 <= y < y1.
struct Region {
  int32_t x0, y0, x1, y1;
};

void RenderPlanRegion(const PixelRules& rules, PixelBuffer& buffer, const Region& r, int32_t* /*scratch*/) {
  for (int32_t y = r.y0; y < r.y1; ++y) {
    uint8_t* p = buffer.PixelAt(r.x0, y);
    for (int32_t x = r.x0; x < r.x1; ++x, p += 3) {
      const uint32_t color = rules.PlanColor(x, y);
      p[0] = static_cast<uint8_t>(color >> 16);
      p[1] = static_cast<uint8_t>(color >> 8);
      p[2] = static_cast<uint8_t>(color);
    }
  }
}

// Loop positions [first, last) of row y that project onto the image columns the region
// touches, both bounds clamped into 1..matX-1.
//
// Orientation 3 shades loop position (x, y) from the centre (x - 1, y), whose upper-left
// neighbour is (x - 2, y + 1). A cut cell at (x1 - 2, y0 + 1), the corner the region's
// widening by R + 1 leaves only one cell from its right edge, therefore changes the colour of
// loop position (x1, y0), one past the band y + x1 - y0. Small tools reach that corner (a
// footprint of half-width 1, or a square end mill of half-width up to 3), so the band is one
// column wider there; the extra column is repainted over an exactly rebuilt horizon and stays
// correct.
template <int O>
void Band(const Region& r, int32_t y, int32_t matX, int32_t& first, int32_t& last) {
  if constexpr (O == 0 || O == 2) {
    first = r.y0 + r.x0 - y;
    last = r.y1 + r.x1 - y;
  } else if constexpr (O == 1) {
    first = y + r.x0 - r.y1;
    last = y + r.x1 - r.y0;
  } else {
    first = y + r.x0 - r.y1;
    last = y + r.x1 - r.y0 + 1;
  }
  first = std::clamp(first, 1, matX - 1);
  last = std::clamp(last, 1, matX - 1);
}

template <int O>
void RenderReliefRegion(const PixelRules& rules, PixelBuffer& buffer, const Region& r, int32_t* horizon) {
  using G = ReliefGeometry<O>;
  const int32_t mx = rules.matX, my = rules.matY;
  const int32_t t = std::max(rules.roundedTop, 0);
  const int32_t top = buffer.height - 1;
  std::fill(horizon, horizon + (mx + my), 0);

  // The horizon that the rows in front of the region leave in the columns it touches.
  auto front = [&](int32_t y) {
    int32_t first, last;
    Band<O>(r, y, mx, first, last);
    for (int32_t x = first; x < last; ++x) {
      const int32_t k = ColumnLength(rules.H(x + G::kDrawnDx, y + G::kDrawnDy), buffer.height);
      const int32_t c = G::Column(x, y, mx, my);
      const int32_t reach = std::min(G::BaseRow(x, y, mx, my) + k, top);
      horizon[c] = std::max(horizon[c], reach);
    }
  };
  auto repaint = [&](int32_t y) {
    int32_t first, last;
    Band<O>(r, y, mx, first, last);
    for (int32_t x = first; x < last; ++x) {
      PaintReliefCell<O>(rules, buffer, horizon, x, y);
      if (!G::BackEdge(x, y, mx, my)) continue;
      // Nothing stands behind this cell in its column: clear what a taller column showed.
      const int32_t c = G::Column(x, y, mx, my);
      const auto limit =
          static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(G::BaseRow(x, y, mx, my)) + t, top));
      for (int32_t row = horizon[c] + 1; row <= limit; ++row) {
        uint8_t* p = buffer.PixelAt(c, row);
        p[0] = p[1] = p[2] = 255;
      }
    }
  };

  if constexpr (G::descending) {
    for (int32_t y = my - 2; y >= r.y1; --y) front(y);
    const int32_t stop = std::max(r.y0 - t, 1);
    for (int32_t y = r.y1 - 1; y >= stop; --y) repaint(y);
  } else {
    for (int32_t y = 1; y < r.y0; ++y) front(y);
    const int32_t stop = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(r.y1) + t, my - 1));
    for (int32_t y = r.y0; y < stop; ++y) repaint(y);
  }
}

using RegionRenderer = void (*)(const PixelRules&, PixelBuffer&, const Region&, int32_t*);

// Indexed by orientation: the four relief views, then the plan view for 4..7.
constexpr RegionRenderer kRegionRenderers[8] = {
    RenderReliefRegion<0>, RenderReliefRegion<1>, RenderReliefRegion<2>, RenderReliefRegion<3>,
    RenderPlanRegion,      RenderPlanRegion,      RenderPlanRegion,      RenderPlanRegion,
};

}  // namespace

void RenderCellRegion(const RenderInputs& inputs, PixelBuffer& buffer, const IntRect& cells, const ShadingRamp& ramp,
                      int32_t* scratch) {
  if (!CanPaint(inputs, buffer)) return;
  const Workpiece& wp = *inputs.workpiece;
  Region r{std::max(cells.left, 1), std::max(cells.top, 1), std::min(cells.right, wp.matX - 1),
           std::min(cells.bottom, wp.matY - 1)};
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
  const bool relief = inputs.orientation < 4;
  if (relief && scratch == nullptr) return;
  const PixelRules rules = MakePixelRules(inputs, ramp);
  kRegionRenderers[inputs.orientation](rules, buffer, r, scratch);
}
}  // namespace kelvora
