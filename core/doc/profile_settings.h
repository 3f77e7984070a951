#pragma once
// Persistence of the CuttingProfile in the settings store.

#include "doc/settings_store.h"
#include "sim/cutting_profile.h"

namespace kelvora {

// What the front end says at start when the stored tool was a custom one without a profile.
inline constexpr const char* kCustomToolWithoutProfile =
    "The custom tool kept in the settings has no profile, so the square end mill is used instead.";

// A new profile: creation defaults, then the "MACHINE", "MATERIAL" and "TOOL" keys. A custom
// tool ("KIND" 3) is read with its "PROFILE"; one whose profile holds no complete entry (an
// older version kept the kind alone) reads as the square end mill, since it would cut nothing.
CuttingProfile ReadProfileSettings(const SettingsStore& store);

// Whether the store holds such a custom tool without a profile: then kCustomToolWithoutProfile
// is to be said once.
bool StoredCustomToolLacksProfile(const SettingsStore& store);

// Writes the keys that persist (sizes, origin, tool with the custom profile, resolution; not
// the limits).
void WriteProfileSettings(const CuttingProfile& profile, SettingsStore& store);

}  // namespace kelvora
