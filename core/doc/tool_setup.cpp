#include "doc/tool_setup.h"

namespace kelvora {

ToolSetupValues ToolSetupOf(const CuttingProfile& profile) {
  return {profile.toolKind, profile.toolDiameter, profile.tipDiameter, profile.tipAngle, profile.toolProfileText};
}

void ApplyToolSetup(const ToolSetupValues& values, CuttingProfile& profile) {
  profile.toolKind = values.toolKind;
  profile.toolDiameter = values.diameter;
  profile.tipDiameter = values.width;
  profile.tipAngle = values.angle;
  profile.toolProfileText = values.profileText;
}

ToolFields ShownToolFields(const ToolSetupValues& values, bool inch) {
  return {ShownLength(values.diameter, inch), ShownLength(values.width, inch), values.angle};
}

ToolRanges ToolSetupRanges(float maximumDiameter, bool inch) {
  const float minimum = MinimumShownLength(inch);
  return {{0.1f, 89.0f},
          {minimum, MaximumShownLength(maximumDiameter, inch)},
          {minimum, MaximumShownLength(maximumDiameter - 0.01f, inch)}};
}

void SpinToolField(ToolFields& fields, int32_t toolKind, ToolSpin spin, SpinAction action, float maximumDiameter,
                   bool inch) {
  const float step = LengthSpinStep(inch);
  switch (spin) {
    case ToolSpin::kDiameter: {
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
