#include "render3d/facet_shading.h"

#include <gtest/gtest.h>

#include "render3d_test_support.h"
#include "sim/shading_level.h"

namespace kelvora {
namespace {

using testing::Mask;
using testing::PixelColor;
using testing::WhitePicture;

constexpr uint32_t kBase = 0xff8000u;  // (0, 128, 255)

// The default light seen straight down with D = 32: level 846 for a level facet.
FacetLight DownLight() {
  FacetLight light;
  light.view = {-0.41893768310546875f, 0.41893768310546875f, 0.8378753662109375f};
  return light;
}

// A mesh point whose projected x, y are its screen position.
ViewPoint At(int32_t x, int32_t r, float pz = 0.0f) {
  return {static_cast<float>(x), static_cast<float>(r), pz, {x, r}};
}

TEST(FacetShading3D, LevelOfTheTwoLights) {
  struct Case {
    float nx, ny, nz;
    std::array<float, 3> light;
    int32_t primary, secondary;
    int32_t level;
  };
  const Case cases[] = {
      {0, 0, 1, {0, 0, 0.8378753662109375f}, 950, 50, 846},  // trunc(795.98 + 50 + 0.5)
      {0, 0, 7, {0, 0, 1}, 950, 50, 1000},                   // head-on: white
      {0, 0, 1, {0, 0, -1}, 950, 50, 50},                    // lit from behind: only the secondary
      {3, 0, 4, {1, 0, 0}, 950, 50, 610},                    // 0.6 * 950 + 0.8 * 50
      {0, 0, 1, {0, 0, 1}, 2000, 50, 1000},                  // held to 1000
      {0, 0, 1, {0, 0, -1}, 950, -300, 0},                   // held to 0
  };
  for (const Case& c : cases) {
    FacetLight light;
    light.view = c.light;
    light.primary = c.primary;
    light.secondary = c.secondary;
    EXPECT_EQ(FacetLevel(c.nx, c.ny, c.nz, light), c.level) << c.nx << " " << c.nz;
  }
}

TEST(FacetShading3D, ColourRuleRoundsHalvesAwayFromZero) {
  struct Case {
    uint32_t base;
    int32_t level, threshold;
    uint32_t color;
  };
  const Case cases[] = {
      {kBase, 750, 750, kBase},
      {kBase, 1000, 750, 0xffffffu},
      {kBase, 0, 750, 0x000000u},
      {kBase, 846, 750, ColorWord(98, 177, 255)},          // 96 * 255 / 250 = 97.92, 128 + 48.77
      {kBase, 500, 750, ColorWord(0, 85, 170)},            // 85.33 and 170
      {ColorWord(3, 0, 0), 250, 500, ColorWord(2, 0, 0)},  // 1.5 becomes 2
      {kBase, 0, 0, 0x000000u},                            // threshold 0 from an edited store: black
      {kBase, 1000, 1000, kBase},
  };
  for (const Case& c : cases) EXPECT_EQ(FacetColor(c.base, c.level, c.threshold), c.color) << c.level;
  FacetPalette palette;
  palette.Build(kBase, 750);
  for (const int32_t level : {0, 1, 749, 750, 751, 846, 999, 1000}) {
    EXPECT_EQ(palette.colors[static_cast<size_t>(level)], FacetColor(kBase, level, 750)) << level;
  }
}

class FacetFill : public ::testing::Test {
 protected:
  FacetFill() { palette.Build(kBase, 750); }
  void Shade(const ViewPoint& c0, const ViewPoint& c1, const ViewPoint& c2, const ViewPoint& c3, float sign) {
    ShadeAndFillFacet(c0, c1, c2, c3, sign, DownLight(), palette, picture);
  }
  FacetPalette palette;
  PixelBuffer picture = WhitePicture(10, 10);
  const uint32_t level846 = ColorWord(98, 177, 255);
};

TEST_F(FacetFill, SimilarDiagonalsPaintOneQuadrilateral) {
  Shade(At(1, 1), At(5, 1), At(5, 4), At(1, 4), 1.0f);
  EXPECT_EQ(Mask(picture, level846),
            "..........\n"
            "..........\n"
            "..........\n"
            "..........\n"
            "..........\n"
            ".#####....\n"
            ".#####....\n"
            ".#####....\n"
            ".#####....\n"
            "..........\n");
}

TEST_F(FacetFill, FacetsThatDoNotFaceTheViewerAreSkipped) {
  // The same square with the other orientation sign faces away.
  Shade(At(1, 1), At(5, 1), At(5, 4), At(1, 4), -1.0f);
  // A vertical wall seen edge-on (nz = 0) and a facet between two coinciding strips.
  Shade(At(1, 1), At(5, 1), At(5, 1, 4.0f), At(1, 1, 4.0f), 1.0f);
  Shade(At(1, 1), At(5, 1), At(5, 1), At(1, 1), 1.0f);
  EXPECT_EQ(testing::InkedPixels(picture), 0);
}

TEST_F(FacetFill, ShortFirstDiagonalSplitsAndEachTriangleIsTestedAlone) {
  // d1 = c2 - c0 = (1, 1) is much shorter than d2 = c3 - c1 = (1, 7): triangles (c1, c2, c0)
  // and (c0, c3, c2); the second one is turned away, so only the first is painted.
  Shade(At(4, 4), At(8, 0), At(5, 5), At(9, 7), 1.0f);
  EXPECT_EQ(Mask(picture, level846),
            "..........\n"
            "..........\n"
            "..........\n"
            "..........\n"
            ".....#....\n"
            "....###...\n"
            ".....##...\n"
            "......##..\n"
            ".......#..\n"
            "........#.\n");
}

TEST_F(FacetFill, ShortSecondDiagonalSplitsAndTheSecondTrianglePaintsLast) {
  // d2 = c3 - c1 = (-1, 1) is much shorter than d1 = (9, 9): triangles (c1, c3, c0) and
  // (c1, c3, c2). c2 stands 9 above the rest, so the second triangle leans and is darker; it
  // is painted second and keeps the shared diagonal.
  Shade(At(0, 0), At(5, 4), At(9, 9, 9.0f), At(4, 5), 1.0f);
  const uint32_t flat = FacetColor(kBase, FacetLevel(0, 0, 9, DownLight()), 750);
  const uint32_t leaning = FacetColor(kBase, FacetLevel(-9, -9, 9, DownLight()), 750);
  ASSERT_EQ(flat, level846);
  ASSERT_NE(leaning, flat);
  EXPECT_EQ(PixelColor(picture, 2, 2), flat);
  EXPECT_EQ(PixelColor(picture, 7, 7), leaning);
  EXPECT_EQ(PixelColor(picture, 5, 4), leaning);
  EXPECT_EQ(PixelColor(picture, 4, 5), leaning);
  EXPECT_EQ(PixelColor(picture, 9, 0), testing::kWhite);
}

TEST_F(FacetFill, TexelColourIsShadedLikeTheWorkpieceColour) {
  const uint32_t texel = ColorWord(200, 40, 10);
  ShadeAndFillFacet(At(1, 1), At(5, 1), At(5, 4), At(1, 4), 1.0f, DownLight(), texel, picture);
  EXPECT_EQ(PixelColor(picture, 3, 2), FacetColor(texel, 846, 750));
}

}  // namespace
}  // namespace kelvora
