#include "render2d/shading.h"

#include <algorithm>

#include "sim/units.h"

namespace kelvora {

int32_t FlatLevel(const ShadingSettings& s) {
  if (s.lightZ < 0.0f) return std::clamp(s.brightnessSecondary, 0, kMaxShadingLevel);
  const float v = static_cast<float>(s.brightnessPrimary) * s.lightZ + 0.5f;
  const int32_t direct = v < 1001.0f ? static_cast<int32_t>(v) : kMaxShadingLevel;
  // In 64 bits: both terms may be anywhere in the int32 range when the settings say so.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{direct} + s.brightnessSecondary, 0, kMaxShadingLevel));
}

uint32_t FlatColor(const ShadingSettings& s) {
  const int32_t level = FlatLevel(s);
  const int32_t t = ClampThreshold(s.shadingThreshold);
  return ColorWord(RoundedShadeChannel(s.objR, level, t), RoundedShadeChannel(s.objG, level, t),
                   RoundedShadeChannel(s.objB, level, t));
}

}  // namespace kelvora
