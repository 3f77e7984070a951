// "Fit to Screen": hand-worked zoom and pan, and the whole block inside the picture afterwards.

#include "render3d/fit_to_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render3d/projection.h"
#include "render3d/view_mouse.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

Camera StraightDown() {
  Camera c;
  c.elevation = 0;
  c.azimuth = 0;
  return c;
}

TEST(FitToScreen3D, HandWorkedZoomAndPanSeenFromAbove) {
  // A 10 x 10 grid at height 0: region columns 0..8, rows 1..9, centre (4, 5). From straight
  // above with z = 0 the projection is the identity, so X and Y both run over -4..4: the
  // height ratio 50 / 8 wins over 100 / 8, the block is centred, and the zoom keeps 5 percent.
  const Workpiece flat = testing::FlatWorkpiece(10, 10, 0.0f);
  Camera fitted = FitToScreen(DefaultScene(flat), StraightDown(), 100, 50);
  EXPECT_EQ(fitted.viewZoom, 5.9375f);
  EXPECT_EQ(fitted.panX, 0);
  EXPECT_EQ(fitted.panY, 0);
  EXPECT_EQ(fitted.elevation, 0);
  EXPECT_EQ(fitted.azimuth, 0);

  // Column 7 raised to 40 (base height 20), the rest cut to the floor: the raised interior
  // cells at x = 3, z = 20 project to X = 80 * 3 / 60 = 4 and Y = +-4, the border on the floor
  // (z = -20) to +-3.2. Y spans 8, so zoom = 80 / 8 = 10; X runs from -3.2 to 4 and the pan
  // is trunc(0.5 - 0.79999995 * 10 * 0.5) = -3. The border rows and columns count as floor
  // even where column 7 crosses them.
  Workpiece ridge = testing::FlatWorkpiece(10, 10, 0.0f);
  for (int32_t j = 0; j < 10; ++j) ridge.At(7, j) = 40.0f;
  Scene3D scene = DefaultScene(ridge);
  ASSERT_EQ(scene.baseHeight, 20);
  Camera panned = StraightDown();
  panned.panX = 77;
  panned.viewZoom = 3.0f;
  fitted = FitToScreen(scene, panned, 100, 80);
  EXPECT_EQ(fitted.viewZoom, 9.5f);
  EXPECT_EQ(fitted.panX, -3);
  EXPECT_EQ(fitted.panY, 0);
}

TEST(FitToScreen3D, TheWholeBlockLandsInsideThePictureFromAnySide) {
  const Workpiece wp = testing::BowlWorkpiece(60);
  const Scene3D scene = DefaultScene(wp);
  for (const auto& [elevation, azimuth] :
       {std::pair{60, -45}, std::pair{0, 0}, std::pair{90, 135}, std::pair{30, 170}}) {
    Camera camera;
    camera.elevation = elevation;
    camera.azimuth = azimuth;
    const Camera fitted = FitToScreen(scene, camera, 320, 200);
    const Projection p(fitted, 320, 200, 8 * 60, UnitLightOf(scene.look));
    int32_t xMin = 1 << 30, xMax = -(1 << 30), rMin = 1 << 30, rMax = -(1 << 30);
    for (int32_t j = scene.region.y0; j < scene.region.y1; ++j) {
      for (int32_t i = scene.region.x0; i < scene.region.x1; ++i) {
        for (const float h : {0.0f, wp.At(i, j)}) {
          const ScreenPoint s =
              p.ProjectToView(static_cast<float>(i - scene.region.CentreX()),
                              static_cast<float>(j - scene.region.CentreY()), h - static_cast<float>(scene.baseHeight))
                  .screen;
          xMin = std::min(xMin, s.x);
          xMax = std::max(xMax, s.x);
          rMin = std::min(rMin, s.r);
          rMax = std::max(rMax, s.r);
        }
      }
    }
    const std::string where = std::to_string(elevation) + "/" + std::to_string(azimuth);
    EXPECT_GE(xMin, 0) << where;
    EXPECT_LT(xMax, 320) << where;
    EXPECT_GE(rMin, 0) << where;
    EXPECT_LT(rMax, 200) << where;
    // The tighter side is filled to about 95 percent.
    EXPECT_GT(std::max((xMax - xMin) / 320.0, (rMax - rMin) / 200.0), 0.9) << where;
  }
}

// Where the region's cells land on the picture: the outermost columns and rows, from below.
struct Extent {
  int32_t xMin = 1 << 30, xMax = -(1 << 30), rMin = 1 << 30, rMax = -(1 << 30);
};
Extent ExtentOnPicture(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height) {
  const Workpiece& wp = *scene.workpiece;
  const Projection p(camera, width, height, PerspectiveDistance(wp.matX, wp.matY, false, scene.region),
                     UnitLightOf(scene.look));
  Extent e;
  for (int32_t j = scene.region.y0; j < scene.region.y1; ++j) {
    for (int32_t i = scene.region.x0; i < scene.region.x1; ++i) {
      // As the drawings show the block: its border on the floor, inside cells at their height.
      const bool border =
          j == scene.region.y0 || j == scene.region.y1 - 1 || i == scene.region.x0 || i == scene.region.x1 - 1;
      const float h = border ? 0.0f : wp.At(i, j);
      const ScreenPoint s =
          p.ProjectToView(static_cast<float>(i - scene.region.CentreX()),
                          static_cast<float>(j - scene.region.CentreY()), h - static_cast<float>(scene.baseHeight))
              .screen;
      e.xMin = std::min(e.xMin, s.x);
      e.xMax = std::max(e.xMax, s.x);
      e.rMin = std::min(e.rMin, s.r);
      e.rMax = std::max(e.rMax, s.r);
    }
  }
  return e;
}

TEST(FitToScreen3D, FitsBeyondTheZoomRangeOfADragAndCentresAtTheZoomItDrawsWith) {
  // A 2000 x 2000 block in a window of 100 x 75 pixels needs a zoom far below 0.05, a cut-out
  // block of 4 x 4 cells in 4000 x 3000 pixels one far above 1000; held to the drag range, the
  // first ran off all four edges and the second filled a corner.
  const struct {
    int32_t cells;
    float top;
    int32_t width, height;
    bool belowRange;
  } cases[] = {{2000, 20.0f, 100, 75, true}, {4, 0.0f, 4000, 3000, false}};
  for (const auto& c : cases) {
    const Workpiece wp = testing::FlatWorkpiece(c.cells, c.cells, c.top);
    const Scene3D scene = DefaultScene(wp);
    const Camera fitted = FitToScreen(scene, Camera{}, c.width, c.height);
    const std::string where = std::to_string(c.cells) + " cells";
    if (c.belowRange) {
      EXPECT_LT(fitted.viewZoom, kMinViewZoom) << where;
    } else {
      EXPECT_GT(fitted.viewZoom, kMaxViewZoom) << where;
    }
    const Extent e = ExtentOnPicture(scene, fitted, c.width, c.height);
    EXPECT_GE(e.xMin, 0) << where;
    EXPECT_LT(e.xMax, c.width) << where;
    EXPECT_GE(e.rMin, 0) << where;
    EXPECT_LT(e.rMax, c.height) << where;
    // Centred: the margins left and right (and below and above) differ by a pixel or two.
    EXPECT_NEAR(e.xMin, c.width - 1 - e.xMax, 2) << where;
    EXPECT_NEAR(e.rMin, c.height - 1 - e.rMax, 2) << where;
  }
}

TEST(FitToScreen3D, AZoomDragFromOutsideTheRangeMovesFromWhereTheZoomIs) {
  Camera fitted;
  fitted.viewZoom = 0.02f;
  // Zooming in by 1 percent, not a jump to 0.05; no further out than the fit.
  EXPECT_FLOAT_EQ(DragCamera(fitted, 0, -1, {}, kMouseToolZoom).viewZoom, 0.0202f);
  EXPECT_EQ(DragCamera(fitted, 0, 1, {}, kMouseToolZoom).viewZoom, 0.02f);
  fitted.viewZoom = 3000.0f;
  EXPECT_FLOAT_EQ(DragCamera(fitted, 0, 1, {}, kMouseToolZoom).viewZoom, 2970.0f);
  EXPECT_EQ(DragCamera(fitted, 0, -1, {}, kMouseToolZoom).viewZoom, 3000.0f);
  // Inside the range a drag is held to it as ever.
  fitted.viewZoom = 999.0f;
  EXPECT_EQ(DragCamera(fitted, 0, -10, {}, kMouseToolZoom).viewZoom, kMaxViewZoom);
  fitted.viewZoom = 0.051f;
  EXPECT_EQ(DragCamera(fitted, 0, 50, {}, kMouseToolZoom).viewZoom, kMinViewZoom);
}

TEST(FitToScreen3D, NothingToFitLeavesTheCamera) {
  Camera camera;
  camera.viewZoom = 2.5f;
  camera.panX = 11;
  Workpiece none;
  Scene3D scene;
  scene.workpiece = &none;
  Camera got = FitToScreen(scene, camera, 640, 480);
  EXPECT_EQ(got.viewZoom, 2.5f);
  EXPECT_EQ(got.panX, 11);
  // A region of one cell projects onto one point.
  const Workpiece wp = testing::FlatWorkpiece(8, 8, 5.0f);
  scene = DefaultScene(wp);
  scene.region = {3, 3, 4, 4};
  got = FitToScreen(scene, camera, 640, 480);
  EXPECT_EQ(got.viewZoom, 2.5f);
  EXPECT_EQ(got.panX, 11);
  // An empty region.
  scene.region = {5, 5, 5, 9};
  EXPECT_EQ(FitToScreen(scene, camera, 640, 480).viewZoom, 2.5f);
}

}  // namespace
}  // namespace kelvora
