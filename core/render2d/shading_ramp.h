#pragma once
// The shading colour ramp of a cutting run: 1001 colour words 0x00BBGGRR, entry i the
// workpiece colour shaded with level i (black at 0, the colour at the threshold, white at 1000).

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/shading_level.h"

namespace kelvora {

using ShadingRamp = std::array<uint32_t, 1001>;

// Threshold values outside 1..999 are brought into that range so the divisions are defined.
void BuildShadingRamp(int32_t red, int32_t green, int32_t blue, int32_t threshold, ShadingRamp& ramp);

// One channel of the shading rule: c * v / T up to the threshold, towards 255 above it.
inline int32_t ShadeChannel(int32_t c, int32_t level, int32_t threshold) {
  if (level <= threshold) return c * level / threshold;
  return c + (255 - c) * (level - threshold) / (1000 - threshold);
}

inline int32_t ClampThreshold(int32_t threshold) { return threshold < 1 ? 1 : (threshold > 999 ? 999 : threshold); }

}  // namespace kelvora
