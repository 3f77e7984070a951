#pragma once
// Persistence of the CuttingProfile in the settings store.

#include "doc/settings_store.h"
#include "sim/cutting_profile.h"

namespace kelvora {

// A new profile: creation defaults, then the "MACHINE", "MATERIAL" and "TOOL" keys.
CuttingProfile ReadProfileSettings(const SettingsStore& store);

// Writes the keys that persist (sizes, origin, tool, resolution; not the limits).
void WriteProfileSettings(const CuttingProfile& profile, SettingsStore& store);

}  // namespace kelvora
