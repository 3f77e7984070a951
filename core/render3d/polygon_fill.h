#pragma once
// Scanline fill of a triangle or quadrilateral given by integer screen points, as the shaded
// 3D renderers paint their facets. The crossing rules decide which pixels two neighbouring
// facets share: a vertex where one edge ends and the next begins counts once, a vertex where
// two edges both begin or both end counts twice, so a lowest or highest corner alone on its
// row still paints its one pixel.

#include <cstdint>

#include "render3d/projection.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Rows low..high-1 of a picture that one painter owns, so that several threads may paint one
// picture in bands; the default covers every row.
struct RowBand {
  int32_t low = 0;
  int32_t high = INT32_MAX;
};

// Paints the polygon through `count` (3 or 4) corners, in order, with colour 0x00BBGGRR into
// the bottom-up picture, clipped to it row by row and span by span. Rows r run from the lowest
// to the highest corner; a crossing is x0 + round(dx * (r - y0) / dy), halves away from zero.
// Only the rows of `band` are painted; they come out as without the band.
void FillPolygon(PixelBuffer& picture, const ScreenPoint* corners, int32_t count, uint32_t color,
                 const RowBand& band = {});

// False when FillPolygon would paint no pixel of a width x height picture whatever the
// colour: all corners on one row (every edge horizontal), or all beyond one side of the
// picture. Lets a renderer skip the shading of facets smaller than a pixel row.
bool PolygonCanPaint(const ScreenPoint* corners, int32_t count, int32_t width, int32_t height,
                     const RowBand& band = {});

}  // namespace kelvora
