#pragma once
// The tool as the document keeps it in its profile and the Tool Setup dialog edits it: the
// values the dialog is given and hands back on OK.

#include <cstdint>
#include <string>

#include "sim/cutting_profile.h"

namespace kelvora {

// What the caller gives the dialog and reads back on OK. Lengths in mm.
struct ToolSetupValues {
  int32_t toolKind = -1;  // 0, 1, 2 the radio buttons; any other value selects none
  float diameter = 0.0f;  // toolDiameter
  float width = 0.0f;     // tipDiameter, the engraving tool's tip
  float angle = 0.0f;     // tipAngle in degrees
  std::string profileText;

  bool operator==(const ToolSetupValues&) const = default;
};

// The tool fields of a profile, and a profile with the dialog's values taken over.
ToolSetupValues ToolSetupOf(const CuttingProfile& profile);
void ApplyToolSetup(const ToolSetupValues& values, CuttingProfile& profile);

}  // namespace kelvora
