#pragma once
// The words both headless front ends (kelvora-cli and the Python module) take and print for
// a tool kind, a picture view and a G-code reader, so that a script means the same thing
// whichever of them it drives.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sim/cutting_profile.h"
#include "sim/detection.h"

namespace kelvora {

// A word and the value it stands for.
struct NamedValue {
  const char* name;
  int32_t value;
};

inline constexpr NamedValue kToolKindNames[] = {
    {"square", kSquareEndMill}, {"ball", kBallEndMill}, {"engraving", kEngravingTool}, {"custom", kCustomTool}};

// The 2D view's orientations (0..3 the relief views, 7 the plan view as the application
// starts it), or the 3D view drawn with one of its confirmation drawings (the "3D" "REND"
// bits 16, 32, 64 and 128, the realistic rendering).
inline constexpr int32_t kPlanView = 7;
inline constexpr int32_t kView3DWireFrame = 16;
inline constexpr int32_t kView3DQuick = 32;
inline constexpr int32_t kView3DDetail = 64;
inline constexpr int32_t kView3DRealistic = 128;
inline constexpr NamedValue kViewNames[] = {{"plan", kPlanView},
                                            {"relief0", 0},
                                            {"relief1", 1},
                                            {"relief2", 2},
                                            {"relief3", 3},
                                            {"wire", kView3DWireFrame},
                                            {"quick", kView3DQuick},
                                            {"detail", kView3DDetail},
                                            {"realistic", kView3DRealistic}};
inline constexpr bool Is3DView(int32_t view) {
  return view == kView3DWireFrame || view == kView3DQuick || view == kView3DDetail || view == kView3DRealistic;
}

// The reader of NC files, instead of the one their name and opening give them.
inline constexpr NamedValue kGcodeReaderNames[] = {{"standard", kGcodeStandard}, {"classic", kGcodeClassic}};

// The value of `word` among `choices`; nothing when it is none of them.
inline std::optional<int32_t> ValueOfWord(std::span<const NamedValue> choices, std::string_view word) {
  for (const NamedValue& choice : choices) {
    if (word == choice.name) return choice.value;
  }
  return std::nullopt;
}

// The name of a tool kind in reports; "unknown" for a kind without one.
inline const char* ToolKindName(int32_t kind) {
  for (const NamedValue& tool : kToolKindNames) {
    if (tool.value == kind) return tool.name;
  }
  return "unknown";
}

}  // namespace kelvora
