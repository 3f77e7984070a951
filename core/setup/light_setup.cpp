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

bool ApplyLightSetup(DocumentData& doc, const LightSetupValues& values) {
  const bool changed = doc.lightInput != values.vector || doc.brightnessPrimary != values.primary ||
                       doc.brightnessSecondary != values.secondary || doc.shadingThreshold != values.threshold;
  doc.lightInput = values.vector;
  doc.lightVector = NormalizedLight(values.vector);
  doc.brightnessPrimary = values.primary;
  doc.brightnessSecondary = values.secondary;
  doc.shadingThreshold = values.threshold;
  if (changed) doc.refresh = 1;
  return changed;
}

}  // namespace kelvora
