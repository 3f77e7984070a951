#include "render2d/shading_ramp.h"

namespace kelvora {

void BuildShadingRamp(int32_t red, int32_t green, int32_t blue, int32_t threshold, ShadingRamp& ramp) {
  const int32_t t = ClampThreshold(threshold);
  for (int32_t i = 0; i <= 1000; ++i) {
    ramp[static_cast<size_t>(i)] =
        ColorWord(ShadeChannel(red, i, t), ShadeChannel(green, i, t), ShadeChannel(blue, i, t));
  }
}

}  // namespace kelvora
