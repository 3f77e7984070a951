#include "render2d/shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render2d/shading_ramp.h"
#include "render_test_support.h"

namespace kelvora {
namespace {

using testing::DefaultSettings;

uint32_t Rgb(int r, int g, int b) { return ColorWord(r, g, b); }

TEST(ShadingTest, FlatLevelAndFlatColourOfTheDefaultLight) {
  const ShadingSettings s = DefaultSettings();
  EXPECT_EQ(FlatLevel(s), 826);
  // Rounding divisions: 255 * 76 / 250 = 77.52 gives 78, not the ramp's truncated 77.
  EXPECT_EQ(FlatColor(s), Rgb(78, 167, 255));
  ShadingRamp ramp;
  BuildShadingRamp(s.objR, s.objG, s.objB, s.shadingThreshold, ramp);
  EXPECT_EQ(ramp[826], Rgb(77, 166, 255));
}

struct StencilCase {
  float centre, left, right;
  int32_t level;
  uint32_t color;
};

TEST(ShadingTest, SlopedCellsOfTheDefaultLight) {
  const StencilCase cases[] = {
      {100.0f, 100.0f, 98.0f, 477, Rgb(0, 81, 162)},
      {100.0f, 98.0f, 100.0f, 925, Rgb(178, 216, 255)},
  };
  const ShadingSettings s = DefaultSettings();
  for (const auto& c : cases) {
    EXPECT_FALSE(IsFlat(c.centre, c.left, c.right));
    const int32_t level = ShadingLevel(c.centre, c.left, c.right, s);
    EXPECT_EQ(level, c.level) << c.left << " " << c.right;
    EXPECT_EQ(ShadedColor(WorkpieceColor(s), level, s.shadingThreshold), c.color);
  }
}

TEST(ShadingTest, FlatnessIsExactEquality) {
  EXPECT_TRUE(IsFlat(12.5f, 12.5f, 12.5f));
  EXPECT_FALSE(IsFlat(12.5f, 12.5f, std::nextafter(12.5f, 0.0f)));
  EXPECT_FALSE(IsFlat(12.5f, std::nextafter(12.5f, 13.0f), 12.5f));
  // Equal neighbours on a different height are a slope, not a flat cell.
  EXPECT_FALSE(IsFlat(10.0f, 12.0f, 12.0f));
}

TEST(ShadingTest, LightFromBelowLeavesOnlyTheWeightedAmbientTerm) {
  ShadingSettings s = DefaultSettings();
  s.lightX = 0.0f;
  s.lightY = 0.0f;
  s.lightZ = -1.0f;
  EXPECT_EQ(FlatLevel(s), 50);
  // a = 0, b = 4: n = sqrt(20); d < 0, level = trunc(50 * 2 / n + 0.5) = trunc(22.86) = 22.
  EXPECT_EQ(ShadingLevel(10.0f, 8.0f, 8.0f, s), 22);
}

TEST(ShadingTest, LevelsStayWithinTheRamp) {
  ShadingSettings s = DefaultSettings();
  s.brightnessPrimary = 5000;
  EXPECT_EQ(FlatLevel(s), 1000);
  EXPECT_EQ(ShadingLevel(100.0f, 98.0f, 100.0f, s), 1000);
  s.brightnessPrimary = -5000;
  s.brightnessSecondary = -50;
  EXPECT_EQ(FlatLevel(s), 0);
  EXPECT_EQ(ShadingLevel(100.0f, 98.0f, 100.0f, s), 0);
  EXPECT_EQ(ShadingLevel(100.0f, 100.0f, 98.0f, s), 0);
  // The sum of the direct and the ambient term must not overflow before it is clamped.
  s.brightnessPrimary = 950;
  s.brightnessSecondary = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(FlatLevel(s), 1000);
  s.brightnessPrimary = std::numeric_limits<int32_t>::min();
  s.brightnessSecondary = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(FlatLevel(s), 0);
}

// The region renderers use the ramp where the full redraw may use the arithmetic.
TEST(ShadingTest, ArithmeticEqualsTheRampAtEveryLevel) {
  const int32_t thresholds[] = {1, 100, 750, 999, 1000, 0, 2000, std::numeric_limits<int32_t>::max()};
  for (int32_t threshold : thresholds) {
    ShadingRamp ramp;
    BuildShadingRamp(12, 200, 255, threshold, ramp);
    for (int32_t level = 0; level <= 1000; ++level) {
      ASSERT_EQ(ShadedColor(Rgb(12, 200, 255), level, threshold), ramp[static_cast<size_t>(level)])
          << threshold << " " << level;
    }
  }
}

}  // namespace
}  // namespace kelvora
