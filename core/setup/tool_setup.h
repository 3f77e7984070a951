#pragma once
// The Tool Setup dialog's arithmetic: the values it is given and hands back, the ranges of
// its fields, its three spin buttons and which controls each tool kind uses.

#include <cstdint>

#include "doc/tool_values.h"
#include "setup/field_exchange.h"
#include "setup/setup_lengths.h"

namespace kelvora {

// The values as the fields show them (lengths in mm or inches).
struct ToolFields {
  float diameter = 0.0f;
  float width = 0.0f;
  float angle = 0.0f;
};

ToolFields ShownToolFields(const ToolSetupValues& values, bool inch);

// Ranges of the fields, tested in the order angle, diameter, width.
struct ToolRanges {
  FloatRange angle;
  FloatRange diameter;
  FloatRange width;
};
ToolRanges ToolSetupRanges(float maximumDiameter, bool inch);

enum class ToolSpin { kDiameter, kWidth, kAngle };

// One action of a spin: diameter steps between its step (with the engraving tool, the current
// width) and the maximum; width between its step and the current diameter; angle between
// 0.1 and 89.
void SpinToolField(ToolFields& fields, int32_t toolKind, ToolSpin spin, SpinAction action, float maximumDiameter,
                   bool inch);

inline constexpr const char* kBladeDiameterLabel = "Blade Diameter:";
inline constexpr const char* kToolDiameterLabel = "Tool Diameter:";

// Which controls a tool kind uses. The end mills have a blade diameter only; the engraving
// tool has a tool diameter, a blade width and an angle; any other kind (a custom profile)
// none of them, and its label keeps the text it has.
struct ToolControlStates {
  bool parameters = false;  // the group and the diameter label
  bool diameter = false;    // field and spin
  bool widthAndAngle = false;
  const char* diameterLabel = nullptr;  // nullptr: unchanged
};
ToolControlStates ToolControlsForKind(int32_t toolKind);

// The kind OK hands back: the button chosen, or the kind the dialog was given when none is
// (a custom profile stays a custom profile when the user only looked).
inline int32_t ToolKindOnOk(int32_t chosen, int32_t given) { return chosen >= 0 && chosen <= 2 ? chosen : given; }

}  // namespace kelvora
