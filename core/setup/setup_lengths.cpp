#include "setup/setup_lengths.h"

#include <cmath>

namespace kelvora {

std::string UnitGroupTitle(std::string_view title, bool inch) {
  return std::string(title) + "(" + UnitWord(inch) + ")";
}

float LengthSpinLimit(float maximumMillimetres, bool inch) {
  if (!inch) return maximumMillimetres;
  return static_cast<float>(std::trunc(maximumMillimetres * 3.937008) * 0.01);
}

float StepSpin(float value, SpinAction action, float step, float lower, float upper) {
  if (action == SpinAction::kLineUp) value = value + step;
  if (action == SpinAction::kLineDown) value = value - step;
  if (value < lower) value = lower;
  if (value > upper) value = upper;
  return value;
}

}  // namespace kelvora
