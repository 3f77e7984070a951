#pragma once
// The plan view's Measure mode without its window: the points clicked on the block (cells of
// the grid), the figures between them and the texts the status bar and the overlay show.
// A click places the first point, the next the second; a third starts again from its point.
// Between the first and the second click the pointer stands in for the second point.

#include <optional>
#include <string>

#include "sim/surface_measure.h"

namespace kelvora {

class MeasureTool {
 public:
  void Click(GridCell cell);
  // The pointer over the block (nothing: off it).
  void Hover(std::optional<GridCell> cell) { hover_ = cell; }
  void Clear();

  std::optional<GridCell> first() const { return first_; }
  // The second point, or while it is not placed yet the pointer.
  std::optional<GridCell> second() const { return second_ ? second_ : (first_ ? hover_ : std::nullopt); }
  bool complete() const { return second_.has_value(); }

  // Between the centres of the two cells; nothing before there are two points.
  std::optional<Measurement> Figures(const SurfaceFrame& frame) const;

 private:
  std::optional<GridCell> first_;
  std::optional<GridCell> second_;
  std::optional<GridCell> hover_;
};

// The status bar's text: "dx 10.00, dy 5.00, dist 11.18; depth 2.0000, 0.5000, diff -1.5000 mm"
// (both depths below the uncut top, diff the second's minus the first's), or in inches with
// three and five decimals and "in".
std::string FormatMeasurement(const Measurement& figures, bool useInch);
// The overlay's short text: "11.18 mm, depth diff. -1.5000 mm".
std::string FormatMeasurementShort(const Measurement& figures, bool useInch);
// The section window's pointer: "12.30 mm along the line (x 20.35, y 15.00): depth 2.0000 mm,
// height 18.0000 mm", or in inches.
std::string FormatSectionPointer(double distanceMm, const SectionSample& sample, bool useInch);
// What the status bar says before the figures: which point to click.
std::string MeasurePrompt(const MeasureTool& tool);

}  // namespace kelvora
