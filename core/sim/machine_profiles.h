#pragma once
// Built-in machine table and the profile's header strings.

#include <string_view>

#include "sim/cutting_profile.h"

namespace kelvora {

// Acceleration distance in steps of the first model whose name the machine name begins
// with (letter case ignored); 0 for every other name.
float MachineAccelDistance(std::string_view machineName);

// Empties appName, docName, machineName and materialName.
void ClearHeaderStrings(CuttingProfile& profile);

// accelDistance = resolution * maxSpeed^2 / (acceleration * 248920), while acceleration > 0.
void RecomputeAccelDistance(CuttingProfile& profile);

}  // namespace kelvora
