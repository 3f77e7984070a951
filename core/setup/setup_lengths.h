#pragma once
// Lengths in the settings dialogs: shown in millimetres, or in inches when the user's
// measurement system is not metric; the decimals and the unit word that go with them; and
// the spin buttons that step a value between two bounds.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// Single-precision factors, so that a value shown in inches and returned unchanged comes
// back as that shown value times 25.4 (3.00 mm returns as 2.9972 mm).
inline constexpr float kMillimetresToInches = 0.03937008f;
inline constexpr float kInchesToMillimetres = 25.4f;

// What a field shows for a length in mm.
inline float ShownLength(float millimetres, bool inch) {
  return inch ? millimetres * kMillimetresToInches : millimetres;
}
// The length in mm of what a field shows.
inline float LengthFromShown(float shown, bool inch) { return inch ? shown * kInchesToMillimetres : shown; }
// Decimals of a length field.
inline int32_t LengthDecimals(bool inch) { return inch ? 3 : 2; }
// "inch" or "mm".
inline const char* UnitWord(bool inch) { return inch ? "inch" : "mm"; }
// A group box title with the unit word in parentheses: "Parameters(mm)".
std::string UnitGroupTitle(std::string_view title, bool inch);

// The smallest length a field accepts: 0.01 mm, or 0.001 inch.
inline float MinimumShownLength(bool inch) { return inch ? 0.001f : 0.01f; }
// A maximum in mm expressed as a field's upper bound.
inline float MaximumShownLength(float maximumMillimetres, bool inch) { return ShownLength(maximumMillimetres, inch); }

// One press of a length spin: 0.1 mm, or 0.01 inch.
inline float LengthSpinStep(bool inch) { return inch ? 0.01f : 0.1f; }
// How far a spin may go for a maximum in mm: the maximum itself, or in inches
// trunc(maximum * 3.937008) hundredths, so that the spin stops on a value it can reach.
float LengthSpinLimit(float maximumMillimetres, bool inch);

// The scroll action of a spin button. Only line up and line down step; any other action
// still brings the value into its bounds.
enum class SpinAction { kLineUp, kLineDown, kOther };

// The value after one spin action: raised or lowered by `step`, then a value below `lower`
// becomes `lower` and one above `upper` becomes `upper` (in that order, so an upper bound
// below the lower one wins).
float StepSpin(float value, SpinAction action, float step, float lower, float upper);

}  // namespace kelvora
