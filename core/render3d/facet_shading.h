#pragma once
// Flat shading of one mesh facet: the facet is drawn as one quadrilateral when its diagonals
// are of similar length, otherwise split along the shorter diagonal into two triangles; each
// polygon that faces the viewer gets the shading level of its normal under the two lights and
// is filled with the base colour shaded by that level.

#include <array>
#include <cstdint>

#include "render3d/polygon_fill.h"
#include "render3d/projection.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// The light as the shaded renderers see it: the view-space light vector of the camera set-up
// and the three brightness values on the scale where 1000 is full white.
struct FacetLight {
  std::array<float, 3> view{0.0f, 0.0f, 1.0f};
  int32_t primary = 950;    // "MAX"
  int32_t secondary = 50;   // "MIN"
  int32_t threshold = 750;  // "OBJ"
};

// Level 0..1000 of a facet with normal n (any length, nz > 0): n is made a unit vector first.
int32_t FacetLevel(float nx, float ny, float nz, const FacetLight& light);

// Base colour 0x00BBGGRR shaded with a level by the rounding rule (halves away from zero).
uint32_t FacetColor(uint32_t base, int32_t level, int32_t threshold);

// The 1001 colours of one base colour, so that a plain rendering works the rule out once.
struct FacetPalette {
  std::array<uint32_t, 1001> colors{};
  // Tabulates FacetColor(base, level, threshold) for every level.
  void Build(uint32_t base, int32_t threshold);
};

// Shades and fills the facet c0 = previous[k], c1 = previous[k+1], c2 = current[k+1],
// c3 = current[k] with normals multiplied by `sign` (the strip plan's normal sign). Paints
// zero, one or two polygons. `palette` holds the colours of the facet's base colour. Only the
// rows of `band` are painted (and a facet wholly outside it is not shaded).
void ShadeAndFillFacet(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign,
                       const FacetLight& light, const FacetPalette& palette, PixelBuffer& picture,
                       const RowBand& band = {});

// The same with a base colour of its own (the textured rendering: one texel per facet).
void ShadeAndFillFacet(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign,
                       const FacetLight& light, uint32_t base, PixelBuffer& picture, const RowBand& band = {});

}  // namespace kelvora
