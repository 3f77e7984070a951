#include "setup/light_setup.h"

#include <cmath>

#include "doc/kelvora_doc.h"

namespace kelvora {

int32_t VectorSliderPosition(float component) {
  return static_cast<int32_t>(100.5 - static_cast<double>(100.0f * component));
}

std::string LightComponentText(float component) {
  const double rounded = std::round(static_cast<double>(component) * 1e6) / 1e6;
  return FormatFieldFloat(rounded == 0.0 ? 0.0 : rounded);
}

float VectorOfSliderPosition(int32_t position) { return static_cast<float>((100 - position) * 0.01); }

LightSetupValues LightSetupOf(const DocumentData& doc) {
  LightSetupValues values;
  values.vector = doc.lightInput;
  values.primary = doc.brightnessPrimary;
  values.secondary = doc.brightnessSecondary;
  values.threshold = doc.shadingThreshold;
  return values;
}

bool ApplyLightSetup(CKelvoraDoc& doc, const LightSetupValues& values) {
  return doc.SetLight(values.vector, values.primary, values.secondary, values.threshold);
}

}  // namespace kelvora
