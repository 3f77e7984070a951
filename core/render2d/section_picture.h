#pragma once
// The picture of a section: the cut surface along the line as a profile over the block's
// outline, with a millimetre grid. Both front ends draw the same picture; the section
// window adds the pointer's position and depth from the plot's mapping.

#include <cstdint>
#include <optional>

#include "sim/pixel_buffer.h"
#include "sim/surface_measure.h"

namespace kelvora {

// Where the plot lies in the picture (pixels from the top-left corner) and what it spans.
struct SectionPlot {
  int32_t left = 0, top = 0, width = 0, height = 0;
  double firstMm = 0.0, lastMm = 0.0;  // distance along the line at the left and right edges
  double thicknessMm = 0.0;            // the top edge; the bottom edge is the block's bottom

  // Distance along the line under picture column `x`; nothing outside the plot.
  std::optional<double> DistanceAt(int32_t x) const;
};

// The plot's place in a picture of the given size for the part of the line the profile
// crosses. Nothing for a profile without samples or a picture too small for a plot.
std::optional<SectionPlot> PlotOfSection(const SectionProfile& profile, int32_t width, int32_t height);

// The sample whose cell the distance falls in (the nearest sample); nothing without samples.
const SectionSample* SampleAtDistance(const SectionProfile& profile, double distanceMm);

// The picture; empty when there is nothing to plot.
PixelBuffer DrawSectionPicture(const SectionProfile& profile, int32_t width, int32_t height);

}  // namespace kelvora
