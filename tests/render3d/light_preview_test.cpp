#include "render3d/light_preview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvora {
namespace {

// Side 6: R = 2 and o = 1, so the hemisphere's heights are 2 at (row 3, column 3), sqrt 3
// one step away, sqrt 2 diagonally, 0 elsewhere; every value below follows by hand.
constexpr int32_t kSide = 6;

std::array<float, 3> Unit(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return {x / length, y / length, z / length};
}

struct Bgr {
  int b, g, r;
  bool operator==(const Bgr&) const = default;
};

Bgr PixelOf(const LightPreview& preview, int32_t column, int32_t row) {
  const uint8_t* p = preview.picture().PixelAt(column, row);
  return {p[0], p[1], p[2]};
}

TEST(LightPreview, HemisphereAndNormals) {
  const std::vector<float> a = PreviewHemisphere(kSide);
  const auto height = [&](int i, int j) { return a[static_cast<size_t>(i) * kSide + j]; };
  EXPECT_EQ(height(3, 3), 2.0f);
  EXPECT_FLOAT_EQ(height(3, 2), std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(height(2, 2), std::sqrt(2.0f));
  EXPECT_EQ(height(3, 1), 0.0f);  // on the circle
  EXPECT_EQ(height(0, 3), 0.0f);

  const LightPreview preview(kSide);
  const struct {
    int32_t row, column;
    double x, y, z;
  } normals[] = {
      {4, 1, 0, 0, 1},                     // its stencil is flat
      {4, 3, 0, std::sqrt(3.0) / 2, 0.5},  // hy = 2 sqrt 3, m = 4
      {1, 1, -0.5, -0.5, std::sqrt(0.5)},  // hx = hy = -sqrt 2
      {1, 3, 0, -2 * std::sqrt(2.0) / std::sqrt(12.0), 2 / std::sqrt(12.0)},
  };
  for (const auto& n : normals) {
    const PreviewNormal& got = preview.NormalAt(n.column, n.row);
    EXPECT_NEAR(got.x, n.x, 1e-6) << n.row << "," << n.column;
    EXPECT_NEAR(got.y, n.y, 1e-6) << n.row << "," << n.column;
    EXPECT_NEAR(got.z, n.z, 1e-6) << n.row << "," << n.column;
  }
}

TEST(LightPreview, PixelsOfKnownLights) {
  LightPreview preview(kSide);
  const Bgr white{255, 255, 255};
  EXPECT_EQ(PixelOf(preview, 2, 2), white);  // white until drawn

  const struct {
    std::array<float, 3> light;
    int32_t primary, secondary, threshold;
    int32_t row, column;
    Bgr pixel;
  } cases[] = {
      // The default light (-1, 1, 2) / sqrt 6 with 950, 50, 750.
      {Unit(-0.5f, 0.5f, 1.0f), 950, 50, 750, 4, 1, {255, 255, 77}},  // level 826: towards white
      {Unit(-0.5f, 0.5f, 1.0f), 950, 50, 750, 4, 3, {254, 254, 0}},   // level 749: just below
      {Unit(-0.5f, 0.5f, 1.0f), 950, 50, 750, 1, 1, {198, 198, 0}},   // level 584
      {Unit(-0.5f, 0.5f, 1.0f), 950, 50, 750, 1, 3, {54, 54, 0}},     // level 160
      // Light along +y: a normal facing away only gets the secondary light.
      {{0.0f, 1.0f, 0.0f}, 1000, 100, 500, 1, 3, {29, 29, 0}},      // level 58
      {{0.0f, 1.0f, 0.0f}, 1000, 100, 500, 4, 3, {255, 255, 212}},  // level 916
      // The level is limited to 1000: white.
      {{0.0f, 0.0f, 1.0f}, 1000, 1000, 500, 4, 1, white},
  };
  for (const auto& c : cases) {
    preview.Draw(c.light, c.primary, c.secondary, c.threshold);
    EXPECT_EQ(PixelOf(preview, c.column, c.row), c.pixel) << c.row << "," << c.column;
    for (int32_t k = 0; k < kSide; ++k) {
      EXPECT_EQ(PixelOf(preview, k, 0), white);
      EXPECT_EQ(PixelOf(preview, 0, k), white);
      EXPECT_EQ(PixelOf(preview, k, kSide - 1), white);
      EXPECT_EQ(PixelOf(preview, kSide - 1, k), white);
    }
  }
}

TEST(LightPreview, LevelColours) {
  EXPECT_EQ(PreviewLevelColor(750, 750), 0xffff00u);  // exactly the cyan
  EXPECT_EQ(PreviewLevelColor(1000, 750), 0xffffffu);
  EXPECT_EQ(PreviewLevelColor(0, 750), 0x000000u);
  EXPECT_EQ(PreviewLevelColor(375, 750), 0x7f7f00u);
  EXPECT_EQ(PreviewLevelColor(0, 0), 0x000000u);  // an edited store's threshold 0 divides by nothing
}

TEST(LightPreview, TinySidesHaveOnlyTheBorder) {
  for (int32_t side : {0, 1, 2}) {
    LightPreview preview(side);
    preview.Draw({0.0f, 0.0f, 1.0f}, 950, 50, 750);
    EXPECT_EQ(preview.picture().width, side);
  }
}

}  // namespace
}  // namespace kelvora
