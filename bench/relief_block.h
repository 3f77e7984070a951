#pragma once
// The block the relief-raster benchmarks cut: 100 x 80 x 20 mm at 2540 steps per inch, a
// 3 mm flat end mill, cells of `scale` steps; the footprint built for it.

#include <cstdint>

#include "sim/cutting_profile.h"
#include "sim/footprint.h"
#include "sim/units.h"
#include "sim/workpiece.h"

namespace kelvora::bench {

struct ReliefBlock {
  explicit ReliefBlock(int32_t scale) {
    profile.resolution = 2540;
    profile.toolDiameter = 3.0f;
    profile.toolKind = kSquareEndMill;
    stepsPerMm = StepsPerMm(profile.resolution);
    workpiece.scale = scale;
    workpiece.matX = GridCells(stepsPerMm, 100.0f, scale);
    workpiece.matY = GridCells(stepsPerMm, 80.0f, scale);
    workpiece.matZ = ThicknessSteps(stepsPerMm, 20.0f);
    footprint.Build(profile, stepsPerMm, scale, 1);
  }
  // The block uncut again.
  void Refill() {
    workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
  }

  CuttingProfile profile;
  int32_t stepsPerMm = 0;
  Workpiece workpiece;
  Footprint footprint;
};

}  // namespace kelvora::bench
