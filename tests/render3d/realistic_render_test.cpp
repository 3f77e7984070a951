#include "render3d/realistic_render.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render3d/fit_to_screen.h"
#include "render3d/sample_raster.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::BowlWorkpiece;
using testing::FlatWorkpiece;
using testing::kWhite;
using testing::PixelColor;
using testing::WhitePicture;

int32_t Red(uint32_t c) { return static_cast<int32_t>(c & 0xff); }
int32_t Green(uint32_t c) { return static_cast<int32_t>(c >> 8 & 0xff); }
int32_t Blue(uint32_t c) { return static_cast<int32_t>(c >> 16 & 0xff); }

// A 100-dot-high block of 80 x 60 cells with a pocket 40 dots deep in its middle.
Workpiece PocketWorkpiece() {
  Workpiece wp = FlatWorkpiece(80, 60, 100.0f);
  for (int32_t y = 20; y < 40; ++y) {
    for (int32_t x = 25; x < 55; ++x) wp.At(x, y) = 60.0f;
  }
  return wp;
}

PixelBuffer Render(const Scene3D& scene, const Camera& camera, const RealisticOptions& options, int32_t w = 160,
                   int32_t h = 120) {
  PixelBuffer picture = WhitePicture(w, h);
  EXPECT_EQ(RenderRealistic(scene, camera, options, picture), RealisticOutcome::kComplete);
  return picture;
}

// Straight down on the pocket block, fitted, so that picture centre = pocket floor.
Camera TopCamera(const Scene3D& scene, int32_t w = 160, int32_t h = 120) {
  Camera camera;
  camera.elevation = 0;
  camera.azimuth = 0;
  return FitToScreen(scene, camera, w, h);
}

TEST(RealisticRender, SamePictureOnAnyNumberOfThreads) {
  const Workpiece wp = BowlWorkpiece(90);
  Scene3D scene = DefaultScene(wp);
  RealisticOptions options;
  options.depthColors = true;
  options.mmPerDot = 0.1f;
  options.tool.shown = true;
  options.tool.column = 30.0f;
  options.tool.row = 45.0f;
  options.tool.tipHeight = 15.0f;
  options.tool.radius = 3.0f;
  options.tool.end = ToolEnd::kBall;
  options.tool.cutterLength = 10.0f;
  options.tool.shankRadius = 3.0f;
  options.tool.shankLength = 20.0f;
  Camera zoomedIn;
  zoomedIn.viewZoom = 6.0f;
  Camera fitted = FitToScreen(scene, Camera{}, 200, 150);
  Camera reduced = ReducedCamera(fitted, 3);
  for (const Camera& camera : {fitted, zoomedIn, reduced}) {
    for (int32_t samples : {1, 2}) {
      options.samplesPerAxis = samples;
      options.threads = 1;
      const PixelBuffer one = Render(scene, camera, options, 200, 150);
      for (int32_t threads : {2, 5, 16}) {
        options.threads = threads;
        EXPECT_EQ(Render(scene, camera, options, 200, 150).bytes, one.bytes)
            << "threads " << threads << " zoom " << camera.viewZoom << " samples " << samples;
      }
    }
  }
}

TEST(RealisticRender, PocketFloorReadsDeeperThanTheTop) {
  const Workpiece wp = PocketWorkpiece();
  Scene3D scene = DefaultScene(wp);
  const Camera camera = TopCamera(scene);
  const PixelBuffer picture = Render(scene, camera, RealisticOptions{});
  const uint32_t floor = PixelColor(picture, 80, 60), top = PixelColor(picture, 80, 8);
  const uint32_t corner = PixelColor(picture, 0, 0);
  EXPECT_EQ(corner, kWhite);
  EXPECT_NE(floor, top);
  // Near the pocket's wall the floor is darker than in its middle (the cavity term).
  const uint32_t nearWall = PixelColor(picture, 80, 60 - 17);
  EXPECT_LT(Blue(nearWall), Blue(floor));
  // No lit face goes black: everything drawn keeps some light.
  for (int32_t r = 0; r < picture.height; ++r) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t c = PixelColor(picture, x, r);
      EXPECT_GT(std::max({Red(c), Green(c), Blue(c)}), 40) << x << "," << r;
    }
  }
}

TEST(RealisticRender, ColorSurfaceAndDepthColours) {
  const Workpiece wp = PocketWorkpiece();
  Scene3D scene = DefaultScene(wp);
  scene.look.colorSurface = true;
  scene.look.surfaceColor = 0x0000ff;  // red
  const Camera camera = TopCamera(scene, 320, 240);
  RealisticOptions options;
  options.depthColors = true;
  options.mmPerDot = 0.25f;
  const PixelBuffer picture = Render(scene, camera, options, 320, 240);
  const uint32_t top = PixelColor(picture, 160, 30), floor = PixelColor(picture, 160, 120);
  EXPECT_GT(Red(top), 3 * std::max(Green(top), Blue(top)) / 2) << std::hex << top;  // the surface colour
  EXPECT_GT(Red(floor), Blue(floor)) << std::hex << floor;  // deepest cut: the red end of the ramp
  // The legend's bar: the ramp's blue end at the top right, black frame around it.
  int32_t coloured = 0;
  for (int32_t x = 200; x < 320; ++x) {
    const uint32_t c = PixelColor(picture, x, 240 - 20);
    if (Blue(c) > 150 && Red(c) < 80) ++coloured;
  }
  EXPECT_GT(coloured, 5);
}

TEST(RealisticRender, ToolStandsWhereItIs) {
  const Workpiece wp = PocketWorkpiece();
  Scene3D scene = DefaultScene(wp);
  const Camera camera = TopCamera(scene);
  RealisticOptions options;
  const uint32_t without = PixelColor(Render(scene, camera, options), 80, 60);
  options.tool.shown = true;
  options.tool.column = static_cast<float>(scene.region.CentreX());
  options.tool.row = static_cast<float>(scene.region.CentreY());
  options.tool.tipHeight = 60.0f;
  options.tool.radius = 4.0f;
  options.tool.shankRadius = 4.0f;
  options.tool.cutterLength = 20.0f;
  options.tool.shankLength = 30.0f;
  const uint32_t with = PixelColor(Render(scene, camera, options), 80, 60);
  EXPECT_NE(with, without);
  EXPECT_LT(std::abs(Red(with) - Blue(with)), 40) << std::hex << with;  // grey metal of the shank top
}

TEST(RealisticRender, NothingToDrawLeavesWhite) {
  Workpiece none;
  Scene3D scene;
  scene.workpiece = &none;
  const PixelBuffer picture = Render(scene, Camera{}, RealisticOptions{}, 8, 8);
  EXPECT_TRUE(std::all_of(picture.bytes.begin(), picture.bytes.end(), [](uint8_t b) { return b == 255; }));
}

TEST(SampleGrid, SharedEdgesCoverEachSampleOnce) {
  // Two triangles of a square of 8 x 8 samples, corners off the sample centres: every sample
  // is covered, none by both (the second triangle, farther, never wins a sample of the first).
  SampleGrid grid;
  ASSERT_TRUE(grid.Reset(12, 12));
  const SampleVertex a{1.0f, 1.0f, 5.0f}, b{9.0f, 1.0f, 5.0f}, c{9.0f, 9.0f, 5.0f}, d{1.0f, 9.0f, 5.0f};
  grid.Triangle(a, b, c, SampleKind::kTop);
  grid.Triangle(a, c, d, SampleKind::kSideLeft);
  int32_t covered = 0, first = 0;
  for (int32_t r = 0; r < 12; ++r) {
    for (int32_t x = 0; x < 12; ++x) {
      if (grid.At(x, r) == kNoSample) continue;
      ++covered;
      if (KindOfKey(grid.At(x, r)) == SampleKind::kTop) ++first;
    }
  }
  EXPECT_EQ(covered, 64);
  EXPECT_EQ(first, 28 + 8);  // below the diagonal, and the diagonal's 8 samples
}

TEST(SampleGrid, NearerWinsWhateverTheOrder) {
  const SampleVertex nearA{0, 0, 10}, nearB{4, 0, 10}, nearC{0, 4, 10};
  const SampleVertex farA{0, 0, -3}, farB{4, 0, -3}, farC{0, 4, -3};
  SampleGrid one, two;
  ASSERT_TRUE(one.Reset(4, 4));
  ASSERT_TRUE(two.Reset(4, 4));
  one.Triangle(nearA, nearB, nearC, SampleKind::kCutter);
  one.Triangle(farA, farB, farC, SampleKind::kTop);
  two.Triangle(farA, farB, farC, SampleKind::kTop);
  two.Triangle(nearA, nearB, nearC, SampleKind::kCutter);
  EXPECT_EQ(KindOfKey(one.At(0, 0)), SampleKind::kCutter);
  EXPECT_EQ(one.At(0, 0), two.At(0, 0));
  EXPECT_FLOAT_EQ(DepthOfKey(one.At(0, 0)), 10.0f);
  EXPECT_FLOAT_EQ(DepthOfKey(SampleKey(-3.5f, SampleKind::kTop)), -3.5f);
}

}  // namespace
}  // namespace kelvora
