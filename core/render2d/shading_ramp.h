#pragma once
// The shading colour ramp of a cutting run: 1001 colour words 0x00BBGGRR, entry i the
// workpiece colour shaded with level i (black at 0, the colour at the threshold, white at 1000).

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/shading_level.h"

namespace kelvora {

using ShadingRamp = std::array<uint32_t, 1001>;

// A threshold below 1 counts as 1, so that the divisions are defined. Thresholds of 1000 or
// more need no bound: every level is then at or below the threshold and the ramp climbs to
// the workpiece colour (or short of it) instead of white.
void BuildShadingRamp(int32_t red, int32_t green, int32_t blue, int32_t threshold, ShadingRamp& ramp);

// One channel of the shading rule: c * v / T up to the threshold, towards 255 above it.
inline int32_t ShadeChannel(int32_t c, int32_t level, int32_t threshold) {
  if (level <= threshold) return c * level / threshold;
  return c + (255 - c) * (level - threshold) / (1000 - threshold);
}

// Levels run from 0 to 1000, so the division by 1000 - threshold is reached only for
// thresholds below 1000; the division by the threshold needs it to be at least 1.
inline int32_t ClampThreshold(int32_t threshold) { return threshold < 1 ? 1 : threshold; }

}  // namespace kelvora
