#include "render2d/measure_readout.h"

#include <cstdio>

namespace kelvora {
namespace {

// The coordinate pane's inch factor and decimals, so that both read alike.
constexpr double kInchPerMm = 0.03937008;

struct Units {
  double factor;
  int lengthDecimals;
  int depthDecimals;
  const char* name;
};

Units UnitsOf(bool useInch) { return useInch ? Units{kInchPerMm, 3, 5, "in"} : Units{1.0, 2, 4, "mm"}; }

}  // namespace

void MeasureTool::Click(GridCell cell) {
  if (!first_ || second_) {
    first_ = cell;
    second_.reset();
  } else {
    second_ = cell;
  }
}

void MeasureTool::Clear() {
  first_.reset();
  second_.reset();
  hover_.reset();
}

std::optional<Measurement> MeasureTool::Figures(const SurfaceFrame& frame) const {
  const std::optional<GridCell> a = first();
  const std::optional<GridCell> b = second();
  if (!a || !b) return std::nullopt;
  const MeasureOutcome m = MeasureBetween(frame, CentreOfCell(frame, *a), CentreOfCell(frame, *b));
  if (!m.ok) return std::nullopt;
  return m.figures;
}

std::string FormatMeasurement(const Measurement& m, bool useInch) {
  const Units u = UnitsOf(useInch);
  char text[256];
  // Short enough for the status bar's first pane at the window's usual width.
  std::snprintf(text, sizeof text, "dx %.*f, dy %.*f, dist %.*f; depth %.*f, %.*f, diff %.*f %s", u.lengthDecimals,
                m.dxMm * u.factor, u.lengthDecimals, m.dyMm * u.factor, u.lengthDecimals, m.distanceMm * u.factor,
                u.depthDecimals, m.depth0Mm * u.factor, u.depthDecimals, m.depth1Mm * u.factor, u.depthDecimals,
                m.depthDifferenceMm * u.factor, u.name);
  return text;
}

std::string FormatMeasurementShort(const Measurement& m, bool useInch) {
  const Units u = UnitsOf(useInch);
  char text[128];
  std::snprintf(text, sizeof text, "%.*f %s, depth diff. %.*f %s", u.lengthDecimals, m.distanceMm * u.factor, u.name,
                u.depthDecimals, m.depthDifferenceMm * u.factor, u.name);
  return text;
}

std::string FormatSectionPointer(double distanceMm, const SectionSample& s, bool useInch) {
  const Units u = UnitsOf(useInch);
  char text[200];
  std::snprintf(text, sizeof text, "%.*f %s along the line (x %.*f, y %.*f): depth %.*f %s, height %.*f %s",
                u.lengthDecimals, distanceMm * u.factor, u.name, u.lengthDecimals, s.xMm * u.factor, u.lengthDecimals,
                s.yMm * u.factor, u.depthDecimals, s.depthMm * u.factor, u.name, u.depthDecimals, s.heightMm * u.factor,
                u.name);
  return text;
}

std::string MeasurePrompt(const MeasureTool& tool) {
  if (!tool.first()) return "Measure: click the first point (Escape leaves)";
  return "Measure: click the second point (Escape leaves)";
}

}  // namespace kelvora
