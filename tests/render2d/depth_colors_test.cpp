// Depth colours of the 2D views: the ramp, the rule in the plan and relief pictures (uncut
// cells keep their colours, cut cells take the ramp by depth, cut-through stays red), the
// region repaint of a run agreeing with the full redraw, and the legend.

#include "render2d/depth_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render2d/region_renderers.h"
#include "render2d/shading.h"
#include "render2d/simulation_picture.h"
#include "render_test_support.h"

namespace kelvora {
namespace {

using testing::DefaultSettings;
using testing::UncutWorkpiece;

uint32_t Pixel(const PixelBuffer& p, int32_t x, int32_t y) {
  const uint8_t* q = p.PixelAt(x, y);
  return static_cast<uint32_t>(q[0]) << 16 | static_cast<uint32_t>(q[1]) << 8 | q[2];
}
int32_t Red(uint32_t c) { return static_cast<int32_t>(c & 0xff); }
int32_t Blue(uint32_t c) { return static_cast<int32_t>(c >> 16 & 0xff); }

TEST(DepthRamp, EndsAndOutOfRangeFractions) {
  const struct {
    float fraction;
    bool blue;
  } cases[] = {{0.0f, true}, {-3.0f, true}, {NAN, true}, {1.0f, false}, {7.0f, false}};
  for (const auto& c : cases) {
    const uint32_t word = DepthRampWord(c.fraction);
    EXPECT_EQ(Blue(word) > Red(word), c.blue) << c.fraction;
  }
}

// 40 x 30 cells, 50 dots high: a shallow step (5 dots), a deep pocket (40 dots) and a hole.
Workpiece SteppedWorkpiece() {
  Workpiece wp = UncutWorkpiece(40, 30, 200);
  for (int32_t y = 5; y < 25; ++y) {
    for (int32_t x = 5; x < 15; ++x) wp.At(x, y) = 45.0f;
    for (int32_t x = 20; x < 30; ++x) wp.At(x, y) = 10.0f;
  }
  wp.At(35, 15) = -1.0f;
  return wp;
}

TEST(DepthColorsPicture, CutCellsByDepthUncutAsBefore) {
  const Workpiece wp = SteppedWorkpiece();
  SurfaceLook look;
  look.shading = DefaultSettings();
  NoRepaintTarget target;
  SimulationPicture plain(target), coloured(target);
  coloured.SetDepthColors(true);
  plain.Rebuild(wp, look);
  coloured.Rebuild(wp, look);
  EXPECT_FLOAT_EQ(coloured.depthRange(), 50.0f);                                 // the hole reaches the bottom
  EXPECT_EQ(Pixel(coloured.picture(), 2, 2), Pixel(plain.picture(), 2, 2));      // uncut
  EXPECT_EQ(Pixel(coloured.picture(), 35, 15), Pixel(plain.picture(), 35, 15));  // cut through
  const uint32_t shallow = Pixel(coloured.picture(), 10, 15), deep = Pixel(coloured.picture(), 25, 15);
  EXPECT_GT(Blue(shallow), Red(shallow));
  EXPECT_GT(Red(deep), Blue(deep));
  EXPECT_NE(shallow, Pixel(plain.picture(), 10, 15));

  // The region repaint of a run paints what the full redraw paints, in every orientation.
  for (int32_t orientation : {7, 0, 1, 2, 3}) {
    coloured.SetOrientation(orientation);
    coloured.Rebuild(wp, look);
    PixelBuffer repainted = coloured.picture();
    RenderInputs inputs = MakeRenderInputs(wp, look, orientation);
    inputs.depthColors = true;
    inputs.depthRange = DepthColorRange(wp);
    ShadingRamp ramp;
    BuildShadingRamp(look.shading.objR, look.shading.objG, look.shading.objB, look.shading.shadingThreshold, ramp);
    std::vector<int32_t> horizon(static_cast<size_t>(wp.matX + wp.matY) + 1, 0);
    RenderCellRegion(inputs, repainted, IntRect{1, 1, wp.matX - 1, wp.matY - 1}, ramp, horizon.data());
    EXPECT_TRUE(repainted.bytes == coloured.picture().bytes) << orientation;
  }
}

TEST(DepthColorsPicture, RangeOfAnUncutBlockIsItsThickness) {
  const Workpiece wp = UncutWorkpiece(10, 10, 200);
  EXPECT_FLOAT_EQ(DeepestCut(wp), 0.0f);
  EXPECT_FLOAT_EQ(DepthColorRange(wp), 50.0f);
  EXPECT_FLOAT_EQ(MmPerDot(wp, 40), 0.1f);
  EXPECT_FLOAT_EQ(MmPerDot(wp, 0), 0.0f);
}

TEST(DepthLegend, DrawnWhenItFitsAndHasADepth) {
  const struct {
    int32_t width, height;
    float mm;
    bool drawn;
  } cases[] = {{200, 250, 4.0f, true},
               {40, 250, 4.0f, false},
               {200, 40, 4.0f, false},
               {200, 250, 0.0f, false},
               {200, 250, NAN, false}};
  for (const auto& c : cases) {
    PixelBuffer p;
    p.width = c.width;
    p.height = c.height;
    p.stride = StrideForWidth(c.width);
    p.bytes.assign(static_cast<size_t>(p.stride) * c.height, 255);
    DrawDepthLegend(p, c.mm);
    bool changed = false;
    for (uint8_t b : p.bytes) changed = changed || b != 255;
    EXPECT_EQ(changed, c.drawn) << c.width << "x" << c.height << " " << c.mm;
  }
}

}  // namespace
}  // namespace kelvora
