#include "render2d/view_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvora {
namespace {

Workpiece Grid(int32_t matX, int32_t matY, int32_t matZ, int32_t scale = 4, int32_t zoom = 1) {
  Workpiece w;
  w.matX = matX;
  w.matY = matY;
  w.matZ = matZ;
  w.scale = scale;
  w.zoom = zoom;
  return w;
}

TEST(ViewOrientation, ScreenSwitchesAndRotationsKeepTheReliefOrientation) {
  ViewGeometry view;
  EXPECT_EQ(view.orientation, 7);
  EXPECT_TRUE(view.IsPlanView());
  EXPECT_FALSE(view.RotateClockwise());  // rotations do nothing in the plan view
  EXPECT_FALSE(view.RotateCounterclockwise());
  EXPECT_EQ(view.orientation, 7);
  EXPECT_FALSE(view.ShowPlanView());

  EXPECT_TRUE(view.ShowReliefView());  // "3D Simulation"
  EXPECT_EQ(view.orientation, 3);
  EXPECT_FALSE(view.ShowReliefView());
  EXPECT_TRUE(view.RotateClockwise());
  EXPECT_EQ(view.orientation, 0);
  EXPECT_TRUE(view.RotateCounterclockwise());
  EXPECT_EQ(view.orientation, 3);
  EXPECT_TRUE(view.ShowPlanView());  // "2D Simulation"
  EXPECT_EQ(view.orientation, 7);

  view.orientation = 6;  // Up arrow in the plan view
  view.ToggleScreen();
  EXPECT_EQ(view.orientation, 2);
  view.ToggleScreen();
  EXPECT_EQ(view.orientation, 6);
}

TEST(ViewOrientation, RotationsWrapBothWays) {
  ViewGeometry view;
  view.orientation = 0;
  int32_t clockwise[] = {1, 2, 3, 0};
  for (int32_t expected : clockwise) {
    ASSERT_TRUE(view.RotateClockwise());
    EXPECT_EQ(view.orientation, expected);
  }
  int32_t counterclockwise[] = {3, 2, 1, 0};
  for (int32_t expected : counterclockwise) {
    ASSERT_TRUE(view.RotateCounterclockwise());
    EXPECT_EQ(view.orientation, expected);
  }
}

TEST(ViewImageSize, PlanAndReliefSizes) {
  struct Case {
    int32_t orientation, matX, matY, matZ, scale, zoom;
    ImageSize size;
  } cases[] = {
      {7, 500, 500, 2000, 4, 1, {500, 500}},
      {3, 500, 500, 2000, 4, 1, {1000, 1000}},  // H 500 + 1001 / 2
      {0, 500, 500, 2000, 4, 2, {1000, 1500}},  // zoom doubles H
      {4, 500, 500, 2000, 4, 2, {500, 500}},    // plan view keeps the grid
      {1, 402, 302, 800, 4, 1, {704, 552}},     // H 200 + 705 / 2
      {2, 2, 4, 6, 4, 1, {6, 5}},               // H trunc(1.5 + 0.5) = 2, + 7 / 2
      {2, 2, 4, 5, 4, 1, {6, 4}},               // H trunc(1.25 + 0.5) = 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " matZ " << c.matZ);
    EXPECT_EQ(ImageSizeForOrientation(c.orientation, Grid(c.matX, c.matY, c.matZ, c.scale, c.zoom)), c.size);
  }
}

TEST(ViewImageSize, HugeTopHeightSaturatesInsteadOfOverflowing) {
  Workpiece w = Grid(500, 500, 2000, 1, 1 << 30);
  EXPECT_EQ(TopHeightPixels(w), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ImageSizeForOrientation(0, w).height, std::numeric_limits<int32_t>::max());
}

TEST(ViewGeometryUpdate, ScrollSizesAndPositions) {
  Workpiece w = Grid(500, 500, 2000);
  ViewGeometry view;
  view.scrollX = 30;
  view.scrollY = 40;
  view.Update(w, 300, 200);
  EXPECT_FLOAT_EQ(view.topHeight, 500.0f);
  EXPECT_EQ(view.image, (ImageSize{500, 500}));
  EXPECT_EQ(view.scrollPage, (ImageSize{50, 50}));
  EXPECT_EQ(view.scrollLine, (ImageSize{5, 5}));
  EXPECT_EQ(view.scrollX, 0);  // the plan view always starts at its top-left corner
  EXPECT_EQ(view.scrollY, 0);

  view.orientation = 3;  // relief 1000 x 1000 is centred in a smaller client area
  view.Update(w, 300, 200);
  EXPECT_EQ(view.image, (ImageSize{1000, 1000}));
  EXPECT_EQ(view.scrollX, 350);
  EXPECT_EQ(view.scrollY, 400);

  view.Update(w, 1200, 1100);  // larger client area: no centring, shown from the top-left
  EXPECT_EQ(view.scrollX, 0);
  EXPECT_EQ(view.scrollY, 0);

  view.scrollX = 10;  // wider only: the vertical position stays where the range allows
  view.scrollY = 20;
  view.Update(w, 400, 1000);
  EXPECT_EQ(view.scrollX, 300);
  EXPECT_EQ(view.scrollY, 0);

  view.ParkMarker();
  EXPECT_EQ(view.markerX, 1000);
  EXPECT_EQ(view.markerY, 1000);
}

TEST(ViewGeometryUpdate, WindowPointToCellOnTheBottomAndTopRows) {
  Workpiece w = Grid(500, 400, 2000);
  ViewGeometry view;
  view.Update(w, 800, 600);
  CellPoint bottom = view.WindowPointToCell(0, 399, w.matX, w.matY);
  EXPECT_EQ(bottom.x, 0);
  EXPECT_EQ(bottom.y, 0);
  EXPECT_TRUE(bottom.onWorkpiece);
  CellPoint top = view.WindowPointToCell(499, 0, w.matX, w.matY);
  EXPECT_EQ(top.x, 499);
  EXPECT_EQ(top.y, 399);
  EXPECT_TRUE(top.onWorkpiece);
  EXPECT_FALSE(view.WindowPointToCell(500, 0, w.matX, w.matY).onWorkpiece);
  EXPECT_FALSE(view.WindowPointToCell(0, 400, w.matX, w.matY).onWorkpiece);
  EXPECT_FALSE(view.WindowPointToCell(-1, 10, w.matX, w.matY).onWorkpiece);

  view.scrollX = 7;  // the scroll position is added before the conversion
  view.scrollY = 9;
  CellPoint scrolled = view.WindowPointToCell(0, 0, w.matX, w.matY);
  EXPECT_EQ(scrolled.x, 7);
  EXPECT_EQ(scrolled.y, 390);
}

TEST(ViewGeometryUpdate, StepsAndMillimetresOfACell) {
  Workpiece w = Grid(500, 500, 2000);
  // Top-left pixel of the 500 x 500 plan view: cell row 499 is 1996 steps, 49.9 mm.
  EXPECT_FLOAT_EQ(MmOfSteps(StepsOfCellX(w, 0), 40), 0.0f);
  EXPECT_FLOAT_EQ(StepsOfCellY(w, 499), 1996.0f);
  EXPECT_FLOAT_EQ(MmOfSteps(StepsOfCellY(w, 499), 40), 49.9f);
  EXPECT_FLOAT_EQ(StepsOfHeight(w, 500.0f), 0.0f);
  EXPECT_FLOAT_EQ(StepsOfHeight(w, 450.0f), -200.0f);
  // Zoomed: not rounded to whole steps, offsets added.
  w.zoom = 8;
  w.zoomOffsetX = 100;
  w.zoomOffsetY = -4;
  EXPECT_FLOAT_EQ(StepsOfCellX(w, 3), 101.5f);
  EXPECT_FLOAT_EQ(StepsOfCellY(w, 1), -3.5f);
  EXPECT_FLOAT_EQ(StepsOfHeight(w, 4001.0f), 0.5f);
}

TEST(ViewDotFraction, ReducedByTheirCommonDivisor) {
  struct Case {
    int32_t scale, zoom, resolution;
    DotFraction fraction;
  } cases[] = {
      {4, 1, 1016, {1, 10}}, {4, 2, 1016, {1, 20}},    {5, 1, 2540, {1, 20}},
      {3, 1, 1016, {3, 40}}, {2000, 1, 2540, {20, 1}}, {1, 1, 1000, {1, 39}},  // 10000 / 254 = 39
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.zoom << " " << c.resolution);
    EXPECT_EQ(DotSizeFraction(c.scale, c.zoom, c.resolution), c.fraction);
  }
  EXPECT_EQ(DotSizeFraction(0, 1, 10), (DotFraction{0, 0}));  // no division by zero
}

TEST(ViewZoom, TwiceAtTheLowerLeftCornerKeepsTheOffsets) {
  Workpiece w = Grid(500, 500, 2000);
  ZoomRectangle r = StartZoomRectangle(w.matX, w.matY, 1000, 1000);
  EXPECT_EQ(r, (ZoomRectangle{0, 250, 250, 500}));
  ASSERT_TRUE(ZoomIntoRegion(w, r.left, r.bottom));
  ASSERT_TRUE(ZoomIntoRegion(w, r.left, r.bottom));
  EXPECT_EQ(w.zoom, 4);
  EXPECT_EQ(w.zoomOffsetX, 0);
  EXPECT_EQ(w.zoomOffsetY, 0);
}

TEST(ViewZoom, OffsetsUseMulDivOfTheCurrentZoom) {
  Workpiece w = Grid(500, 500, 2000, 5, 2);
  w.zoomOffsetX = 10;
  w.zoomOffsetY = 20;
  // left 3: 3 * 5 / 2 = 7.5 -> 8; matY - bottom = 500 - 499 = 1: 2.5 -> 3.
  ASSERT_TRUE(ZoomIntoRegion(w, 3, 499));
  EXPECT_EQ(w.zoomOffsetX, 18);
  EXPECT_EQ(w.zoomOffsetY, 23);
  EXPECT_EQ(w.zoom, 4);
  ResetZoom(w);
  EXPECT_EQ(w.zoom, 1);
  EXPECT_EQ(w.zoomOffsetX, 0);
  EXPECT_EQ(w.zoomOffsetY, 0);

  w.zoom = 1 << 30;  // one more doubling would overflow
  EXPECT_FALSE(ZoomIntoRegion(w, 3, 499));
  EXPECT_EQ(w.zoom, 1 << 30);
  EXPECT_EQ(w.zoomOffsetX, 0);

  // Offsets read from a configuration may already be at the limits; they saturate.
  w.zoom = 1;
  w.zoomOffsetX = std::numeric_limits<int32_t>::max() - 1;
  w.zoomOffsetY = std::numeric_limits<int32_t>::max();
  ASSERT_TRUE(ZoomIntoRegion(w, 3, 499));
  EXPECT_EQ(w.zoomOffsetX, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(w.zoomOffsetY, std::numeric_limits<int32_t>::max());
}

TEST(ViewZoom, RectangleShrinksToTheClientAreaAndItsAnchorStaysOnTheGrid) {
  EXPECT_EQ(StartZoomRectangle(500, 400, 200, 150), (ZoomRectangle{0, 252, 198, 400}));
  EXPECT_EQ(StartZoomRectangle(500, 400, 250, 200), (ZoomRectangle{0, 200, 250, 400}));

  ZoomRectangle r = StartZoomRectangle(500, 400, 1000, 1000);  // 250 x 200
  EXPECT_TRUE(MoveZoomAnchor(r, 250, 200, 500, 400));          // upper-right quarter
  EXPECT_EQ(r, (ZoomRectangle{250, 0, 500, 200}));
  ZoomRectangle before = r;
  EXPECT_FALSE(MoveZoomAnchor(r, 251, 300, 500, 400));  // right edge past the grid
  EXPECT_FALSE(MoveZoomAnchor(r, -1, 300, 500, 400));
  EXPECT_FALSE(MoveZoomAnchor(r, 10, 199, 500, 400));  // top above the grid
  EXPECT_FALSE(MoveZoomAnchor(r, 10, 401, 500, 400));
  EXPECT_EQ(r, before);
}

}  // namespace
}  // namespace kelvora
