#pragma once
// The cutting-time estimate: a scan of the tool path without cutting that adds up time and
// travelled distance and records the extremes of the tool position, and the texts of the
// "Cutting Data Information" dialog.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/detection.h"
#include "sim/gcode/gcode_error.h"
#include "sim/gcode/gcode_subroutine_finder.h"
#include "sim/gcode/gcode_tool_table.h"

namespace kelvora {

// What the scan needs of the document and the 2D view. Steps throughout.
struct EstimateSetup {
  int32_t matZ = 0;
  int32_t stepsPerMm = 40;
  int32_t originStepsX = 0;
  int32_t originStepsY = 0;
  int32_t originStepsZ = 0;
  float accelDistance = 0.0f;
  // Standard G-code: read the bytes so instead of detecting a command set; G0 at rapidSpeed
  // (mm/s); arcs divided as finely as for cutting a grid of this scale and zoom.
  bool standardGcode = false;
  double rapidSpeed = 60.0;
  int32_t scale = 4;
  int32_t zoom = 1;
  int64_t gcodeLineLimit = 100'000'000;
  // The estimate has no Stop: a program that makes more moves than this ends it with a fault.
  int64_t gcodeMoveLimit = 200'000'000;
  int32_t firstLine = 1;
  bool gcodeLenient = false;                    // accept what the controller refuses, with a notice
  const gcode::ToolTable* toolTable = nullptr;  // the tools the program's parameters tell of
  double setupToolDiameter = 0.0;               // mm, the tool of Tool Setup
  gcode::SubroutineFinder gcodeSubroutines;     // files of the subs the program calls
};

// Totals of a scan: T in seconds, D in steps, extremes in steps (X and Y as the set places
// them, Z above the workpiece bottom). The extremes always include the start position
// (0, 0, matZ). Each move is timed and measured in float; the sums are kept in double, since
// a float total stops growing once it is 2^24 times the length of a move.
struct EstimateResult {
  double seconds = 0.0;
  double distance = 0.0;
  int32_t minX = 0, maxX = 0;
  int32_t minY = 0, maxY = 0;
  int32_t minZ = 0, maxZ = 0;
  // Standard G-code only: the fault the scan stopped at (the totals cover the moves before it).
  std::optional<gcode::GcodeError> gcodeError;
  std::vector<gcode::GcodeError> gcodeNotices;  // what was taken differently from the controller
};

// The setup for the current document: steps per mm from the resolution, the origin in
// steps (trunc(stepsPerMm * origin + 0.5), plus the zoom offset in X and Y), the rapid speed
// of standard G-code from the machine's speed.
EstimateSetup MakeEstimateSetup(const CuttingProfile& profile, int32_t matZ, int32_t zoomOffsetX, int32_t zoomOffsetY);

// Scans data[0..length) with the grammar of `set`. Never reads outside the given bytes;
// positions saturate at the int32 limits, moves at a speed that is not positive take no time.
EstimateResult EstimateToolPath(CommandSet set, const char* data, int32_t length, const EstimateSetup& setup);

// Detects the command set first (or takes standard G-code when the setup says so); nothing
// when the stream selects none (then no dialog).
std::optional<EstimateResult> EstimateCuttingTime(const char* data, int32_t length, const EstimateSetup& setup);

// Seconds taken to the nearest whole second (halves up), clamped to the int32 range.
int32_t NearestSecond(float seconds);
int32_t NearestSecond(double seconds);

// " %d:%02d" of hours and minutes, a started minute counting as a whole one: 61 s gives
// " 0:02", 3600 s " 1:00", 0 s " 0:00". The elapsed-time pane shows the same text.
std::string FormatElapsedTime(int64_t seconds);

// A length in steps as " %.02f mm", or with `useInch` as " %.03f inch" (s / (stepsPerMm * 25.4)).
std::string FormatLength(double steps, int32_t stepsPerMm, bool useInch);

// The values of the "Cutting Data Information" dialog; each range is shown as its minimum,
// "-", its maximum. Z is relative to the top surface.
struct EstimateTexts {
  std::string cuttingTime;
  std::string distance;
  std::string minX, maxX;
  std::string minY, maxY;
  std::string minZ, maxZ;
};
EstimateTexts FormatEstimate(const EstimateResult& result, int32_t matZ, int32_t stepsPerMm, bool useInch);

}  // namespace kelvora
