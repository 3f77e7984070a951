#include "sim/footprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

CuttingProfile Tool(int32_t kind, float diameter) {
  CuttingProfile profile;
  profile.toolKind = kind;
  profile.toolDiameter = diameter;
  return profile;
}

CuttingProfile Custom(const std::string& text) {
  CuttingProfile profile;
  profile.toolKind = kCustomTool;
  profile.toolProfileText = text;
  return profile;
}

bool CutsNothing(const Footprint& footprint) {
  for (int32_t r = 0; r < footprint.w(); ++r) {
    for (int32_t c = 0; c < footprint.w(); ++c) {
      if (footprint.At(r, c) != kNoCut) return false;
    }
  }
  return true;
}

TEST(FootprintTest, BallEndMillRasterAndImage) {
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(Tool(kBallEndMill, 3.0f), 40, 4, 1));
  EXPECT_EQ(footprint.w(), 30);
  EXPECT_EQ(footprint.R(), 15);
  const float r = 15.0f, r2 = r * r;
  const float centre = r - std::sqrt(r2 - 0.5f);
  for (int32_t i : {14, 15}) {
    for (int32_t j : {14, 15}) EXPECT_EQ(footprint.At(i, j), centre);
  }
  EXPECT_NEAR(centre, 0.0167f, 0.0001f);
  EXPECT_EQ(footprint.At(0, 0), kNoCut);  // corner cell, centre at distance 20.5
  EXPECT_EQ(footprint.At(15, 0), r - std::sqrt(r2 - (14.5f * 14.5f + 0.25f)));
  EXPECT_EQ(footprint.CrossSection(15), centre);
  EXPECT_EQ(footprint.bandWidth(), 0);
  EXPECT_EQ(footprint.flankSlope(), 0.0f);

  const PixelBuffer& image = footprint.Image();
  ASSERT_EQ(image.width, 30);
  ASSERT_EQ(image.height, 30);
  EXPECT_EQ(image.PixelAt(0, 0)[0], 255);
  EXPECT_EQ(image.PixelAt(15, 15)[1], 127);
  const auto edgeGrey = static_cast<uint8_t>(127 - static_cast<int32_t>(127.0f * footprint.At(15, 0) / r));
  EXPECT_EQ(image.PixelAt(0, 15)[2], edgeGrey);
}

// The square end mill counts 17 x 17 samples per cell; the raster must equal a plain count
// over every sample, for sizes whose circle crosses cells in different ways.
TEST(FootprintTest, SquareEndMillMatchesSampleCount) {
  struct Case {
    float diameter;
    int32_t stepsPerMm, scale, zoom;
    int32_t w;
  } cases[] = {{3.0f, 40, 4, 1, 30}, {1.234f, 100, 5, 1, 26}, {0.5f, 40, 1, 2, 40}, {0.01f, 40, 4, 1, 2}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.diameter);
    Footprint footprint;
    ASSERT_TRUE(footprint.Build(Tool(kSquareEndMill, test.diameter), test.stepsPerMm, test.scale, test.zoom));
    ASSERT_EQ(footprint.w(), test.w);
    float b = static_cast<float>(test.stepsPerMm) * test.diameter * static_cast<float>(test.zoom) /
              static_cast<float>(test.scale);
    if (b < 2.0f) b = 2.0f;
    const float r2 = (b / 2.0f) * (b / 2.0f);
    const int32_t R = footprint.R();
    for (int32_t i = 0; i < footprint.w(); ++i) {
      for (int32_t j = 0; j < footprint.w(); ++j) {
        int32_t k = 0;
        for (int32_t sy = 0; sy <= 16; ++sy) {
          for (int32_t sx = 0; sx <= 16; ++sx) {
            float x = static_cast<float>((16 * j + sx) - 16 * R) / 16.0f;
            float y = static_cast<float>((16 * i + sy) - 16 * R) / 16.0f;
            if (x * x + y * y <= r2) ++k;
          }
        }
        const float expected = k == 0 ? kNoCut : static_cast<float>(289 - k) / 289.0f;
        ASSERT_EQ(footprint.At(i, j), expected) << i << "," << j;
      }
    }
  }
}

TEST(FootprintTest, DiameterBelowTwoDotsIsRaisedToTwo) {
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(Tool(kBallEndMill, 0.01f), 40, 4, 1));
  EXPECT_EQ(footprint.w(), 2);
  EXPECT_EQ(footprint.R(), 1);
  // r = 1: every cell centre is at distance sqrt(0.5) from the tip.
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 2; ++j) EXPECT_EQ(footprint.At(i, j), 1.0f - std::sqrt(0.5f));
  }
}

TEST(FootprintTest, EngravingToolTipAndFlank) {
  for (float angle : {24.2f, 45.0f, 60.0f}) {
    SCOPED_TRACE(angle);
    CuttingProfile profile = Tool(kEngravingTool, 3.0f);
    profile.tipAngle = angle;
    profile.tipDiameter = 0.32f;  // e = 1.6 dots
    Footprint footprint;
    ASSERT_TRUE(footprint.Build(profile, 40, 4, 1));
    ASSERT_EQ(footprint.w(), 30);
    EXPECT_EQ(footprint.bandWidth(), (15 - 2) / 2);
    // Cells wholly inside the tip are flat whatever the angle.
    EXPECT_EQ(footprint.At(15, 15), 0.0f);
    EXPECT_EQ(footprint.At(14, 14), 0.0f);
    // A cell the tip circle only partly covers: x in [1, 2], y in [0, 1].
    const float partial = footprint.At(15, 16);
    if (angle >= 45.0f) {
      EXPECT_EQ(partial, 0.0f);
    } else {
      EXPECT_GT(partial, 0.0f);
      EXPECT_LE(partial, 0.25f);
    }
    EXPECT_EQ(footprint.Image().PixelAt(16, 15)[0], 64);
    // Flank rises outwards; the edge cells carry the whole flank height.
    const float F = static_cast<float>(std::tan(angle * 0.017453292519944444));
    const float H = 15.0f / F - 1.6f / F;
    EXPECT_GT(footprint.At(15, 20), footprint.At(15, 18));
    EXPECT_GE(footprint.At(15, 0), H);
    EXPECT_EQ(footprint.Image().PixelAt(20, 15)[0], 128);
    EXPECT_GT(footprint.flankSlope(), 0.0f);
    const int32_t band = footprint.bandWidth();
    int32_t c0 = 0;
    while (footprint.At(band, c0) == kNoCut) ++c0;
    EXPECT_EQ(footprint.flankSlope(), (footprint.At(band, c0) - footprint.At(15, c0)) / static_cast<float>(15 - band));
  }
}

// A tip as wide as the tool or wider (a configuration may hold a tip of 1e30 mm) makes the
// whole tool its flat tip, with no flank band.
TEST(FootprintTest, TipWiderThanTheToolLeavesNoBand) {
  for (float tip : {3.0f, 1e30f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(tip);
    CuttingProfile profile = Tool(kEngravingTool, 3.0f);
    profile.tipAngle = 60.0f;
    profile.tipDiameter = tip;
    Footprint footprint;
    ASSERT_TRUE(footprint.Build(profile, 40, 4, 1));
    EXPECT_EQ(footprint.bandWidth(), 0);
    EXPECT_EQ(footprint.At(15, 15), 0.0f);
    EXPECT_EQ(footprint.At(15, 1), 0.0f);
  }
}

TEST(FootprintTest, CustomProfileInterpolatesAndLeavesUncutCore) {
  Footprint footprint;
  // Radii 5 and 15 dots, heights 0 and 10 dots.
  ASSERT_TRUE(footprint.Build(Custom("0.5, 0; 1.5, 1.0;"), 40, 4, 1));
  ASSERT_EQ(footprint.w(), 30);
  const int32_t R = 15;
  EXPECT_EQ(footprint.At(R, R), kNoCut);      // d = 0, nearer than the first radius
  EXPECT_EQ(footprint.At(R, R + 4), kNoCut);  // d = 4
  EXPECT_EQ(footprint.At(R, R + 5), 0.0f);
  EXPECT_EQ(footprint.At(R, R + 10), 5.0f);
  EXPECT_EQ(footprint.At(R + 6, R + 8), 5.0f);  // d = 10 off the axes
  EXPECT_EQ(footprint.At(R, 0), kNoCut);        // d = 15 is not below the last radius
  EXPECT_EQ(footprint.At(R, 1), 9.0f);
  EXPECT_EQ(footprint.Image().PixelAt(R, R)[0], 255);
  EXPECT_EQ(footprint.Image().PixelAt(R + 10, R)[0], 128);
}

TEST(FootprintTest, CustomProfileConvertsEachValueInOneOrder) {
  Footprint footprint;
  // At scale 3, 0.45 mm * 1 * 40 / 3 is 6 dots exactly; 0.45 * (40 / 3) would be 5.9999995.
  ASSERT_TRUE(footprint.Build(Custom("0.45, 0; 0.75, 0.45;"), 40, 3, 1));
  ASSERT_EQ(footprint.w(), 20);
  const int32_t R = 10;
  EXPECT_EQ(footprint.At(R, R + 6), 0.0f);
  EXPECT_EQ(footprint.At(R, R + 8), 3.0f);
  EXPECT_EQ(footprint.At(R + 6, R), 0.0f);
}

TEST(FootprintTest, CustomProfileOutOfOrderUsesTheFirstMatchingPair) {
  Footprint footprint;
  // Radii 0, 10, 5 dots: the last radius sizes the raster (w 10), the first pair that
  // brackets a distance gives its value.
  ASSERT_TRUE(footprint.Build(Custom("0,0; 1,1; 0.5,3;"), 40, 4, 1));
  ASSERT_EQ(footprint.w(), 10);
  EXPECT_EQ(footprint.At(5, 8), 3.0f);
  EXPECT_EQ(footprint.At(0, 0), std::sqrt(50.0f));
}

TEST(FootprintTest, CustomProfileWithoutCompleteEntryCutsNothing) {
  for (const char* text : {"", "1.5, 2", "1.5;", "abc;;"}) {
    SCOPED_TRACE(text);
    Footprint footprint;
    EXPECT_TRUE(footprint.Build(Custom(text), 40, 4, 1));
    EXPECT_EQ(footprint.w(), 2);
    EXPECT_TRUE(CutsNothing(footprint));
    EXPECT_EQ(footprint.CrossSection(0), kNoCut);
  }
}

TEST(FootprintTest, OversizedToolGetsTheEmptyMinimum) {
  struct Case {
    CuttingProfile profile;
  } cases[] = {{Custom("0,0; 100000, 1;")}, {Tool(kSquareEndMill, 1e9f)}, {Tool(kBallEndMill, NAN)}};
  for (const Case& test : cases) {
    Footprint footprint;
    EXPECT_FALSE(footprint.Build(test.profile, 100, 1, 1));
    EXPECT_EQ(footprint.w(), 2);
    EXPECT_TRUE(CutsNothing(footprint));
  }
}

TEST(ToolProfileTest, ParsesEntries) {
  struct Case {
    const char* text;
    std::vector<std::pair<float, float>> points;
  } cases[] = {
      {"0,0;1.5,2.25;", {{0.0f, 0.0f}, {1.5f, 2.25f}}},
      {"r=-1.5 h=-2 ignored 7 8;", {{1.5f, 2.0f}}},
      {"1,2", {}},
      {"3;1,2;", {{1.0f, 2.0f}}},
      {".5,1.;", {{0.5f, 1.0f}}},                 // a leading point starts a number: ".5" is 0.5
      {"0.1234567891;", {{0.123456789f, 1.0f}}},  // the tenth decimal starts a new number
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    std::vector<ProfilePoint> points = ParseToolProfile(test.text);
    ASSERT_EQ(points.size(), test.points.size());
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_FLOAT_EQ(points[k].radius, test.points[k].first);
      EXPECT_FLOAT_EQ(points[k].height, test.points[k].second);
    }
  }
}

}  // namespace
}  // namespace kelvora
