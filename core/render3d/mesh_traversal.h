#pragma once
// How the height field is sampled for the 3D pictures: the 8-cell line and sample positions of
// the wire frames, and the strips of the shaded renderers with the order in which strips and
// their facets are visited. The shaded renderers have no depth buffer: they paint far strips
// first and, within a strip, far facets first, and later facets simply cover earlier ones.

#include <cstdint>

#include "render3d/display_region.h"

namespace kelvora {

// Mesh steps in cells: 8 for the wire frames and quick rendering, 1 for detail rendering.
inline constexpr int32_t kMeshStep = 8;
inline constexpr int32_t kDetailStep = 1;

// Number of 8-cell steps across lo..hi-1: (hi - lo + 7) div 8.
inline int32_t StepCount(int32_t lo, int32_t hi) { return (hi - lo + 7) / 8; }

// Positions lo, lo + step, ... along a side lo..hi-1, always counted from lo: with step 1 every
// cell; with step 8 the StepCount(lo, hi) regular positions and then hi - 1.
struct SamplePositions {
  int32_t lo = 0;
  int32_t hi = 0;
  int32_t step = 1;

  // How many positions there are (0 for an empty side).
  int32_t Count() const;
  // Position k, 0 <= k < Count(), increasing with k.
  int32_t At(int32_t k) const { return k * step + lo < hi ? k * step + lo : hi - 1; }
};

// Which way the strips of a shaded rendering run.
enum class StripAxis {
  kRows,     // a strip runs along x; strips follow one another in y
  kColumns,  // a strip runs along y; strips follow one another in x
};

// The strip order for one azimuth, region and step.
struct StripPlan {
  StripAxis axis = StripAxis::kRows;
  int32_t step = 1;
  int32_t first = 0;          // position of the first (farthest) strip
  int32_t advance = 0;        // +-step: from one strip to the next
  int32_t count = 0;          // real strips, without the two floor strips
  int32_t last = 0;           // the edge opposite the first strip (where step 8 ends)
  bool facetsFromLow = true;  // facets of a strip from the low end (x0 or y0) to the high end
  SamplePositions samples;    // positions within every strip, counted from x0 or y0
  // Sign applied to each facet normal so that surfaces facing the viewer come out with a
  // positive z: the advance for row strips, minus the advance for column strips (whose
  // corners run the other way round).
  float normalSign = 1.0f;

  // First and last value of the detail progress counter (y0..y1 or x0..x1): one value per
  // pass, counting upward whatever the direction of the strips.
  int32_t progressLow = 0;
  int32_t progressHigh = 0;

  // Position of real strip n, 0 <= n < count.
  int32_t Position(int32_t n) const;
};

// Row strips for -45 < azimuth < 45 and |azimuth| > 135, column strips otherwise; rows start
// at y0 going up when |azimuth| > 90 and at y1-1 going down otherwise; columns start at x1-1
// going down when azimuth < 0 and at x0 going up otherwise. An empty region gives count 0.
StripPlan PlanStrips(int32_t azimuth, const DisplayRegion& region, int32_t step);

}  // namespace kelvora
