#pragma once
// Shading of one cell from its three-cell stencil: the shading centre C and the two cells of
// the row above it, Lc = (x - 1, y + 1) and Rc = (x + 1, y + 1). The level (0..1000) is what
// the light makes of the surface normal; the colour rule then darkens a base colour towards
// black below the threshold and brightens it towards white above.
//
// All of the level arithmetic is done in float, in the order written below, so that the
// picture is the same on every machine (the build keeps -ffp-contract=off).

#include <cmath>
#include <cstdint>

#include "render2d/shading_ramp.h"
#include "sim/shading_level.h"
#include "sim/surface_look.h"

namespace kelvora {

// A cell is flat when both upper neighbours have exactly its height.
inline bool IsFlat(float centre, float left, float right) { return right == centre && left == centre; }

// Level of a sloped cell, from the normal of its stencil.
inline int32_t ShadingLevel(float centre, float left, float right, const ShadingSettings& s) {
  const float a = left - right;
  const float b = 2.0f * centre - left - right;
  const float n = std::sqrt(a * a + b * b + 4.0f);
  return ShadingLevelOfNormal(a / n, b / n, 2.0f / n, s.lightX, s.lightY, s.lightZ, s.brightnessPrimary,
                              s.brightnessSecondary);
}

// Level of a horizontal cell: MIN with light from below, else trunc(MAX * Lz + 0.5) + MIN.
int32_t FlatLevel(const ShadingSettings& s);

// The workpiece colour shaded with the flat level, each quotient taken to the nearest
// integer (this differs from the truncating ramp on purpose). 0x00BBGGRR.
uint32_t FlatColor(const ShadingSettings& s);

// A base colour 0x00BBGGRR shaded with a level by the truncating rule of the ramp, so that a
// ramp lookup and this arithmetic give the same word. A `threshold` below 1 counts as 1.
inline uint32_t ShadedColor(uint32_t base, int32_t level, int32_t threshold) {
  const int32_t t = ClampThreshold(threshold);
  const auto r = static_cast<int32_t>(base & 0xffu);
  const auto g = static_cast<int32_t>((base >> 8) & 0xffu);
  const auto b = static_cast<int32_t>((base >> 16) & 0xffu);
  return ColorWord(ShadeChannel(r, level, t), ShadeChannel(g, level, t), ShadeChannel(b, level, t));
}

inline uint32_t WorkpieceColor(const ShadingSettings& s) { return ColorWord(s.objR, s.objG, s.objB); }

}  // namespace kelvora
