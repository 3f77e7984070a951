#pragma once
// The shading level of a surface and the rounding colour rule, shared by the 2D relief
// picture and the 3D renderers. The level (0..1000) says how brightly the primary (movable)
// light and the secondary light from the viewer's side show a surface with unit normal n,
// z towards the viewer; a base colour is then darkened below the threshold and brightened
// above it.
//
// The level is worked out in float, in the order written, so that the pictures are the same
// on every machine (the build keeps -ffp-contract=off).

#include <cstdint>

#include "sim/units.h"

namespace kelvora {

inline constexpr int32_t kMaxShadingLevel = 1000;

// The colour word 0x00BBGGRR (red in the low byte) of three channels 0..255.
inline uint32_t ColorWord(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint32_t>(blue) << 16 | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(red);
}

// trunc(n.L * primary + nz * secondary + 0.5) when n.L >= 0, else trunc(nz * secondary + 0.5),
// kept within 0..1000 whatever the brightness values (a NaN sum counts as bright).
inline int32_t ShadingLevelOfNormal(float nx, float ny, float nz, float lightX, float lightY, float lightZ,
                                    int32_t primary, int32_t secondary) {
  const float d = nx * lightX + ny * lightY + nz * lightZ;
  const float ambient = static_cast<float>(secondary) * nz;
  float v;
  if (d >= 0.0f) {
    v = static_cast<float>(primary) * d + ambient + 0.5f;
  } else {
    v = ambient + 0.5f;
  }
  // Compared before the conversion so that no out-of-range float is turned into an integer.
  if (!(v < 1001.0f)) return kMaxShadingLevel;
  if (v < 0.0f) return 0;
  return static_cast<int32_t>(v);
}

// One channel c (0..255) shaded with a level, each quotient taken to the nearest integer with
// halves away from zero: c * level / T up to the threshold T, towards 255 above it. A
// threshold of 0 can only come from an edited settings store; level 0 is then black.
inline int32_t RoundedShadeChannel(int32_t c, int32_t level, int32_t threshold) {
  if (level <= threshold) return threshold == 0 ? 0 : MulDiv(c, level, threshold);
  return c + MulDiv(255 - c, level - threshold, 1000 - threshold);
}

}  // namespace kelvora
