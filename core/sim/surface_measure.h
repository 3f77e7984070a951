#pragma once
// Measuring the cut surface: the distance and depths between two points, and the profile
// along a straight line (a section). Points are millimetres in tool-path coordinates, so a
// user can type the figures of the program; depths are millimetres below the uncut top
// (positive downwards, 0 on the top).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/workpiece.h"

namespace kelvora {

// Millimetres in tool-path coordinates.
struct PlanPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PlanPoint&) const = default;
};

// How tool-path millimetres land on the grid: the run's steps per mm and the profile's origin
// (the tool-path coordinates of the block's corner), with the workpiece's scale, zoom and
// zoom offsets.
struct SurfaceFrame {
  const Workpiece* workpiece = nullptr;
  int32_t stepsPerMm = 0;
  float originX = 0.0f;
  float originY = 0.0f;
};

// The frame of a document's workpiece and profile, as its runs place the tool path.
SurfaceFrame SurfaceFrameOf(const Workpiece& workpiece, const CuttingProfile& profile);

struct GridCell {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const GridCell&) const = default;
};

// The cell a point lies in; nothing off the block (or without heights).
std::optional<GridCell> CellAtPoint(const SurfaceFrame& frame, PlanPoint point);
// The centre of a cell, which must lie on the grid.
PlanPoint CentreOfCell(const SurfaceFrame& frame, GridCell cell);
// Millimetres below the uncut top of a cell; cut-through cells read the block's thickness.
double DepthOfCell(const SurfaceFrame& frame, GridCell cell);
// The surface's height above the block's bottom in millimetres, 0 where cut through.
double HeightOfCell(const SurfaceFrame& frame, GridCell cell);

struct Measurement {
  double dxMm = 0.0;  // second point minus first
  double dyMm = 0.0;
  double distanceMm = 0.0;  // along the line in plan
  double depth0Mm = 0.0;    // below the uncut top at the first point
  double depth1Mm = 0.0;
  double depthDifferenceMm = 0.0;  // depth1 - depth0
};

struct MeasureOutcome {
  bool ok = false;
  std::string message;  // why not: a point off the block
  Measurement figures;
};

// The distances between the two points and the depths of the cells they lie in.
MeasureOutcome MeasureBetween(const SurfaceFrame& frame, PlanPoint first, PlanPoint second);

struct SectionSample {
  double distanceMm = 0.0;  // along the line from its first point to the middle of its part in this cell
  double xMm = 0.0;         // that middle in tool-path coordinates
  double yMm = 0.0;
  double heightMm = 0.0;  // surface above the block's bottom, 0 where cut through
  double depthMm = 0.0;   // below the uncut top
  GridCell cell;
};

struct SectionProfile {
  bool ok = false;
  std::string message;                 // why not: the line misses the block, or has no length
  double lengthMm = 0.0;               // of the whole line
  double thicknessMm = 0.0;            // of the uncut block
  std::vector<SectionSample> samples;  // one per cell crossed, in order along the line
};

// The surface along the straight line from `first` to `second`: every cell the line passes
// through once, in order. The parts of the line off the block have no samples.
SectionProfile SectionAlong(const SurfaceFrame& frame, PlanPoint first, PlanPoint second);

}  // namespace kelvora
