#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render3d/camera.h"
#include "render3d/display_region.h"
#include "render3d/projection.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

constexpr std::array<float, 3> kDefaultLight{-0.40824827551841736f, 0.40824827551841736f, 0.8164965510368347f};

TEST(Camera3D, DragLimitsBringEachValueIntoRange) {
  struct Case {
    int32_t azimuth, wrapped;
  };
  const Case cases[] = {{183, -177}, {180, 180},        {-180, -180},           {181, -179},
                        {-181, 179}, {540, 180},        {-540, -180},           {900, 180},
                        {-45, -45},  {2147483647, 127}, {-2147483647 - 1, -128}};
  for (const Case& c : cases) EXPECT_EQ(WrapAzimuth(c.azimuth), c.wrapped) << c.azimuth;
  EXPECT_EQ(ClampElevation(-5), 0);
  EXPECT_EQ(ClampElevation(95), 90);
  EXPECT_EQ(ClampElevation(37), 37);
  EXPECT_EQ(ClampViewZoom(0.01f), 0.05f);
  EXPECT_EQ(ClampViewZoom(5000.0f), 1000.0f);
  EXPECT_EQ(ClampViewZoom(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(Camera3D, StatusTextOfTheDefaultCamera) {
  EXPECT_EQ(CameraStatusText(Camera{}), "X: 60, Z:-45, zoom:1.00");
  Camera c;
  c.elevation = 5;
  c.azimuth = 180;
  c.viewZoom = 12.345f;
  EXPECT_EQ(CameraStatusText(c), "X:  5, Z:180, zoom:12.35");
}

TEST(Projection3D, TrigonometryOfWholeDegreesIsStoredAsFloat) {
  const Projection p(Camera{}, 640, 480, 4000, kDefaultLight);
  EXPECT_EQ(p.CosElevation(), 0.5f);
  EXPECT_EQ(p.SinElevation(), 0.8660253882408142f);
  EXPECT_EQ(p.CosAzimuth(), 0.7071067690849304f);
  EXPECT_EQ(p.SinAzimuth(), -0.7071067690849304f);
  // The degree factor 0.017453292519944444 is a little above pi / 180, so 90 degrees does
  // not give an exact zero.
  Camera side;
  side.elevation = 90;
  EXPECT_EQ(Projection(side, 640, 480, 4000, kDefaultLight).CosElevation(), -1.0341155557737347e-13f);
}

TEST(Projection3D, PointsOfTheDefaultCamera) {
  // Worked out step by step in single precision: turn, tilt, perspective with D = 4000.
  struct Case {
    float x, y, z;
    float X, Y, Z;
  };
  const Case cases[] = {
      {10, -20, 30, 21.325822830200195f, 22.564390182495117f, 21.235870361328125f},
      {-249, 250, -100, -348.43743896484375f, -85.17130279541016f, -49.97997283935547f},
      {1, 0, 0, 0.7069985270500183f, 0.35349926352500916f, -0.6122786402702332f},
  };
  const Projection p(Camera{}, 640, 480, 4000, kDefaultLight);
  for (const Case& c : cases) {
    const ProjectedPoint q = p.Project(c.x, c.y, c.z);
    EXPECT_EQ(q.x, c.X) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(q.y, c.Y);
    EXPECT_EQ(q.z, c.Z);
  }
  // The light vector is projected like a point and not normalised again.
  EXPECT_EQ(p.ViewLight()[0], -0.5774092078208923f);
  EXPECT_EQ(p.ViewLight()[1], 0.7071788907051086f);
  EXPECT_EQ(p.ViewLight()[2], 0.40828993916511536f);
}

TEST(Projection3D, StraightDownThePerspectiveOnlyScales) {
  Camera top;
  top.elevation = 0;
  top.azimuth = 0;
  const Projection p(top, 40, 40, 32, kDefaultLight);
  const ProjectedPoint q = p.Project(-1.0f, 2.0f, 1.0f);
  EXPECT_EQ(q.x, -32.0f / 31.0f);
  EXPECT_EQ(q.y, 64.0f / 31.0f);
  EXPECT_EQ(q.z, 32.0f / 31.0f);
  EXPECT_EQ(p.ViewLight()[2], 0.8378753662109375f);
}

TEST(Projection3D, ScreenMappingTruncatesTowardZero) {
  Camera c;
  c.viewZoom = 2.0f;
  c.panX = 5;
  c.panY = -3;
  const Projection p(c, 641, 480, 4000, kDefaultLight);
  const ViewPoint v = p.ToView({-200.0f, 10.25f, 1.5f});
  EXPECT_EQ(v.px, -395.0f);
  EXPECT_EQ(v.py, 17.5f);
  EXPECT_EQ(v.pz, 3.0f);
  // 320 - 395 + 0.5 = -74.5 becomes -74 (toward zero), not -75.
  EXPECT_EQ(v.screen.x, -74);
  EXPECT_EQ(v.screen.r, 258);
  EXPECT_EQ(p.ToScreen(-0.5f, -0.51f).x, 320);
  EXPECT_EQ(p.ToScreen(-0.5f, -0.51f).r, 239);
}

TEST(Projection3D, PointsAtOrBehindTheViewerStayDefined) {
  Camera top;
  top.elevation = 0;
  top.azimuth = 0;
  const Projection p(top, 640, 480, 100, kDefaultLight);
  // z = D puts the point in the viewer's plane (0 / 0 and D^2 / 0); beyond it the sign flips.
  for (const float z : {100.0f, 150.0f, 1.0e30f}) {
    const ViewPoint v = p.ProjectToView(3.0f, -4.0f, z);
    EXPECT_LE(std::abs(v.screen.x), kScreenLimit);
    EXPECT_LE(std::abs(v.screen.r), kScreenLimit);
  }
  EXPECT_EQ(p.ToScreen(std::numeric_limits<float>::quiet_NaN(), 1.0e30f).x, 0);
  EXPECT_EQ(p.ToScreen(1.0e30f, -1.0e30f).x, kScreenLimit);
  EXPECT_EQ(p.ToScreen(1.0e30f, -1.0e30f).r, -kScreenLimit);
}

TEST(DisplayRegion3D, DefaultAndEffectiveRangeRegions) {
  EXPECT_EQ(DefaultDisplayRegion(500, 500), (DisplayRegion{0, 1, 499, 500}));
  // Image rows 50..149 of a 300-row grid are cell rows 150..249.
  EXPECT_EQ(EffectiveRangeRegion(300, {100, 50, 200, 150}), (DisplayRegion{100, 150, 200, 250}));
  EXPECT_TRUE(EffectiveRangeRegion(300, {300, 300, 0, 0}).Empty());
  EXPECT_EQ(ClampRegionToGrid({-5, 2, 900, 400}, 500, 300), (DisplayRegion{0, 2, 500, 300}));
  EXPECT_EQ((DisplayRegion{0, 1, 499, 500}.CentreX()), 249);
  EXPECT_EQ((DisplayRegion{0, 1, 499, 500}.CentreY()), 250);
}

TEST(DisplayRegion3D, BaseHeightCountsOnlyTheRegionsCells) {
  Workpiece wp = testing::FlatWorkpiece(4, 4, 3.0f);
  wp.At(3, 2) = 100.0f;  // last column: outside the default region
  wp.At(1, 0) = 90.0f;   // first row: outside
  wp.At(2, 3) = 21.9f;
  EXPECT_EQ(BaseHeight(wp, DefaultDisplayRegion(4, 4)), 10);
  EXPECT_EQ(BaseHeight(wp, {0, 0, 4, 4}), 50);
  Workpiece cut = testing::FlatWorkpiece(4, 4, -2.0f);
  cut.At(1, 1) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(BaseHeight(cut, DefaultDisplayRegion(4, 4)), 0);
  EXPECT_EQ(BaseHeight(wp, {3, 3, 1, 1}), 0);
}

TEST(DisplayRegion3D, PerspectiveDistanceFromGridOrRange) {
  const DisplayRegion range{10, 20, 110, 70};
  EXPECT_EQ(PerspectiveDistance(500, 300, false, range), 4000);
  EXPECT_EQ(PerspectiveDistance(500, 300, true, range), 800);
  EXPECT_EQ(PerspectiveDistance(500, 300, true, {0, 0, 2000000000, 1}), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace kelvora
