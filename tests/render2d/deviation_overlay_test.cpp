// The deviation map over the plan view: each cell in its deviation's colour, the legend's
// colours, the ring around the deepest gouge, and nothing on a picture or map of another grid.

#include "render2d/deviation_overlay.h"

#include <gtest/gtest.h>

#include "render2d/deviation_picture.h"

namespace kelvora {
namespace {

PixelBuffer Grey(int32_t width, int32_t height) {
  return {width, height, StrideForWidth(width),
          std::vector<uint8_t>(static_cast<size_t>(StrideForWidth(width)) * static_cast<size_t>(height), 100)};
}

Rgb At(const PixelBuffer& picture, int32_t x, int32_t y) {
  const uint8_t* p = picture.PixelAt(x, y);
  return {p[2], p[1], p[0]};
}

void ExpectColour(Rgb got, Rgb want, const char* what) {
  EXPECT_EQ(got.red, want.red) << what;
  EXPECT_EQ(got.green, want.green) << what;
  EXPECT_EQ(got.blue, want.blue) << what;
}

TEST(DeviationOverlay, PaintsEveryCellInItsColourAndRingsTheDeepestGouge) {
  Workpiece w;
  w.matX = 20;
  w.matY = 16;
  DeviationMap map;
  map.width = 20;
  map.height = 16;
  map.toleranceMm = 0.01;
  map.deviationMm.assign(20u * 16u, 0.0f);
  const struct {
    int32_t x, y;
    float mm;
  } cells[] = {{2, 2, 0.5f}, {3, 2, 0.02f}, {15, 12, -0.8f}, {16, 12, -0.1f}, {4, 4, 0.009f}, {5, 4, -0.009f}};
  for (const auto& c : cells) map.deviationMm[static_cast<size_t>(c.y) * 20 + c.x] = c.mm;
  map.maxLeftMm = 0.5;
  map.maxGougeMm = 0.8;
  map.worstGougeX = 15;
  map.worstGougeY = 12;
  PixelBuffer picture = Grey(20, 16);
  DrawDeviationOverlay(picture, w, map);

  // The legend's colours: the tolerance band green, the ends of the blue and red ramps.
  const Rgb green{40, 170, 60};
  ExpectColour(At(picture, 0, 0), green, "on size");
  ExpectColour(At(picture, 4, 4), green, "left within the tolerance");
  ExpectColour(At(picture, 5, 4), green, "gouge within the tolerance");
  ExpectColour(At(picture, 2, 2), {10, 30, 150}, "most left");
  ExpectColour(At(picture, 15, 12), {170, 0, 0}, "deepest gouge, inside its ring");
  // Between the ends the shades lighten towards the tolerance.
  EXPECT_GT(At(picture, 3, 2).red, At(picture, 2, 2).red);
  EXPECT_GT(At(picture, 16, 12).red, At(picture, 15, 12).red);
  // Elsewhere every cell has DeviationColour; the ring: white at 3 cells, black at 4.
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const int32_t ring = std::max(std::abs(x - 15), std::abs(y - 12));
      const Rgb want = ring == 3   ? Rgb{255, 255, 255}
                       : ring == 4 ? Rgb{0, 0, 0}
                                   : DeviationColour(map, map.deviationMm[static_cast<size_t>(y) * 20 + x]);
      ExpectColour(At(picture, x, y), want, (std::to_string(x) + "," + std::to_string(y)).c_str());
    }
  }

  // The legend beside the overlay shows the same colours.
  const PixelBuffer legend = DrawDeviationLegend(map);
  ASSERT_EQ(legend.width, 190);
  ASSERT_EQ(legend.height, 150);
  const int32_t swatchTop[] = {30, 54, 78, 102, 126};  // gouge, gouge > tolerance, within, left >, left
  ExpectColour(At(legend, 19, legend.height - 1 - (swatchTop[0] + 9)), {170, 0, 0}, "legend: deepest");
  ExpectColour(At(legend, 19, legend.height - 1 - (swatchTop[2] + 9)), green, "legend: within");
  ExpectColour(At(legend, 19, legend.height - 1 - (swatchTop[4] + 9)), {10, 30, 150}, "legend: most left");

  // Without a gouge beyond the tolerance there is no ring; a picture or a map of another grid
  // is left alone.
  map.worstGougeX.reset();
  map.worstGougeY.reset();
  PixelBuffer noRing = Grey(20, 16);
  DrawDeviationOverlay(noRing, w, map);
  ExpectColour(At(noRing, 12, 12), green, "no ring");
  PixelBuffer other = Grey(10, 16);
  DrawDeviationOverlay(other, w, map);
  EXPECT_EQ(other.bytes, Grey(10, 16).bytes);
  PixelBuffer stale = Grey(20, 16);
  map.width = 10;
  DrawDeviationOverlay(stale, w, map);
  EXPECT_EQ(stale.bytes, Grey(20, 16).bytes);
  EXPECT_TRUE(DrawDeviationLegend(DeviationMap{}).Empty());
}

}  // namespace
}  // namespace kelvora
