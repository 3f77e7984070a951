// Picking the surface in the 3D picture: a point the realistic rendering draws is picked back
// within half a cell, whatever the camera; what lies in front of a point hides it; the side
// walls and the space around the block pick nothing.

#include "render3d/surface_pick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render3d/fit_to_screen.h"
#include "render3d/realistic_render.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::FlatWorkpiece;
using testing::PixelColor;
using testing::WhitePicture;

// 60 x 40 cells, 20 dots high, a pocket 6 dots deep.
Workpiece PocketBlock() {
  Workpiece wp = FlatWorkpiece(60, 40, 20.0f);
  for (int32_t y = 12; y < 28; ++y) {
    for (int32_t x = 20; x < 40; ++x) wp.At(x, y) = 14.0f;
  }
  return wp;
}

constexpr int32_t kWidth = 400, kHeight = 300;

Camera CameraOf(const Scene3D& scene, int32_t elevation, int32_t azimuth, float zoomBy = 1.0f, int32_t panX = 0,
                int32_t panY = 0) {
  Camera camera;
  camera.elevation = elevation;
  camera.azimuth = azimuth;
  camera = FitToScreen(scene, camera, kWidth, kHeight);
  camera.viewZoom *= zoomBy;
  camera.panX += panX;
  camera.panY += panY;
  return camera;
}

TEST(SurfacePick, APointTheRealisticPictureDrawsIsPickedWithinHalfACell) {
  const Workpiece wp = PocketBlock();
  const Scene3D scene = DefaultScene(wp);
  std::vector<uint8_t> cells(static_cast<size_t>(wp.matX) * wp.matY, 0);
  struct Cell {
    int32_t x, y;
  };
  const Cell marked[] = {{30, 20}, {12, 30}, {44, 12}};  // the pocket floor, two places of the top
  const Camera cameras[] = {CameraOf(scene, 0, 0), CameraOf(scene, 45, -45), CameraOf(scene, 30, 120, 1.6f, 40, -30),
                            CameraOf(scene, 20, 180, 1.0f, 0, 0)};
  for (const Camera& camera : cameras) {
    RealisticOptions options;
    PixelBuffer plain = WhitePicture(kWidth, kHeight);
    ASSERT_EQ(RenderRealistic(scene, camera, options, plain), RealisticOutcome::kComplete);
    for (const Cell& c : marked) {
      // The cell marked as a check's finding: the pixels that change show where it is drawn.
      std::fill(cells.begin(), cells.end(), 0);
      cells[static_cast<size_t>(c.y) * wp.matX + c.x] = 1;
      options.marks.checkCells = &cells;
      PixelBuffer picture = WhitePicture(kWidth, kHeight);
      ASSERT_EQ(RenderRealistic(scene, camera, options, picture), RealisticOutcome::kComplete);
      double sumX = 0, sumY = 0;
      int32_t n = 0;
      for (int32_t r = 0; r < kHeight; ++r) {
        for (int32_t x = 0; x < kWidth; ++x) {
          if (r >= kHeight - 60 && x < 120) continue;  // the legend
          if (PixelColor(picture, x, r) == PixelColor(plain, x, r)) continue;
          sumX += x + 0.5;
          sumY += kHeight - 1 - r + 0.5;
          ++n;
        }
      }
      ASSERT_GT(n, 4) << "elevation " << camera.elevation << " cell " << c.x << "," << c.y;
      const std::optional<SurfacePoint> picked =
          PickSurface(scene, camera, kWidth, kHeight, {static_cast<float>(sumX / n), static_cast<float>(sumY / n)});
      ASSERT_TRUE(picked.has_value()) << "elevation " << camera.elevation << " cell " << c.x << "," << c.y;
      EXPECT_LE(std::fabs(picked->column - c.x), 0.5f) << "azimuth " << camera.azimuth << " cell " << c.x << "," << c.y;
      EXPECT_LE(std::fabs(picked->row - c.y), 0.5f) << "azimuth " << camera.azimuth << " cell " << c.x << "," << c.y;
      EXPECT_NEAR(picked->height, wp.At(c.x, c.y), 0.5f);
      EXPECT_EQ(picked->Cell(), (GridCell{c.x, c.y}));
    }
  }
}

TEST(SurfacePick, SpotAndPickAreInversesOnWhatIsInSight) {
  const Workpiece wp = PocketBlock();
  const Scene3D scene = DefaultScene(wp);
  for (const Camera& camera :
       {CameraOf(scene, 0, 0), CameraOf(scene, 60, -45), CameraOf(scene, 35, 75, 3.0f, -80, 20)}) {
    for (const SurfacePoint& p :
         {SurfacePoint{5.3f, 6.8f, 20.0f}, SurfacePoint{30.0f, 20.0f, 14.0f}, SurfacePoint{44.5f, 33.25f, 20.0f}}) {
      const std::optional<PictureSpot> spot = SpotOfSurfacePoint(scene, camera, kWidth, kHeight, p);
      ASSERT_TRUE(spot.has_value());
      if (spot->x < 0 || spot->y < 0 || spot->x >= kWidth || spot->y >= kHeight) continue;  // zoomed off the picture
      const std::optional<SurfacePoint> back = PickSurface(scene, camera, kWidth, kHeight, *spot);
      ASSERT_TRUE(back.has_value()) << p.column << "," << p.row;
      EXPECT_NEAR(back->column, p.column, 0.02f);
      EXPECT_NEAR(back->row, p.row, 0.02f);
      EXPECT_NEAR(back->height, p.height, 0.02f);
    }
  }
}

TEST(SurfacePick, WhatStandsInFrontHidesAPointAndWallsAndTheOutsidePickNothing) {
  const Workpiece wp = PocketBlock();
  const Scene3D scene = DefaultScene(wp);
  // Azimuth 0 looks from the front (low rows), at a slant: the pocket's front wall hides the
  // floor just behind it.
  const Camera low = CameraOf(scene, 60, 0);
  const std::optional<PictureSpot> floor = SpotOfSurfacePoint(scene, low, kWidth, kHeight, {30.0f, 13.0f, 14.0f});
  ASSERT_TRUE(floor.has_value());
  const std::optional<SurfacePoint> hidden = PickSurface(scene, low, kWidth, kHeight, *floor);
  ASSERT_TRUE(hidden.has_value());
  EXPECT_NEAR(hidden->height, 20.0f, 0.5f);
  EXPECT_LT(hidden->row, 12.0f);
  // The block's front side wall (at the region's first row) is no top surface.
  const std::optional<PictureSpot> wall = SpotOfSurfacePoint(scene, low, kWidth, kHeight, {30.0f, 1.0f, 10.0f});
  ASSERT_TRUE(wall.has_value());
  EXPECT_FALSE(PickSurface(scene, low, kWidth, kHeight, *wall).has_value());
  // Above the block in the picture, and the picture's corner: nothing.
  EXPECT_FALSE(PickSurface(scene, low, kWidth, kHeight, {2.0f, 2.0f}).has_value());
  EXPECT_FALSE(PickSurface(scene, CameraOf(scene, 0, 0), kWidth, kHeight, {1.0f, kHeight - 1.0f}).has_value());
  // A scene without heights picks and places nothing.
  Workpiece none;
  Scene3D empty;
  empty.workpiece = &none;
  EXPECT_FALSE(PickSurface(empty, low, kWidth, kHeight, {200.0f, 150.0f}).has_value());
  EXPECT_FALSE(SpotOfSurfacePoint(empty, low, kWidth, kHeight, {1.0f, 1.0f, 1.0f}).has_value());
}

}  // namespace
}  // namespace kelvora
