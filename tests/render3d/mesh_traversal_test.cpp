#include "render3d/mesh_traversal.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// The default region of a 500 x 500 grid: columns 0..498, rows 1..499.
constexpr DisplayRegion kRegion{0, 1, 499, 500};

TEST(StripPlan3D, OrderOnTheAzimuthBoundaries) {
  struct Case {
    int32_t azimuth;
    StripAxis axis;
    int32_t first, advance;
    bool facetsFromLow;
    float normalSign;
  };
  const auto rows = StripAxis::kRows;
  const auto columns = StripAxis::kColumns;
  const Case cases[] = {
      {-180, rows, 1, 1, false, 1.0f},     {-136, rows, 1, 1, false, 1.0f},      {-135, columns, 498, -1, true, 1.0f},
      {-91, columns, 498, -1, true, 1.0f}, {-90, columns, 498, -1, false, 1.0f}, {-45, columns, 498, -1, false, 1.0f},
      {-44, rows, 499, -1, false, -1.0f},  {-1, rows, 499, -1, false, -1.0f},    {0, rows, 499, -1, true, -1.0f},
      {44, rows, 499, -1, true, -1.0f},    {45, columns, 0, 1, false, -1.0f},    {90, columns, 0, 1, false, -1.0f},
      {91, columns, 0, 1, true, -1.0f},    {135, columns, 0, 1, true, -1.0f},    {136, rows, 1, 1, true, 1.0f},
      {180, rows, 1, 1, true, 1.0f},
  };
  for (const Case& c : cases) {
    const StripPlan plan = PlanStrips(c.azimuth, kRegion, kDetailStep);
    EXPECT_EQ(plan.axis, c.axis) << c.azimuth;
    EXPECT_EQ(plan.first, c.first) << c.azimuth;
    EXPECT_EQ(plan.advance, c.advance) << c.azimuth;
    EXPECT_EQ(plan.facetsFromLow, c.facetsFromLow) << c.azimuth;
    EXPECT_EQ(plan.normalSign, c.normalSign) << c.azimuth;
    EXPECT_EQ(plan.count, 499) << c.azimuth;
    EXPECT_EQ(plan.Position(498), c.first + 498 * c.advance) << c.azimuth;
    // The quick mesh goes the same way in steps of 8.
    const StripPlan quick = PlanStrips(c.azimuth, kRegion, kMeshStep);
    EXPECT_EQ(quick.first, c.first) << c.azimuth;
    EXPECT_EQ(quick.advance, 8 * c.advance) << c.azimuth;
  }
}

TEST(StripPlan3D, QuickStripsCountFromTheStartingEdgeSamplesFromTheLowEdge) {
  // Rows from the far edge y1 - 1 = 499 downward: 499, 491, ..., 3, then the near edge y0 = 1.
  const StripPlan down = PlanStrips(0, kRegion, kMeshStep);
  ASSERT_EQ(down.count, 64);
  EXPECT_EQ(down.Position(0), 499);
  EXPECT_EQ(down.Position(1), 491);
  EXPECT_EQ(down.Position(62), 3);
  EXPECT_EQ(down.Position(63), 1);
  // From y0 upward: 1, 9, ..., 497, then 499.
  const StripPlan up = PlanStrips(180, kRegion, kMeshStep);
  EXPECT_EQ(up.Position(62), 497);
  EXPECT_EQ(up.Position(63), 499);
  // Within a strip the samples are 0, 8, ..., 496 and 498 whatever the direction.
  for (const StripPlan& plan : {down, up}) {
    ASSERT_EQ(plan.samples.Count(), 64);
    EXPECT_EQ(plan.samples.At(0), 0);
    EXPECT_EQ(plan.samples.At(62), 496);
    EXPECT_EQ(plan.samples.At(63), 498);
  }
}

TEST(StripPlan3D, RegionWidthsOneAndTwoPastAMultipleOfEight) {
  // 17 columns: the last regular position 16 is also the edge, so it comes twice.
  const SamplePositions seventeen{0, 17, kMeshStep};
  ASSERT_EQ(seventeen.Count(), 4);
  EXPECT_EQ(seventeen.At(2), 16);
  EXPECT_EQ(seventeen.At(3), 16);
  // 18 columns: the two last positions are neighbours.
  const SamplePositions eighteen{0, 18, kMeshStep};
  ASSERT_EQ(eighteen.Count(), 4);
  EXPECT_EQ(eighteen.At(2), 16);
  EXPECT_EQ(eighteen.At(3), 17);
  const SamplePositions every{3, 7, kDetailStep};
  ASSERT_EQ(every.Count(), 4);
  EXPECT_EQ(every.At(0), 3);
  EXPECT_EQ(every.At(3), 6);
}

TEST(StripPlan3D, DetailProgressCountsOnePassMoreThanStrips) {
  // 499 rows give 500 passes over y0..y1, the last one for the near wall.
  const StripPlan rows = PlanStrips(0, kRegion, kDetailStep);
  EXPECT_EQ(rows.progressLow, 1);
  EXPECT_EQ(rows.progressHigh, 500);
  EXPECT_EQ(rows.progressHigh - rows.progressLow, rows.count);
  // At azimuth 90 the strips are columns and the progress runs over x0..x1.
  const StripPlan columns = PlanStrips(90, kRegion, kDetailStep);
  EXPECT_EQ(columns.progressLow, 0);
  EXPECT_EQ(columns.progressHigh, 499);
}

TEST(StripPlan3D, EmptyRegionHasNoStrips) {
  EXPECT_EQ(PlanStrips(0, {5, 5, 5, 9}, kDetailStep).count, 0);
  EXPECT_EQ(PlanStrips(90, {5, 9, 3, 5}, kMeshStep).count, 0);
  EXPECT_EQ((SamplePositions{4, 4, kMeshStep}.Count()), 0);
}

}  // namespace
}  // namespace kelvora
