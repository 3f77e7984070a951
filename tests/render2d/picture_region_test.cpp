#include "render2d/picture_region.h"

#include <gtest/gtest.h>

#include "sim/move_region.h"

namespace kelvora {
namespace {

// A move as a run reports it and where it lands on the picture of one orientation.
struct MoveInput {
  MoveCellsInput cells;
  int32_t orientation = 4;
};

struct MoveRegion {
  bool empty = true;
  IntRect cells;
  IntRect window;
  int32_t markerX = 0;
  int32_t markerY = 0;
};

MoveRegion ComputeMoveRegion(const MoveInput& in) {
  const MoveChange change = ComputeMoveCells(in.cells);
  MoveRegion region;
  if (change.offGrid) return region;
  Workpiece grid;
  grid.matX = in.cells.matX;
  grid.matY = in.cells.matY;
  grid.matZ = in.cells.matZ;
  grid.zoom = in.cells.zoom;
  grid.scale = in.cells.scale;
  const PictureRegion picture = MapMoveToPicture(change, grid, in.orientation);
  region = {false, change.cells, picture.window, picture.markerX, picture.markerY};
  return region;
}

// 100 x 80 cells, 800 steps thick, scale 4 (top height H = 200), R = 3.
MoveInput Input(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z1, int32_t orientation) {
  MoveInput move;
  MoveCellsInput& in = move.cells;
  in.previousX = x0;
  in.previousY = y0;
  in.newX = x1;
  in.newY = y1;
  in.newZ = z1;
  in.halfWidth = 3;
  in.zoom = 1;
  in.scale = 4;
  in.matX = 100;
  in.matY = 80;
  in.matZ = 800;
  move.orientation = orientation;
  return move;
}

TEST(MoveRegion, WindowAndMarkerForEachOrientation) {
  // From (40, 20) to (80, 60) steps, 40 steps below the top: cells 10..20 by 5..15, widened
  // to L 6, Rt 24, T 1, B 19; marker at t 20, u 15, v -10.
  struct Case {
    int32_t orientation;
    IntRect window;
    int32_t markerX, markerY;
  } cases[] = {
      {0, {7, 1, 43, 251}, 32, 49},   {1, {77, 1, 113, 221}, 92, 24}, {2, {137, 1, 173, 256}, 142, 55},
      {3, {67, 1, 103, 287}, 82, 80}, {4, {6, 61, 24, 79}, 17, 62},   {7, {6, 61, 24, 79}, 17, 62},
  };
  for (const auto& c : cases) {
    MoveRegion region = ComputeMoveRegion(Input(40, 20, 80, 60, 760, c.orientation));
    ASSERT_FALSE(region.empty);
    EXPECT_EQ(region.cells, (IntRect{6, 1, 24, 19}));
    EXPECT_EQ(region.window, c.window) << c.orientation;
    EXPECT_EQ(region.markerX, c.markerX) << c.orientation;
    EXPECT_EQ(region.markerY, c.markerY) << c.orientation;
  }
}

TEST(MoveRegion, ReliefWindowsAreClampedToThePicture) {
  // A long move from far below-left to the corner: left and top to 1, right to
  // matX + matY - 1 = 179, bottom to H + (matX + matY + 1) / 2 - 1 = 289.
  MoveRegion region = ComputeMoveRegion(Input(-400, -400, 0, 0, 800, 3));
  EXPECT_EQ(region.window, (IntRect{1, 1, 179, 289}));
  // At the far corner only the right edge is clamped.
  region = ComputeMoveRegion(Input(400, 320, 400, 320, 800, 0));
  EXPECT_EQ(region.window, (IntRect{172, 1, 179, 254}));
  // The plan view is not clamped.
  region = ComputeMoveRegion(Input(-400, -400, 0, 0, 800, 4));
  EXPECT_EQ(region.window, (IntRect{-104, 76, 4, 184}));
}

TEST(MoveRegion, EmptyWhenWhollyOffTheGrid) {
  struct Case {
    int32_t x, y;
    bool empty;
  } cases[] = {
      {-12, 40, false},                          // k(-12) = -3: right edge 1 still touches the first column
      {-16, 40, true},                           // right edge 0
      {40, -16, true},                           // bottom edge 0
      {4 * 99, 40, false}, {4 * 104, 40, true},  // left edge 100 = matX
      {40, 4 * 84, true},                        // top edge 80 = matY
  };
  for (const auto& c : cases) {
    MoveRegion region = ComputeMoveRegion(Input(c.x, c.y, c.x, c.y, 800, 4));
    EXPECT_EQ(region.empty, c.empty) << c.x << "," << c.y;
    if (c.empty) {
      EXPECT_EQ(region.cells, IntRect{});
      EXPECT_EQ(region.window, IntRect{});
    }
  }
}

TEST(MoveRegion, HalvesRoundAwayFromZeroAndDepthBelowBottomIsCapped) {
  // -2 steps at scale 4 is -0.5 cells: -1, where the cell index of the grid would say 0.
  MoveRegion region = ComputeMoveRegion(Input(-2, 2, -2, 2, 800, 4));
  EXPECT_EQ(region.cells, (IntRect{-5, -3, 3, 5}));
  EXPECT_EQ(region.markerX, -1 - 3);
  EXPECT_EQ(region.markerY, 80 - 1 - 3);
  // Below the workpiece bottom the marker stays at the bottom: v = k(-matZ) = -200.
  MoveRegion deep = ComputeMoveRegion(Input(0, 0, 0, 0, -5000, 0));
  MoveRegion bottom = ComputeMoveRegion(Input(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(deep.markerY, bottom.markerY);
  EXPECT_EQ(deep.markerY, 0 + 40 + 200 - 3);
}

TEST(MoveRegion, ZoomScalesCellsAndHugeValuesSaturate) {
  MoveInput in = Input(0, 0, 40, 0, 800, 4);
  in.cells.zoom = 2;
  EXPECT_EQ(ComputeMoveRegion(in).cells, (IntRect{-4, -4, 24, 4}));
  in = Input(-1073741823, -1073741823, 1073741823, 1073741823, 1073741823, 0);
  in.cells.zoom = 64;
  MoveRegion region = ComputeMoveRegion(in);
  EXPECT_FALSE(region.empty);
  EXPECT_EQ(region.cells.right, 2147483647);
  EXPECT_EQ(region.window.left, 1);
}

}  // namespace
}  // namespace kelvora
