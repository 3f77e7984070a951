#include "render2d/scaled_picture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render2d/image_buffer.h"
#include "render2d/shading.h"
#include "render_test_support.h"

namespace kelvora {
namespace {

using testing::DefaultSettings;
using testing::UncutWorkpiece;

uint32_t PixelWord(const PixelBuffer& b, int32_t column, int32_t row) {
  const uint8_t* p = b.PixelAt(column, row);
  return ColorWord(p[2], p[1], p[0]);
}

// The colour at screen pixel (x, y) of a rendered area (y downwards from the area's top).
uint32_t ScreenWord(const PixelBuffer& out, int32_t x, int32_t y) { return PixelWord(out, x, out.height - 1 - y); }

// A block with a pocket, a slope, a groove one cell wide and a cut through the bottom: every
// colour rule of the plan picture appears somewhere.
Workpiece CutBlock(int32_t matX, int32_t matY) {
  Workpiece wp = UncutWorkpiece(matX, matY, 40);  // top height 10
  for (int32_t y = 4; y < matY / 2; ++y)
    for (int32_t x = 5; x < matX / 2; ++x) wp.At(x, y) = 6.0f + 0.25f * static_cast<float>((x * 7 + y * 3) % 9);
  for (int32_t y = 2; y < matY - 2; ++y) wp.At(matX - 7, y) = 4.0f;  // the groove
  wp.At(matX - 4, matY - 4) = -1.0f;
  return wp;
}

struct Case {
  const char* name;
  bool colorSurface;
  bool depthColors;
};
const Case kLooks[] = {{"plain", false, false}, {"color surface", true, false}, {"depth colours", false, true}};

RenderInputs InputsFor(const Workpiece& wp, const Case& look) {
  RenderInputs in;
  in.workpiece = &wp;
  in.shading = DefaultSettings();
  in.colorSurface = look.colorSurface;
  in.surfaceColor = ColorWord(1, 2, 3);
  in.depthColors = look.depthColors;
  in.depthRange = 11.0f;
  in.orientation = 7;
  return in;
}

PixelBuffer PlanPicture(const RenderInputs& in) {
  PixelBuffer picture;
  CreateImageBuffer(picture, {in.workpiece->matX, in.workpiece->matY});
  RedrawShadedImage(in, picture);
  return picture;
}

// One to one, the reduced renderer is the plan picture itself, pixel for pixel.
TEST(ScaledPicture, OneToOneFromTheHeightsIsThePlanPicture) {
  const Workpiece wp = CutBlock(40, 30);
  for (const Case& look : kLooks) {
    const RenderInputs in = InputsFor(wp, look);
    const PixelBuffer picture = PlanPicture(in);
    PixelBuffer out;
    RenderReducedPlan(in, picture, picture, {1, 1}, {0, 0, 40, 30}, out);
    ASSERT_EQ(out.width, 40);
    ASSERT_EQ(out.height, 30);
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(PixelWord(out, x, y), PixelWord(picture, x, y)) << look.name << " " << x << " " << y;
  }
}

TEST(ScaledPicture, CloserEveryCellIsAnEvenBlockOfItsColour) {
  const Workpiece wp = CutBlock(40, 30);
  const PixelBuffer picture = PlanPicture(InputsFor(wp, kLooks[0]));
  for (const ViewScale s : {ViewScale{3, 1}, ViewScale{3, 2}, ViewScale{32, 1}}) {
    // An area away from the picture's corner: scrolled, and reaching past its right edge.
    const ImageSize whole = ScaledSize({40, 30}, s);
    const IntRect area{whole.width / 3, whole.height / 4, whole.width + 5, whole.height};
    PixelBuffer out;
    RenderMagnified(picture, s, area, out);
    for (int32_t j = 0; j < out.height; ++j) {
      for (int32_t i = 0; i < out.width; ++i) {
        const int64_t x = PictureOfScreen(area.left + i, s);
        const int64_t row = PictureOfScreen(area.top + j, s);
        const uint32_t want =
            x < 40 ? PixelWord(picture, static_cast<int32_t>(x), 29 - static_cast<int32_t>(row)) : 0xffffffu;
        ASSERT_EQ(ScreenWord(out, i, j), want) << s.pixels << "/" << s.cells << " " << i << " " << j;
      }
    }
  }
}

// Reduced, the plan view is the picture of the block at the coarser dot size: the same as
// the full redraw of the reduced block, dot for dot inside its ring.
TEST(ScaledPicture, FartherThePlanIsTheBlockDrawnAtTheCoarserDot) {
  const Workpiece wp = CutBlock(64, 48);
  for (const ViewScale s : {ViewScale{1, 2}, ViewScale{1, 4}}) {
    Workpiece coarse;
    ASSERT_TRUE(ReduceWorkpiece(wp, s, coarse));
    ASSERT_EQ(coarse.matX, 64 * s.pixels / s.cells);
    EXPECT_EQ(coarse.TopHeight(), wp.TopHeight() * static_cast<float>(s.pixels) / static_cast<float>(s.cells));
    for (const Case& look : kLooks) {
      RenderInputs fine = InputsFor(wp, look);
      RenderInputs reduced = InputsFor(coarse, look);
      reduced.depthRange = fine.depthRange * static_cast<float>(s.pixels) / static_cast<float>(s.cells);
      const PixelBuffer picture = PlanPicture(fine);
      const PixelBuffer coarsePicture = PlanPicture(reduced);
      PixelBuffer out;
      RenderReducedPlan(fine, picture, picture, s, {0, 0, coarse.matX, coarse.matY}, out);
      // Plan buffer row y is cell row y in both; the screen's rows run downwards.
      for (int32_t y = 2; y < coarse.matY - 2; ++y)
        for (int32_t x = 2; x < coarse.matX - 2; ++x)
          ASSERT_EQ(PixelWord(out, x, y), PixelWord(coarsePicture, x, y))
              << look.name << " 1/" << s.cells << " " << x << " " << y;
    }
  }
}

TEST(ScaledPicture, AGrooveOneCellWideAndTheDrawingsStayInSight) {
  const Workpiece wp = CutBlock(64, 48);
  const RenderInputs in = InputsFor(wp, kLooks[0]);
  const PixelBuffer picture = PlanPicture(in);
  PixelBuffer shown = picture;
  uint8_t* mark = shown.PixelAt(30, 40);  // one cell of a drawing: magenta
  mark[0] = 255;
  mark[1] = 0;
  mark[2] = 255;
  const ViewScale s{1, 4};
  PixelBuffer out;
  RenderReducedPlan(in, picture, shown, s, {0, 0, 16, 12}, out);
  const uint32_t flat = ColorWord(78, 167, 255);
  // The groove at cell column 57 lies in dot column 14; cell row 40 in screen row (47 - 40) / 4.
  for (int32_t j = 2; j < 10; ++j) EXPECT_NE(ScreenWord(out, 14, j), flat) << j;
  EXPECT_EQ(ScreenWord(out, 7, 1), ColorWord(255, 0, 255));
  EXPECT_EQ(ScreenWord(out, 9, 1), flat);
  // Without the drawing the dot shows the block.
  RenderReducedPlan(in, picture, picture, s, {0, 0, 16, 12}, out);
  EXPECT_EQ(ScreenWord(out, 7, 1), flat);
}

TEST(ScaledPicture, OnlyTheAreaAskedForIsDrawnAndItMatchesTheWhole) {
  const Workpiece wp = CutBlock(90, 70);
  const RenderInputs in = InputsFor(wp, kLooks[2]);
  const PixelBuffer picture = PlanPicture(in);
  const ViewScale s{2, 3};
  const ImageSize whole = ScaledSize({90, 70}, s);
  PixelBuffer all, part;
  RenderReducedPlan(in, picture, picture, s, {0, 0, whole.width, whole.height}, all);
  const IntRect area{13, 9, 41, 30};
  RenderReducedPlan(in, picture, picture, s, area, part);
  ASSERT_EQ(part.width, area.Width());
  for (int32_t j = 0; j < part.height; ++j)
    for (int32_t i = 0; i < part.width; ++i)
      ASSERT_EQ(ScreenWord(part, i, j), ScreenWord(all, area.left + i, area.top + j)) << i << " " << j;
}

TEST(ScaledPicture, NothingToDrawLeavesTheAreaWhite) {
  Workpiece wp = UncutWorkpiece(20, 20, 40);
  wp.heights.clear();
  RenderInputs in = InputsFor(wp, kLooks[0]);
  PixelBuffer picture, out;
  RenderReducedPlan(in, picture, picture, {1, 2}, {0, 0, 10, 10}, out);
  ASSERT_EQ(out.width, 10);
  EXPECT_EQ(ScreenWord(out, 5, 5), 0xffffffu);
  RenderMagnified(picture, {2, 1}, {0, 0, 10, 10}, out);
  EXPECT_EQ(ScreenWord(out, 5, 5), 0xffffffu);
  Workpiece coarse;
  EXPECT_FALSE(ReduceWorkpiece(wp, {1, 2}, coarse));
  EXPECT_FALSE(ReduceWorkpiece(UncutWorkpiece(20, 20, 40), {2, 1}, coarse));  // closer is no reduction
}

}  // namespace
}  // namespace kelvora
