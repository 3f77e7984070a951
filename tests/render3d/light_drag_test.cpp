// Turning the light by a right-button drag and storing it as entered values.

#include "render3d/light_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

constexpr double kDegree = 0.017453292519944444;

TEST(LightDrag3D, OnePixelTurnsTheLightOneDegreeAboutAxesThatFollowTheAzimuth) {
  const std::array<float, 3> above{0.0f, 0.0f, 1.0f};
  // Azimuth 0: a horizontal move turns x towards z, a vertical one y towards z the other way.
  std::array<float, 3> l = TurnLightByDrag(above, 1, 0, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(l[0], static_cast<float>(std::sin(kDegree)));
  EXPECT_EQ(l[1], 0.0f);
  EXPECT_FLOAT_EQ(l[2], static_cast<float>(std::cos(kDegree)));
  l = TurnLightByDrag(above, 0, 30, 1.0f, 0.0f);
  EXPECT_EQ(l[0], 0.0f);
  EXPECT_FLOAT_EQ(l[1], static_cast<float>(std::sin(-30 * kDegree)));
  EXPECT_FLOAT_EQ(l[2], static_cast<float>(std::cos(30 * kDegree)));
  // Azimuth 90: the same horizontal move now turns y.
  const float cos90 = static_cast<float>(std::cos(90 * kDegree));
  const float sin90 = static_cast<float>(std::sin(90 * kDegree));
  l = TurnLightByDrag(above, 10, 0, cos90, sin90);
  EXPECT_NEAR(l[0], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(l[1], static_cast<float>(std::sin(10 * kDegree)));
  EXPECT_FLOAT_EQ(l[2], static_cast<float>(std::cos(10 * kDegree)));
  // Both turns in one move, the second using the first's z; the result is a unit vector.
  const std::array<float, 3> start{-0.40824829f, 0.40824829f, 0.81649658f};
  l = TurnLightByDrag(start, 7, -12, 0.70710677f, -0.70710677f);
  EXPECT_NEAR(std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]), 1.0f, 1e-6f);
  EXPECT_NE(l, start);
  // No motion: nothing turns (only the length is made 1 again).
  l = TurnLightByDrag({0.0f, 0.6f, 0.8f}, 0, 0, 0.70710677f, -0.70710677f);
  EXPECT_FLOAT_EQ(l[1], 0.6f);
  EXPECT_FLOAT_EQ(l[2], 0.8f);
}

TEST(LightDrag3D, ALightWithoutLengthComesFromAbove) {
  const std::array<float, 3> above{0.0f, 0.0f, 1.0f};
  EXPECT_EQ(TurnLightByDrag({0.0f, 0.0f, 0.0f}, 5, 5, 1.0f, 0.0f), above);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(TurnLightByDrag({nan, 0.0f, 1.0f}, 5, 5, 1.0f, 0.0f), above);
}

TEST(LightDrag3D, ReleasingStoresTheVectorToHundredthsWithItsLargestComponentOne) {
  struct Case {
    std::array<float, 3> unit;
    std::array<float, 3> entered;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{0.3f, 0.3f, 0.9f}, {0.33f, 0.33f, 1.0f}},
      {{-0.40824829f, 0.40824829f, 0.81649658f}, {-0.5f, 0.5f, 1.0f}},
      {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
      {{-0.8f, 0.1f, 0.2f}, {-1.0f, 0.13f, 0.25f}},     // 12.5 hundredths go up to 13
      {{0.6f, -0.00399f, 0.3f}, {1.0f, -0.01f, 0.5f}},  // -0.665 hundredths go down to -1
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      {{inf, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    const std::array<float, 3> got = EnteredLightOfUnit(c.unit);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i], c.entered[i]) << c.unit[0] << " " << c.unit[1] << " " << i;
  }
}

}  // namespace
}  // namespace kelvora
