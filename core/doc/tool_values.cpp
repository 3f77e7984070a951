/*
 * Copies the tool values between a cutting profile and the dialog's struct, field by field, in
 * both directions.
 */
#include "doc/tool_values.h"

namespace kelvora {

ToolSetupValues ToolSetupOf(const CuttingProfile& profile) {
  // Positional: the order must match the members of ToolSetupValues.
  return {profile.toolKind, profile.toolDiameter, profile.tipDiameter, profile.tipAngle, profile.toolProfileText};
}

void ApplyToolSetup(const ToolSetupValues& values, CuttingProfile& profile) {
  profile.toolKind = values.toolKind;
  profile.toolDiameter = values.diameter;
  profile.tipDiameter = values.width;
  profile.tipAngle = values.angle;
  profile.toolProfileText = values.profileText;
}

}  // namespace kelvora
