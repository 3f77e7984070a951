#include "setup/loading_position.h"

namespace kelvora {

FloatRange LoadingPositionRange(float maximumSize, bool inch) {
  const float limit = MaximumShownLength(maximumSize, inch);
  return {-limit, limit};
}

float SpinLoadingPosition(float shown, SpinAction action, float maximumSize, bool inch) {
  const float limit = LengthSpinLimit(maximumSize, inch);
  return StepSpin(shown, action, LengthSpinStep(inch), -limit, limit);
}

}  // namespace kelvora
