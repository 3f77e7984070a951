#pragma once
// The full redraw of the 2D view's picture: the plan view (one pixel per cell, seen from above)
// and the four relief views (each cell a vertical column of pixels, hidden parts removed with a
// column horizon). The region renderers reuse the per-cell colour rules and the column painter
// declared here, so both paint exactly the same pixels for the same heights.

#include <cstdint>

#include "render2d/shading.h"
#include "render2d/shading_ramp.h"
#include "render2d/texel_lookup.h"
#include "render2d/view_geometry.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

inline constexpr uint32_t kCutThroughRed = 0x0000ffu;  // (255, 0, 0)
inline constexpr uint32_t kSideColorA = 0x004080u;     // (128, 64, 0)
inline constexpr uint32_t kSideColorB = 0x408000u;     // (0, 128, 64)

// Everything a picture depends on, filled by the caller from the document and the view.
struct RenderInputs {
  const Workpiece* workpiece = nullptr;
  ShadingSettings shading;
  uint32_t surfaceColor = 0xff0000u;  // 0x00BBGGRR
  bool colorSurface = false;          // "Color Surface"
  int32_t textureFlags = 0;
  const PixelBuffer* textureBitmap = nullptr;  // null or empty: no picture
  int32_t orientation = 7;                     // 0..3 relief views, 4..7 plan view
  // "Depth Colours": cut cells (below the top) in the depth ramp, shaded as the texture is,
  // the ramp's deep end at depthRange dots below the top.
  bool depthColors = false;
  float depthRange = 0.0f;
};

RenderInputs MakeRenderInputs(const Workpiece& workpiece, const SurfaceLook& look, int32_t orientation);

// Values derived once per call from the inputs; the per-cell rules read only these.
struct PixelRules {
  const float* heights = nullptr;
  int32_t matX = 0;
  int32_t matY = 0;
  float topHeight = 0.0f;
  int32_t roundedTop = 0;  // H
  ShadingSettings shading;
  int32_t threshold = 750;  // OBJ, at least 1
  int32_t flatLevel = 0;    // F
  uint32_t flatColor = 0;
  uint32_t surfaceColor = 0;
  bool colorSurface = false;
  bool texture = false;
  TexelLookup texel;
  const ShadingRamp* ramp = nullptr;  // plain-mode colours of sloped cells
  bool depthColors = false;
  float depthRange = 0.0f;

  // The depth ramp's colour of a cut cell of height c.
  uint32_t DepthBase(float c) const;

  float H(int32_t x, int32_t y) const { return heights[x + static_cast<int64_t>(y) * matX]; }

  // Colour of a plan-view pixel of cell (x, y); 1 <= x <= matX - 2, 1 <= y <= matY - 2.
  uint32_t PlanColor(int32_t x, int32_t y) const;

  // Colour of a relief column: loop position (lx, ly), shading centre (cx, cy). The centre may
  // lie at column 0 (orientation 3), whose left neighbour is then the previous element of the
  // row-major array: the last cell of the row below.
  uint32_t ReliefColor(int32_t lx, int32_t ly, int32_t cx, int32_t cy) const;
};

// Prepares the rules. `ramp` is the plain-mode table of sloped colours; it must hold the
// workpiece colour shaded by the ramp rule (which the arithmetic equals).
PixelRules MakePixelRules(const RenderInputs& inputs, const ShadingRamp& ramp);

// True when the buffer has the size this orientation paints and the heights are present.
bool CanPaint(const RenderInputs& inputs, const PixelBuffer& buffer);

// Column painter: image column c, base row e, length k (>= 0); `sideA`/`sideB` whether the
// loop position is on the edge that takes side colour A / B. Rows beyond the buffer's top are
// not written; the horizon keeps its meaning for the rows that exist.
inline void PaintColumn(PixelBuffer& buffer, int32_t* horizon, int32_t c, int32_t e, int32_t k, uint32_t color,
                        bool sideA, bool sideB) {
  int32_t t = e + k;
  const int32_t top = buffer.height - 1;
  if (t > top) t = top;
  const int32_t d = horizon[c];
  int32_t from;
  if (d < e) {
    if (sideA) {
      color = kSideColorA;
      from = e;
    } else if (sideB) {
      color = kSideColorB;
      from = e;
    } else {
      from = d + 1;
    }
  } else if (d < t) {
    from = d + 1;
  } else {
    return;
  }
  if (from < 0) from = 0;
  const auto r = static_cast<uint8_t>(color & 0xffu);
  const auto g = static_cast<uint8_t>((color >> 8) & 0xffu);
  const auto b = static_cast<uint8_t>((color >> 16) & 0xffu);
  uint8_t* p = buffer.PixelAt(c, from);
  for (int32_t row = from; row <= t; ++row, p += buffer.stride) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
  if (t > d) horizon[c] = t;
}

// Column length of a drawn cell: trunc(h), 0 for a cell below the bottom, and never more
// than `limit` (so that an absurd height cannot overflow the conversion).
inline int32_t ColumnLength(float h, int32_t limit) {
  if (!(h >= 0.0f)) return 0;
  if (h >= static_cast<float>(limit)) return limit;
  return static_cast<int32_t>(h);
}

// Projection of the loop position (x, y) of relief orientation O (0..3): image column, base
// row, drawn cell, shading centre and the edges that take the side colours. Divisions
// truncate towards zero. `descending` is the visiting order of the rows (front to back).
template <int O>
struct ReliefGeometry {
  static constexpr bool descending = (O == 1 || O == 2);
  static int32_t Column(int32_t x, int32_t y, int32_t matX, int32_t matY) {
    if constexpr (O == 0) return x + y;
    if constexpr (O == 1) return matX - x + y;
    if constexpr (O == 2) return matX + matY - x - y;
    if constexpr (O == 3) return matY - y + x;
  }
  static int32_t BaseRow(int32_t x, int32_t y, int32_t matX, int32_t matY) {
    if constexpr (O == 0) return (y - x) / 2 + matX / 2;
    if constexpr (O == 1) return (matX + matY) / 2 - (x + y) / 2;
    if constexpr (O == 2) return matY / 2 - (y - x) / 2;
    if constexpr (O == 3) return (x + y) / 2;
  }
  // Offsets of the drawn cell and the shading centre from the loop position.
  static constexpr int32_t kDrawnDx = (O == 0) ? -1 : 0;
  static constexpr int32_t kDrawnDy = (O == 0 || O == 3) ? 1 : 0;
  static constexpr int32_t kCentreDx = (O == 3) ? -1 : 0;
  // Loop positions x in [first, last) whose image column lies in [c0, c1), for row y.
  static void XRangeForColumns(int32_t c0, int32_t c1, int32_t y, int32_t matX, int32_t matY, int32_t& first,
                               int32_t& last) {
    if constexpr (O == 0) {
      first = c0 - y;
      last = c1 - y;
    }
    if constexpr (O == 1) {
      first = matX + y - c1 + 1;
      last = matX + y - c0 + 1;
    }
    if constexpr (O == 2) {
      first = matX + matY - y - c1 + 1;
      last = matX + matY - y - c0 + 1;
    }
    if constexpr (O == 3) {
      first = c0 - matY + y;
      last = c1 - matY + y;
    }
  }
  static bool SideA(int32_t /*x*/, int32_t y, int32_t /*matX*/, int32_t matY) {
    return (O == 0 || O == 3) ? y == 1 : y == matY - 2;
  }
  static bool SideB(int32_t x, int32_t /*y*/, int32_t matX, int32_t /*matY*/) {
    return (O == 0 || O == 1) ? x == matX - 2 : x == 1;
  }
  // The last cell of its image column: nothing behind it is painted there.
  static bool BackEdge(int32_t x, int32_t y, int32_t matX, int32_t matY) {
    if constexpr (O == 0) return x == 1 || y == matY - 2;
    if constexpr (O == 1) return x == 1 || y == 1;
    if constexpr (O == 2) return x == matX - 2 || y == 1;
    if constexpr (O == 3) return x == matX - 2 || y == matY - 2;
  }
};

// Paints the column of relief loop position (x, y) with the given horizon.
template <int O>
inline void PaintReliefCell(const PixelRules& rules, PixelBuffer& buffer, int32_t* horizon, int32_t x, int32_t y) {
  using G = ReliefGeometry<O>;
  const int32_t mx = rules.matX, my = rules.matY;
  const float drawn = rules.H(x + G::kDrawnDx, y + G::kDrawnDy);
  int32_t length;
  uint32_t color;
  if (drawn < 0.0f) {
    length = 0;
    color = kCutThroughRed;
  } else {
    length = ColumnLength(drawn, buffer.height);
    color = rules.ReliefColor(x, y, x + G::kCentreDx, y);
  }
  PaintColumn(buffer, horizon, G::Column(x, y, mx, my), G::BaseRow(x, y, mx, my), length, color, G::SideA(x, y, mx, my),
              G::SideB(x, y, mx, my));
}

// Full redraw into `buffer` (which must have the size of the orientation, ImageSizeForOrientation):
// fills it white, then paints the plan or relief view. `threadCount` > 1 splits the work
// (plan rows, relief image columns) among threads; the bytes are the same as with 1.
// The buffer is filled white first; returns false when there is no buffer, or when nothing
// can be painted into it (no heights, or a buffer of another orientation's size).
bool RedrawShadedImage(const RenderInputs& inputs, PixelBuffer& buffer, int32_t threadCount = 1);

}  // namespace kelvora
