#pragma once
// How a standard G-code program meets the simulator: machine millimetres become whole machine
// steps exactly as the running coordinates of NC code do (the profile's origin at the block's
// corner on its top surface), the tool starts at machine zero as on a controller, rapids run at
// the machine's speed and arcs are divided finely enough that no chord strays by a visible
// amount.

#include <cmath>
#include <cstdint>

#include "sim/cutting_profile.h"
#include "sim/gcode/gcode_interpreter.h"

namespace kelvora::gcode {

// Speed of G0 moves without a machine speed from a header: the travel speed of the
// plotter-style set.
inline constexpr double kDefaultRapidSpeed = 60.0;

inline double RapidSpeedOf(const CuttingProfile& profile) {
  return profile.maxSpeed > 0.0f && std::isfinite(profile.maxSpeed) ? static_cast<double>(profile.maxSpeed)
                                                                    : kDefaultRapidSpeed;
}

// A quarter of a cell, and no less than a quarter of a step (positions are whole steps).
inline double ChordDeviationOf(int32_t stepsPerMm, int32_t scale, int32_t zoom) {
  const double spm = stepsPerMm > 0 ? stepsPerMm : 40;
  const double cellSteps = zoom > 0 && scale > 0 ? static_cast<double>(scale) / zoom : 1.0;
  return std::fmax(cellSteps / 4.0, 0.25) / spm;
}

// Machine millimetres to the steps of a run: x and y from the grid corner, z above the
// workpiece bottom; each taken to the nearest step and kept within +-(2^30 - 1).
struct StepMapping {
  double stepsPerMm = 40.0;
  int32_t originX = 0, originY = 0, originZ = 0;  // originSteps of the run
  int32_t matZ = 0;

  // The nearest whole step, halves away from zero like every other position of a run.
  static int64_t Nearest(double steps) {
    // Far past the position limit, yet within int64; NaN has no position at all.
    constexpr double kLimit = 4.0e9;
    if (!(steps > -kLimit)) return steps == steps ? static_cast<int64_t>(-kLimit) : 0;
    if (steps > kLimit) return static_cast<int64_t>(kLimit);
    return steps < 0.0 ? -static_cast<int64_t>(-steps + 0.5) : static_cast<int64_t>(steps + 0.5);
  }
  static int32_t Clamp(int64_t steps) {
    constexpr int64_t kLimit = (int64_t{1} << 30) - 1;
    return static_cast<int32_t>(steps < -kLimit ? -kLimit : steps > kLimit ? kLimit : steps);
  }
  int32_t X(double mm) const { return Clamp(Nearest(mm * stepsPerMm) - originX); }
  int32_t Y(double mm) const { return Clamp(Nearest(mm * stepsPerMm) - originY); }
  int32_t Z(double mm) const { return Clamp(Nearest(mm * stepsPerMm) + matZ - originZ); }
  // Where every run starts: machine zero, which is also program zero until an offset moves it.
  // A controller's interpreter starts there, and CAM programs assume it (their first G91 move,
  // a G28 before anything was stored).
  static Point3 Home() { return {0.0, 0.0, 0.0}; }
};

// The mapping of a run with these origin steps over a block matZ steps thick; a resolution
// that gives no steps per mm counts as 40.
inline StepMapping StepMappingOf(int32_t stepsPerMm, int32_t originX, int32_t originY, int32_t originZ, int32_t matZ) {
  StepMapping steps;
  steps.stepsPerMm = stepsPerMm > 0 ? stepsPerMm : 40;
  steps.originX = originX;
  steps.originY = originY;
  steps.originZ = originZ;
  steps.matZ = matZ;
  return steps;
}

// What the interpreter needs of a run (or an estimate) mapped by `steps` onto cells of
// scale / zoom steps: the rapid speed, the chord tolerance, the home position and the bounds.
inline GcodeOptions OptionsFor(const StepMapping& steps, int32_t scale, int32_t zoom, double rapidSpeed,
                               int64_t lineLimit, int32_t firstLine) {
  GcodeOptions options;
  options.motion.rapidSpeed = rapidSpeed;
  options.motion.chordDeviation = ChordDeviationOf(static_cast<int32_t>(steps.stepsPerMm), scale, zoom);
  options.motion.home = steps.Home();
  options.lineLimit = lineLimit;
  options.firstLine = firstLine;
  return options;
}

}  // namespace kelvora::gcode
