#include "sim/units.h"

#include <gtest/gtest.h>

#include <limits>

#include "render2d/shading_ramp.h"
#include "sim/move_time.h"

namespace kelvora {
namespace {

TEST(Units, StepsPerMmAndGridOfTheDefaultBlock) {
  EXPECT_EQ(StepsPerMm(1016), 40);
  EXPECT_EQ(StepsPerMm(2540), 100);
  // 40 x 30 x 20 mm at 1016 steps per inch and scale 4.
  EXPECT_EQ(GridCells(40, 40.0f, 4), 402);
  EXPECT_EQ(GridCells(40, 30.0f, 4), 302);
  EXPECT_EQ(ThicknessSteps(40, 20.0f), 800);
  EXPECT_FLOAT_EQ(TopHeightDots(800, 1, 4), 200.0f);
  EXPECT_FLOAT_EQ(TopHeightDots(800, 2, 4), 400.0f);
}

// Sizes from a header or the settings may be far outside what a grid can have; the counts
// saturate instead of converting an out-of-range float.
TEST(Units, GridAndThicknessOfAbsurdSizesSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(GridCells(100, 1e9f, 1), kMax & ~1);
  EXPECT_EQ(GridCells(40, -5e9f, 4), kMin);
  EXPECT_EQ(GridCells(40, nan, 4), 0);
  EXPECT_EQ(ThicknessSteps(100, 3e38f), kMax);
  EXPECT_EQ(ThicknessSteps(40, -5.4e9f), kMin);
  EXPECT_EQ(ThicknessSteps(40, nan), 0);
  EXPECT_EQ(ThicknessSteps(40, -33554432.0f), -1342177280);  // in range: converted as before
}

TEST(Units, CellOfStepRoundsHalvesUp) {
  struct Case {
    int64_t steps;
    int32_t zoom, scale, cell;
  } cases[] = {
      {0, 1, 4, 0},  {1, 1, 4, 0},   {2, 1, 4, 1},   {5, 1, 4, 1},   {6, 1, 4, 2},
      {-2, 1, 4, 0}, {-3, 1, 4, -1}, {-6, 1, 4, -1}, {-7, 1, 4, -2}, {3, 2, 4, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellOfStep(c.steps, c.zoom, c.scale), c.cell) << c.steps << " steps";
  }
  EXPECT_EQ(CellOfStepAwayFromZero(-2, 1, 4), -1);
  EXPECT_EQ(CellOfStepAwayFromZero(2, 1, 4), 1);
  EXPECT_EQ(CellOfStepAwayFromZero(-1, 1, 4), 0);
}

TEST(Units, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(32, 255, 64), 128);  // 127.5
  EXPECT_EQ(MulDiv(-1, 3, 2), -2);      // -1.5
  EXPECT_EQ(MulDiv(5, 1, 4), 1);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(MoveTime, AccelerationModelAndUnusableSpeeds) {
  EXPECT_FLOAT_EQ(MoveTime(400, 100, 0), 4.0f);
  EXPECT_FLOAT_EQ(MoveTime(400, 100, 100), 5.0f);
  EXPECT_FLOAT_EQ(MoveTime(60, 100, 100), 1.2f);
  EXPECT_EQ(MoveTime(400, 0, 0), 0.0f);
  EXPECT_EQ(MoveTime(400, -5, 0), 0.0f);
}

TEST(ShadingRamp, ThresholdColourAndEnds) {
  ShadingRamp ramp{};
  BuildShadingRamp(0, 128, 255, 750, ramp);
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(ramp[375], ColorWord(0, 64, 127));
  EXPECT_EQ(ramp[750], ColorWord(0, 128, 255));
  EXPECT_EQ(ramp[1000], ColorWord(255, 255, 255));
  // A threshold of 0 from a damaged settings file must not divide by zero.
  BuildShadingRamp(10, 20, 30, 0, ramp);
  EXPECT_EQ(ramp[1000], ColorWord(255, 255, 255));
  // At 1000 and above the rule never brightens: the top level is the colour itself (or, above
  // 1000, short of it), not white.
  BuildShadingRamp(0, 128, 255, 1000, ramp);
  EXPECT_EQ(ramp[1000], ColorWord(0, 128, 255));
  EXPECT_EQ(ramp[500], ColorWord(0, 64, 127));
  BuildShadingRamp(0, 128, 255, 2000, ramp);
  EXPECT_EQ(ramp[1000], ColorWord(0, 64, 127));
}

}  // namespace
}  // namespace kelvora
