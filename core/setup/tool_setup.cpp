/*
 * Stateless helpers that turn stored tool values into displayed ones, step a displayed field in
 * place and pick the controls for a tool kind. Limits are computed in the displayed unit, so
 * `inch` must match the unit the fields were filled with.
 */
#include "setup/tool_setup.h"

namespace kelvora {

ToolFields ShownToolFields(const ToolSetupValues& values, bool inch) {
  return {ShownLength(values.diameter, inch), ShownLength(values.width, inch), values.angle};
}

ToolRanges ToolSetupRanges(float maximumDiameter, bool inch) {
  const float minimum = MinimumShownLength(inch);
  // The 0.01 comes off before the unit conversion, so it is the same length in both units.
  return {{0.1f, 89.0f},
          {minimum, MaximumShownLength(maximumDiameter, inch)},
          {minimum, MaximumShownLength(maximumDiameter - 0.01f, inch)}};
}

void SpinToolField(ToolFields& fields, int32_t toolKind, ToolSpin spin, SpinAction action, float maximumDiameter,
                   bool inch) {
  const float step = LengthSpinStep(inch);
  switch (spin) {
    case ToolSpin::kDiameter: {
      // The width is the diameter's lower limit here and the diameter is the width's upper limit
      // below.
      const float lower = toolKind == kEngravingTool ? fields.width : step;
      fields.diameter = StepSpin(fields.diameter, action, step, lower, LengthSpinLimit(maximumDiameter, inch));
      break;
    }
    case ToolSpin::kWidth:
      fields.width = StepSpin(fields.width, action, step, step, fields.diameter);
      break;
    case ToolSpin::kAngle:
      fields.angle = StepSpin(fields.angle, action, 0.1f, 0.1f, 89.0f);
      break;
  }
}

ToolControlStates ToolControlsForKind(int32_t toolKind) {
  switch (toolKind) {
    case kSquareEndMill:
    case kBallEndMill:
      return {true, true, false, kBladeDiameterLabel};
    case kEngravingTool:
      return {true, true, true, kToolDiameterLabel};
    default:
      return {false, false, false, nullptr};
  }
}

}  // namespace kelvora
