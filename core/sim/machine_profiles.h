#pragma once
// Built-in machine table, the profile's header strings, and the text form of profile numbers
// (the settings store and the integrated header both keep numbers as text).

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/cutting_profile.h"

namespace kelvora {

// Acceleration distance in steps of the first model whose name the machine name begins
// with (letter case ignored); 0 for every other name.
float MachineAccelDistance(std::string_view machineName);

// Empties appName, docName, machineName and materialName.
void ClearHeaderStrings(CuttingProfile& profile);

// accelDistance = resolution * maxSpeed^2 / (acceleration * 248920), while acceleration > 0.
// Leaves accelDistance unchanged otherwise.
void RecomputeAccelDistance(CuttingProfile& profile);

// A resolution the simulator can work with: positive, and small enough that
// resolution * 10 stays within int32 (steps per mm are derived from it).
bool IsUsableResolution(int32_t resolution);

// Reads a "%f" field the way scanf does: leading white space skipped, then the longest
// decimal number (sign, digits, point, exponent). Returns false and leaves `value` alone
// when no number starts there or it does not fit a finite float. "inf", "nan" and hex
// forms are not numbers here. `consumed` (if given) receives the characters used.
bool ScanFloat(std::string_view text, float& value, size_t* consumed = nullptr);

// Reads a "%d" field: white space, optional sign, digits; saturates at the int32 limits.
bool ScanInt(std::string_view text, int32_t& value, size_t* consumed = nullptr);

// scanf("%f, %f, %f") over `text`: white space in the pattern matches any amount of white
// space, the commas must be present, and reading stops at the first field that fails, the
// fields before it keeping what was read and those after it untouched. Returns the count.
int ScanFloatTriple(std::string_view text, float& first, float& second, float& third);

// "%f": six decimals, always with a '.' whatever the process locale.
std::string FormatProfileFloat(float value);

}  // namespace kelvora
