#pragma once
// Inputs shared by the picture tests: the default light and an uncut block.

#include <cmath>
#include <cstdint>

#include "render2d/shading.h"
#include "sim/workpiece.h"

namespace kelvora::testing {

// The light of an empty settings store, normalised; MAX 950, MIN 50, OBJ 750, colour (0, 128, 255).
inline ShadingSettings DefaultSettings() {
  ShadingSettings s;
  const float len = std::sqrt(0.25f + 0.25f + 1.0f);
  s.lightX = -0.5f / len;
  s.lightY = 0.5f / len;
  s.lightZ = 1.0f / len;
  return s;
}

// A block at scale 4 with every cell at the top height.
inline Workpiece UncutWorkpiece(int32_t matX, int32_t matY, int32_t matZ) {
  Workpiece wp;
  wp.scale = 4;
  wp.matX = matX;
  wp.matY = matY;
  wp.matZ = matZ;
  wp.heights.assign(static_cast<size_t>(matX) * matY, wp.TopHeight());
  return wp;
}

}  // namespace kelvora::testing
