#pragma once
// The "Light-source Setup" dialog's values and arithmetic: the light vector as entered, the
// three brightness values, the positions of the six sliders, the ranges of the fields, the
// defaults, and the document taking the values back on OK.
//
// A vector of length 0 is accepted: the document keeps it as entered and lights the surface
// from straight above (NormalizedLight), which is also what the preview shows for it.

#include <array>
#include <cstdint>
#include <string>

#include "doc/kelvora_doc.h"
#include "setup/field_exchange.h"

namespace kelvora {

struct LightSetupValues {
  std::array<float, 3> vector{-0.5f, 0.5f, 1.0f};  // X, Y, Z, each -1..1
  int32_t primary = 950;                           // Bp
  int32_t secondary = 50;                          // Bs
  int32_t threshold = 750;                         // Bt

  bool operator==(const LightSetupValues&) const = default;
};

inline constexpr std::array<float, 3> kDefaultLightVector{-0.5f, 0.5f, 1.0f};
inline constexpr int32_t kDefaultPrimaryBrightness = 950;
inline constexpr int32_t kDefaultSecondaryBrightness = 50;
inline constexpr int32_t kDefaultShadingThreshold = 750;

inline constexpr FloatRange kLightVectorRange{-1.0f, 1.0f};
inline constexpr IntegerRange kBrightnessRange{0, 1000};
inline constexpr IntegerRange kThresholdRange{100, 900};

// Slider ranges: the vector sliders 0..200 with a tick at 100 and pages of 10; the brightness
// sliders 0..1000 (the threshold 100..900) with ticks every 100 and pages of 50. Larger values
// sit higher up, at smaller positions.
inline constexpr IntegerRange kVectorSliderRange{0, 200};
inline constexpr IntegerRange kBrightnessSliderRange{0, 1000};
inline constexpr IntegerRange kThresholdSliderRange{100, 900};

// truncate(100.5 - 100 v), and back: (100 - position) * 0.01.
int32_t VectorSliderPosition(float component);
float VectorOfSliderPosition(int32_t position);
// 1000 - v, both ways.
inline int32_t BrightnessSliderPosition(int32_t value) { return 1000 - value; }
inline int32_t BrightnessOfSliderPosition(int32_t position) { return 1000 - position; }

// A component as its field shows it: six significant digits of the value rounded to a
// millionth, so that what the store gives back (0.49999997 for 0.5, -2.2e-8 for 0) reads as
// the number the user entered.
std::string LightComponentText(float component);

// The values a dialog opens with.
LightSetupValues LightSetupOf(const DocumentData& doc);
// OK: the entered vector and the brightness values are taken, the unit vector recomputed
// from the entered one. True, with a new revision, when any of the six values differs from
// before.
bool ApplyLightSetup(CKelvoraDoc& doc, const LightSetupValues& values);

}  // namespace kelvora
