#include "render3d/facet_shading.h"

#include <cmath>

#include "render3d/polygon_fill.h"
#include "sim/shading_level.h"

namespace kelvora {

namespace {

struct Vec3 {
  float x, y, z;
};

Vec3 Minus(const ViewPoint& a, const ViewPoint& b) { return {a.px - b.px, a.py - b.py, a.pz - b.pz}; }

float LengthSquared(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// sign * (a x b)
Vec3 SignedCross(const Vec3& a, const Vec3& b, float sign) {
  return {sign * (a.y * b.z - a.z * b.y), sign * (a.z * b.x - a.x * b.z), sign * (a.x * b.y - a.y * b.x)};
}

// The colour source of a facet: a tabulated base colour or one worked out per polygon.
struct TableColor {
  const FacetPalette& palette;
  uint32_t operator()(int32_t level, int32_t) const { return palette.colors[static_cast<size_t>(level)]; }
};
struct DirectColor {
  uint32_t base;
  uint32_t operator()(int32_t level, int32_t threshold) const { return FacetColor(base, level, threshold); }
};

template <typename ColorOf>
void FillIfFacing(const Vec3& n, const ViewPoint& a, const ViewPoint& b, const ViewPoint& c, const ViewPoint* d,
                  const FacetLight& light, const ColorOf& colorOf, PixelBuffer& picture, const RowBand& band) {
  if (!(n.z > 0.0f)) return;
  const ScreenPoint corners[4] = {a.screen, b.screen, c.screen, d != nullptr ? d->screen : ScreenPoint{}};
  const int32_t count = d != nullptr ? 4 : 3;
  if (!PolygonCanPaint(corners, count, picture.width, picture.height, band)) return;
  const int32_t level = FacetLevel(n.x, n.y, n.z, light);
  FillPolygon(picture, corners, count, colorOf(level, light.threshold), band);
}

template <typename ColorOf>
void ShadeAndFill(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign,
                  const FacetLight& light, const ColorOf& colorOf, PixelBuffer& picture, const RowBand& band) {
  const Vec3 d1 = Minus(c2, c0);
  const Vec3 d2 = Minus(c3, c1);
  const float l1 = LengthSquared(d1);
  const float l2 = LengthSquared(d2);
  if (l2 <= 2.0f * l1 && l1 <= 2.0f * l2) {
    FillIfFacing(SignedCross(d1, d2, sign), c0, c1, c2, &c3, light, colorOf, picture, band);
    return;
  }
  const Vec3 e = Minus(c0, c1);
  const Vec3 f = Minus(c2, c3);
  if (2.0f * l1 < l2) {
    FillIfFacing(SignedCross(d1, e, sign), c1, c2, c0, nullptr, light, colorOf, picture, band);
    FillIfFacing(SignedCross(f, d1, sign), c0, c3, c2, nullptr, light, colorOf, picture, band);
  } else {
    FillIfFacing(SignedCross(d2, e, sign), c1, c3, c0, nullptr, light, colorOf, picture, band);
    FillIfFacing(SignedCross(f, d2, sign), c1, c3, c2, nullptr, light, colorOf, picture, band);
  }
}

}  // namespace

int32_t FacetLevel(float nx, float ny, float nz, const FacetLight& light) {
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  return ShadingLevelOfNormal(nx / length, ny / length, nz / length, light.view[0], light.view[1], light.view[2],
                              light.primary, light.secondary);
}

uint32_t FacetColor(uint32_t base, int32_t level, int32_t threshold) {
  const auto r = static_cast<int32_t>(base & 0xffu);
  const auto g = static_cast<int32_t>((base >> 8) & 0xffu);
  const auto b = static_cast<int32_t>((base >> 16) & 0xffu);
  return ColorWord(RoundedShadeChannel(r, level, threshold), RoundedShadeChannel(g, level, threshold),
                   RoundedShadeChannel(b, level, threshold));
}

void FacetPalette::Build(uint32_t base, int32_t threshold) {
  for (int32_t level = 0; level <= kMaxShadingLevel; ++level) {
    colors[static_cast<size_t>(level)] = FacetColor(base, level, threshold);
  }
}

void ShadeAndFillFacet(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign,
                       const FacetLight& light, const FacetPalette& palette, PixelBuffer& picture,
                       const RowBand& band) {
  ShadeAndFill(c0, c1, c2, c3, sign, light, TableColor{palette}, picture, band);
}

void ShadeAndFillFacet(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign,
                       const FacetLight& light, uint32_t base, PixelBuffer& picture, const RowBand& band) {
  ShadeAndFill(c0, c1, c2, c3, sign, light, DirectColor{base}, picture, band);
}

}  // namespace kelvora
