#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render3d/detail_render.h"
#include "render3d/quick_render.h"
#include "render3d/scene.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::BowlWorkpiece;
using testing::FlatWorkpiece;
using testing::InkedPixels;
using testing::Mask;
using testing::PixelColor;
using testing::RecordingObserver;
using testing::WhitePicture;

// The default light on a level surface seen straight down with D = 32: level 846.
const uint32_t kTopColor = ColorWord(98, 177, 255);

Camera StraightDown(int32_t azimuth) {
  Camera camera;
  camera.elevation = 0;
  camera.azimuth = azimuth;
  camera.viewZoom = 10.0f;
  return camera;
}

// Rows 10..30 and columns 10..30 of a 40 x 40 picture in `ink`, the rest white.
std::string TopSquare() {
  std::string mask;
  for (int32_t row = 39; row >= 0; --row) {
    for (int32_t x = 0; x < 40; ++x) mask += row >= 10 && row <= 30 && x >= 10 && x <= 30 ? '#' : '.';
    mask += '\n';
  }
  return mask;
}

// A 4 x 4 block one dot high seen straight down: the region is columns 0..2 and rows 1..3
// around the centre cell (1, 2), the base height 0, D = 32. The top corners at x, y = +-1
// project to +-32/31, which at zoom 10 maps to columns and rows 10 and 30. The walls lean
// away from the viewer and are culled; every top facet has nz = 1.
TEST(ShadedRender3D, LevelBlockFromAboveInEveryStripOrder) {
  const Workpiece wp = FlatWorkpiece(4, 4, 1.0f);
  const Scene3D scene = DefaultScene(wp);
  for (const int32_t azimuth : {0, 90, 180, -90}) {
    PixelBuffer quick = WhitePicture(40, 40);
    ASSERT_TRUE(QuickRender(scene, StraightDown(azimuth), quick));
    EXPECT_EQ(Mask(quick, kTopColor), TopSquare()) << azimuth;
    PixelBuffer detail = WhitePicture(40, 40);
    RecordingObserver observer;
    EXPECT_EQ(DetailRender(scene, StraightDown(azimuth), detail, observer), RenderOutcome::kComplete);
    EXPECT_EQ(Mask(detail, kTopColor), TopSquare()) << azimuth;
  }
}

Camera Fitted() {
  Camera camera;
  camera.viewZoom = 1.2f;
  return camera;
}

TEST(ShadedRender3D, DetailReportsEachStripAndStopsBetweenStrips) {
  const Workpiece wp = BowlWorkpiece(40);
  Scene3D scene = DefaultScene(wp);
  Camera camera = Fitted();
  camera.azimuth = 0;  // row strips, far row 39 first
  PixelBuffer full = WhitePicture(64, 48);
  RecordingObserver all;
  ASSERT_EQ(DetailRender(scene, camera, full, all), RenderOutcome::kComplete);
  EXPECT_EQ(all.calls, (std::vector<std::string>{"busy", "begin Rendering... 1..40 1 1", "end", "idle"}));
  ASSERT_EQ(all.positions.size(), 40u);
  EXPECT_EQ(all.positions.front(), 1);
  EXPECT_EQ(all.positions.back(), 40);

  // Stop at the 10th check: nine strips drawn, the rest of the picture untouched.
  PixelBuffer stopped = WhitePicture(64, 48);
  RecordingObserver stopper(10);
  ASSERT_EQ(DetailRender(scene, camera, stopped, stopper), RenderOutcome::kStopped);
  EXPECT_EQ(stopper.calls, (std::vector<std::string>{"busy", "begin Rendering... 1..40 1 1", "end", "idle"}));
  EXPECT_EQ(stopper.positions.size(), 10u);
  PixelBuffer nine = WhitePicture(64, 48);
  ShadedMesh mesh;
  ASSERT_TRUE(BeginDetailRendering(scene, camera, nine, mesh));
  for (int32_t i = 0; i < 9; ++i) mesh.Step();
  EXPECT_EQ(stopped.bytes, nine.bytes);
  EXPECT_GT(InkedPixels(stopped), 0);
  EXPECT_LT(InkedPixels(stopped), InkedPixels(full));
  // The near part of the block (the lower rows of the picture) is still white.
  for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(PixelColor(stopped, x, 2), testing::kWhite) << x;
  EXPECT_NE(PixelColor(full, 32, 8), testing::kWhite);

  // The default azimuth -45 draws column strips from x1 - 1 down; the counter still rises.
  RecordingObserver columns;
  PixelBuffer picture = WhitePicture(64, 48);
  DetailRender(scene, Fitted(), picture, columns);
  EXPECT_EQ(columns.calls[1], "begin Rendering... 0..39 1 1");
  EXPECT_EQ(columns.positions.front(), 0);
  EXPECT_EQ(columns.positions.back(), 39);
}

TEST(ShadedRender3D, EmptyRegionDrawsNothingAndShowsNoProgress) {
  const Workpiece wp = BowlWorkpiece(20);
  Scene3D scene = DefaultScene(wp);
  scene.region = {12, 12, 4, 4};
  PixelBuffer picture = WhitePicture(32, 32);
  RecordingObserver observer;
  EXPECT_EQ(DetailRender(scene, Fitted(), picture, observer), RenderOutcome::kComplete);
  EXPECT_TRUE(QuickRender(scene, Fitted(), picture));
  EXPECT_TRUE(observer.calls.empty());
  EXPECT_EQ(InkedPixels(picture), 0);
}

TEST(ShadedRender3D, CellsCutThroughStandOnTheFloor) {
  Workpiece holed = BowlWorkpiece(24);
  Workpiece floored = holed;
  for (int32_t y = 14; y < 18; ++y) {
    for (int32_t x = 4; x < 9; ++x) {
      holed.At(x, y) = -6.5f;
      floored.At(x, y) = 0.0f;
    }
  }
  for (const int32_t azimuth : {-45, 30, 120, -170}) {
    Camera camera = Fitted();
    camera.azimuth = azimuth;
    PixelBuffer a = WhitePicture(48, 40), b = WhitePicture(48, 40);
    RecordingObserver observer;
    DetailRender(DefaultScene(holed), camera, a, observer);
    DetailRender(DefaultScene(floored), camera, b, observer);
    EXPECT_EQ(a.bytes, b.bytes) << azimuth;
    // The hole is there: the picture differs from the uncut bowl.
    PixelBuffer c = WhitePicture(48, 40);
    DetailRender(DefaultScene(BowlWorkpiece(24)), camera, c, observer);
    EXPECT_NE(a.bytes, c.bytes) << azimuth;
  }
}

// A 2 x 1 texture (red, green) stretched over the 4 x 4 block: texel column
// MulDiv(x, 1, 4) is 0 for cells 0 and 1, 1 for cells 2 and 3. Each top facet takes the texel
// of its corner c2, so the facet between x = -1 and 0 is red and the one between 0 and 1
// green; the green facet is painted after the red one and keeps their shared column 20.
TEST(ShadedRender3D, TexturedDetailTakesTheTexelOfCornerC2) {
  const Workpiece wp = FlatWorkpiece(4, 4, 1.0f);
  PixelBuffer texture = WhitePicture(2, 1);
  uint8_t* p = texture.PixelAt(0, 0);
  p[0] = 0, p[1] = 0, p[2] = 255;  // red
  p[3] = 0, p[4] = 255, p[5] = 0;  // green
  Scene3D scene = DefaultScene(wp);
  scene.look.textureFlags = 1 | 2;
  scene.look.textureBitmap = &texture;
  ASSERT_TRUE(DetailRenderingIsTextured(scene));
  PixelBuffer picture = WhitePicture(40, 40);
  RecordingObserver observer;
  DetailRender(scene, StraightDown(0), picture, observer);
  const uint32_t red = ColorWord(255, 98, 98);
  const uint32_t green = ColorWord(98, 255, 98);
  for (const int32_t row : {10, 20, 30}) {
    EXPECT_EQ(PixelColor(picture, 10, row), red) << row;
    EXPECT_EQ(PixelColor(picture, 19, row), red) << row;
    EXPECT_EQ(PixelColor(picture, 20, row), green) << row;
    EXPECT_EQ(PixelColor(picture, 30, row), green) << row;
    EXPECT_EQ(PixelColor(picture, 31, row), testing::kWhite) << row;
  }
  // Texture mapping off, or no picture: the plain colour.
  scene.look.textureFlags = 2;
  EXPECT_FALSE(DetailRenderingIsTextured(scene));
  scene.look.textureFlags = 3;
  PixelBuffer none;
  scene.look.textureBitmap = &none;
  EXPECT_FALSE(DetailRenderingIsTextured(scene));
  DetailRender(scene, StraightDown(0), picture, observer);
  EXPECT_EQ(PixelColor(picture, 15, 15), kTopColor);
}

// Projected from the left and repeated, a cell at height h takes texel column (x + trunc(h +
// 0.5)) rem 16. Only column 4 is red: no cell of the 10-dot block reaches it, but the facets of
// the right wall sample the cell x = 4 just past a region that ends at the grid's edge, and
// that cell, off the grid, has height 0.
TEST(ShadedRender3D, TexelBeyondTheGridHasHeightZero) {
  const Workpiece wp = FlatWorkpiece(4, 4, 10.0f);
  PixelBuffer texture = WhitePicture(16, 1);
  for (int32_t u = 0; u < 16; ++u) {
    uint8_t* p = texture.PixelAt(u, 0);
    p[0] = u == 4 ? 0 : 255, p[1] = 0, p[2] = u == 4 ? 255 : 0;
  }
  Scene3D scene = DefaultScene(wp);
  scene.look.textureFlags = 1 | 32 | (2 << 6);
  scene.look.textureBitmap = &texture;
  Camera camera;
  camera.azimuth = 30;  // the right wall (+x) faces the viewer
  camera.viewZoom = 6.0f;
  const auto reddish = [](const PixelBuffer& picture) {
    int32_t n = 0;
    for (int32_t r = 0; r < picture.height; ++r) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint8_t* p = picture.PixelAt(x, r);
        n += p[2] > p[0] ? 1 : 0;
      }
    }
    return n;
  };
  RecordingObserver observer;
  scene.region = {0, 0, 4, 4};
  PixelBuffer edge = WhitePicture(64, 64);
  DetailRender(scene, camera, edge, observer);
  EXPECT_GT(reddish(edge), 20);
  // The default region stops one column short: its right wall samples column 3 at height 10.
  scene.region = DefaultDisplayRegion(4, 4);
  PixelBuffer inside = WhitePicture(64, 64);
  DetailRender(scene, camera, inside, observer);
  EXPECT_EQ(reddish(inside), 0);
  EXPECT_GT(InkedPixels(inside), 100);
}

// A one-texel texture of the workpiece colour shades every facet exactly like the plain
// rendering, whatever the projection and the cells beyond the region.
TEST(ShadedRender3D, TextureOfTheWorkpieceColourGivesThePlainPicture) {
  const Workpiece wp = BowlWorkpiece(30);
  PixelBuffer texture = WhitePicture(1, 1);
  uint8_t* p = texture.PixelAt(0, 0);
  p[0] = 255, p[1] = 128, p[2] = 0;
  Scene3D plain = DefaultScene(wp);
  plain.region = {0, 0, 30, 30};  // the whole grid: the high-end facets sample beyond it
  Scene3D textured = plain;
  textured.look.textureFlags = 1 | 32 | (2 << 6);  // repeated, projected from the left
  textured.look.textureBitmap = &texture;
  for (const int32_t azimuth : {-45, 30, 100, 170}) {
    Camera camera = Fitted();
    camera.azimuth = azimuth;
    PixelBuffer a = WhitePicture(56, 44), b = WhitePicture(56, 44);
    RecordingObserver observer;
    DetailRender(plain, camera, a, observer);
    DetailRender(textured, camera, b, observer);
    EXPECT_EQ(a.bytes, b.bytes) << azimuth;
  }
}

}  // namespace
}  // namespace kelvora
