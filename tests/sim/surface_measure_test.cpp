// Measuring the cut surface: which cell a tool-path point lands in (origin, zoom offsets),
// distances and depths between two points, and the cells a section crosses.

#include "sim/surface_measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvora {
namespace {

// 40 steps per mm and scale 4: cells of 0.1 mm; 10 x 6 cells, 2 mm thick (20 dots).
Workpiece Block() {
  Workpiece w;
  w.matX = 10;
  w.matY = 6;
  w.matZ = 80;
  w.heights.assign(60, 20.0f);
  return w;
}

SurfaceFrame FrameOf(const Workpiece& w, float originX = 0.0f, float originY = 0.0f) {
  return {&w, 40, originX, originY};
}

TEST(SurfaceMeasure, PointsLandInTheirCellsWithOriginAndZoom) {
  Workpiece w = Block();
  const struct {
    float originX, originY;
    int32_t zoom, offsetX, offsetY;
    PlanPoint point;
    std::optional<GridCell> cell;
  } cases[] = {
      {0, 0, 1, 0, 0, {0.0, 0.0}, GridCell{0, 0}},
      {0, 0, 1, 0, 0, {0.099, 0.55}, GridCell{0, 5}},
      {0, 0, 1, 0, 0, {0.999, 0.1}, GridCell{9, 1}},
      {0, 0, 1, 0, 0, {1.0, 0.1}, std::nullopt},  // the block's right edge is off it
      {0, 0, 1, 0, 0, {-0.001, 0.1}, std::nullopt},
      {0, 0, 1, 0, 0, {0.5, 0.6}, std::nullopt},
      {5, -2, 1, 0, 0, {5.25, -1.95}, GridCell{2, 0}},  // the origin is the block's corner
      {5, -2, 1, 0, 0, {0.25, 0.05}, std::nullopt},
      // Zoom 2 with the offset at 0.2 mm: cells of 0.05 mm from x = 0.2 mm.
      {0, 0, 2, 8, 0, {0.2, 0.0}, GridCell{0, 0}},
      {0, 0, 2, 8, 0, {0.31, 0.26}, GridCell{2, 5}},
      {0, 0, 2, 8, 0, {0.19, 0.0}, std::nullopt},
  };
  for (const auto& c : cases) {
    w.zoom = c.zoom;
    w.zoomOffsetX = c.offsetX;
    w.zoomOffsetY = c.offsetY;
    const SurfaceFrame frame = FrameOf(w, c.originX, c.originY);
    EXPECT_EQ(CellAtPoint(frame, c.point), c.cell) << c.point.x << "," << c.point.y << " zoom " << c.zoom;
    if (c.cell) {
      // The centre of the cell lies in the cell.
      EXPECT_EQ(CellAtPoint(frame, CentreOfCell(frame, *c.cell)), c.cell);
    }
  }
  EXPECT_EQ(CellAtPoint(FrameOf(w), {std::nan(""), 0.0}), std::nullopt);
}

TEST(SurfaceMeasure, DistancesAndDepthsBetweenTwoPoints) {
  Workpiece w = Block();
  w.At(1, 1) = 15.0f;  // 0.5 mm deep
  w.At(8, 4) = -3.0f;  // cut through: the whole 2 mm
  const MeasureOutcome m = MeasureBetween(FrameOf(w), {0.15, 0.15}, {0.85, 0.45});
  ASSERT_TRUE(m.ok) << m.message;
  EXPECT_NEAR(m.figures.dxMm, 0.7, 1e-12);
  EXPECT_NEAR(m.figures.dyMm, 0.3, 1e-12);
  EXPECT_NEAR(m.figures.distanceMm, std::hypot(0.7, 0.3), 1e-12);
  EXPECT_DOUBLE_EQ(m.figures.depth0Mm, 0.5);
  EXPECT_DOUBLE_EQ(m.figures.depth1Mm, 2.0);
  EXPECT_DOUBLE_EQ(m.figures.depthDifferenceMm, 1.5);

  const MeasureOutcome off = MeasureBetween(FrameOf(w), {0.15, 0.15}, {3.0, 0.45});
  EXPECT_FALSE(off.ok);
  EXPECT_EQ(off.message, "the point 3.000,0.450 mm lies off the workpiece");
  Workpiece empty;
  EXPECT_FALSE(MeasureBetween(FrameOf(empty), {0, 0}, {0, 0}).ok);
}

TEST(SurfaceMeasure, SectionSamplesEveryCellCrossedOnce) {
  Workpiece w = Block();
  for (int32_t y = 0; y < 6; ++y) w.At(4, y) = 10.0f;  // a groove 1 mm deep across x = 0.4..0.5
  const SurfaceFrame frame = FrameOf(w);
  const struct {
    const char* name;
    PlanPoint a, b;
    size_t cells;
    int32_t step;  // cells between neighbours along the line, in x plus y
  } lines[] = {
      {"along a row", {0.0, 0.25}, {1.0, 0.25}, 10, 1},
      {"beyond both ends", {-1.0, 0.25}, {2.0, 0.25}, 10, 1},
      {"backwards", {0.95, 0.25}, {0.05, 0.25}, 10, 1},
      // Through the cells' corners: the cells touched at a corner only are not crossed.
      {"the diagonal", {0.0, 0.0}, {0.6, 0.6}, 6, 2},
      {"a slope", {0.05, 0.05}, {0.95, 0.30}, 12, 1},
      {"along a column", {0.45, -1.0}, {0.45, 1.0}, 6, 1},
  };
  for (const auto& line : lines) {
    const SectionProfile p = SectionAlong(frame, line.a, line.b);
    ASSERT_TRUE(p.ok) << line.name << ": " << p.message;
    EXPECT_EQ(p.samples.size(), line.cells) << line.name;
    EXPECT_DOUBLE_EQ(p.thicknessMm, 2.0);
    for (size_t i = 0; i < p.samples.size(); ++i) {
      const SectionSample& s = p.samples[i];
      EXPECT_EQ(CellAtPoint(frame, {s.xMm, s.yMm}), s.cell) << line.name << " sample " << i;
      if (i > 0) {
        EXPECT_GT(s.distanceMm, p.samples[i - 1].distanceMm) << line.name;
        // Neighbours along the line share a side (a corner on the diagonal).
        EXPECT_EQ(std::abs(s.cell.x - p.samples[i - 1].cell.x) + std::abs(s.cell.y - p.samples[i - 1].cell.y),
                  line.step)
            << line.name << " sample " << i;
      }
      EXPECT_DOUBLE_EQ(s.heightMm + s.depthMm, 2.0);
      EXPECT_DOUBLE_EQ(s.depthMm, s.cell.x == 4 ? 1.0 : 0.0) << line.name;
    }
  }
  const SectionProfile row = SectionAlong(frame, {-1.0, 0.25}, {2.0, 0.25});
  EXPECT_NEAR(row.samples.front().distanceMm, 1.05, 1e-9);  // from the first point, off the block
  EXPECT_NEAR(row.lengthMm, 3.0, 1e-12);

  const SectionProfile missing = SectionAlong(frame, {2.0, 0.0}, {3.0, 1.0});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "the line from 2.000,0.000 to 3.000,1.000 mm misses the workpiece");
  EXPECT_FALSE(SectionAlong(frame, {0.5, 0.5}, {0.5, 0.5}).ok);
  // Along the block's outer side: a line on the right edge lies off the block.
  EXPECT_FALSE(SectionAlong(frame, {1.0, 0.0}, {1.0, 0.6}).ok);
}

}  // namespace
}  // namespace kelvora
