#include "render2d/view_zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kelvora {
namespace {

TEST(DisplayScale, FitKeepsTheAspectAndTakesTheTighterSide) {
  const struct {
    ImageSize picture;
    int32_t clientWidth, clientHeight;
    ViewScale fit;
  } cases[] = {
      {{500, 500}, 1600, 1000, {2, 1}},        // the height decides
      {{500, 500}, 1280, 800, {8, 5}},         // 1.6 pixels per cell
      {{4002, 3002}, 1280, 800, {400, 1501}},  // the height: 800 / 3002
      {{4002, 1000}, 1280, 800, {640, 2001}},  // the width: 1280 / 4002
      {{640, 400}, 1280, 800, {2, 1}},         // both sides exactly
      {{0, 0}, 1280, 800, {1, 1}},             // no picture
      {{500, 500}, 0, 800, {1, 1}},            // no window yet
  };
  for (const auto& c : cases) {
    const ViewScale fit = FitScale(c.picture, c.clientWidth, c.clientHeight);
    EXPECT_EQ(fit, c.fit) << c.picture.width << " x " << c.picture.height;
    if (c.picture.width == 0 || c.clientWidth == 0) continue;
    // The scaled picture fits and fills one side.
    const ImageSize scaled = ScaledSize(c.picture, fit);
    EXPECT_LE(scaled.width, c.clientWidth);
    EXPECT_LE(scaled.height, c.clientHeight);
    EXPECT_TRUE(scaled.width == c.clientWidth || scaled.height == c.clientHeight);
  }
}

TEST(DisplayScale, RangeRunsFromTheFitToThirtyTwoPixelsPerCell) {
  // A large block: down to its fit. A small one: never below one to one, and up to its fit.
  ScaleRange r = ZoomRange({4002, 3002}, 1280, 800);
  EXPECT_EQ(r.smallest, (ViewScale{400, 1501}));
  EXPECT_EQ(r.largest, (ViewScale{32, 1}));
  r = ZoomRange({500, 500}, 1280, 800);
  EXPECT_EQ(r.smallest, (ViewScale{1, 1}));
  r = ZoomRange({20, 10}, 1280, 800);
  EXPECT_EQ(r.largest, (ViewScale{64, 1}));
}

TEST(DisplayScale, WheelStepsThroughEvenScalesAndStopsAtTheEnds) {
  const ScaleRange wide{{1, 16}, {32, 1}};
  const ViewScale in[] = {{3, 2}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {12, 1}, {16, 1}, {24, 1}, {32, 1}, {32, 1}};
  ViewScale s{1, 1};
  for (const ViewScale& want : in) {
    s = WheelScale(s, 1, wide);
    EXPECT_EQ(s, want);
  }
  EXPECT_EQ(WheelScale({1, 1}, -3, wide), (ViewScale{1, 3}));
  EXPECT_EQ(WheelScale({1, 1}, -20, wide), (ViewScale{1, 16}));
  // A fitted scale between two steps goes to the next step either way, and the range's end is
  // a step of its own.
  const ScaleRange fitted{{400, 1501}, {32, 1}};  // 0.266
  EXPECT_EQ(WheelScale({400, 1501}, 1, fitted), (ViewScale{1, 3}));
  EXPECT_EQ(WheelScale({1, 3}, -1, fitted), (ViewScale{400, 1501}));
  EXPECT_EQ(WheelScale({8, 5}, 1, wide), (ViewScale{2, 1}));
  EXPECT_EQ(WheelScale({8, 5}, -1, wide), (ViewScale{3, 2}));
  // A scale outside the range (the window grew) comes back into it first.
  EXPECT_EQ(WheelScale({1, 16}, 0, fitted), (ViewScale{400, 1501}));
}

TEST(DisplayScale, ScreenAndPictureCoordinatesAgree) {
  for (const ViewScale s :
       {ViewScale{1, 1}, ViewScale{3, 1}, ViewScale{3, 2}, ViewScale{1, 4}, ViewScale{2, 3}, ViewScale{400, 1501}}) {
    for (int64_t p = 0; p < 200; ++p) {
      // The first screen pixel of a picture pixel shows it (or, reduced, the span that
      // follows it), and the pixel before shows what lies before.
      const int64_t x = ScreenOfPicture(p, s);
      if (ScreenOfPicture(p + 1, s) > x) {
        EXPECT_EQ(PictureOfScreen(x, s), p) << s.pixels << "/" << s.cells;
      }
      EXPECT_GE(PictureOfScreen(x, s), p);
      EXPECT_LT(PictureOfScreen(x - 1, s), p);
    }
    // Negative coordinates round down too, so a pointer left of the picture is off it.
    EXPECT_LT(PictureOfScreen(-1, s), 0);
  }
  EXPECT_EQ(ScaledSize({500, 300}, {3, 2}), (ImageSize{750, 450}));
  EXPECT_EQ(ScaledSize({501, 301}, {1, 4}), (ImageSize{126, 76}));
}

TEST(DisplayScale, ShownSpansCoverThePictureWithoutGapsOrOverlap) {
  const struct {
    ViewScale scale;
    int32_t x;
    PictureSpan span;
  } cases[] = {
      {{1, 1}, 7, {7, 8}}, {{4, 1}, 7, {1, 2}}, {{1, 4}, 7, {28, 32}},
      {{2, 3}, 1, {1, 3}}, {{2, 3}, 2, {3, 4}}, {{1, 4}, 25, {100, 101}},  // held to the picture
  };
  for (const auto& c : cases) EXPECT_EQ(ShownSpan(c.x, c.x + 1, c.scale, 101), c.span) << c.x;
  for (const ViewScale s : {ViewScale{2, 3}, ViewScale{1, 7}, ViewScale{400, 1501}}) {
    int32_t next = 0;
    const int32_t length = 3002;
    const int32_t screen = ScaledSize({length, 1}, s).width;
    for (int32_t x = 0; x < screen; ++x) {
      const PictureSpan span = ShownSpan(x, x + 1, s, length);
      EXPECT_EQ(span.first, next);
      EXPECT_GT(span.last, span.first);
      next = span.last;
    }
    EXPECT_EQ(next, length);
    EXPECT_EQ(ShownSpan(0, screen, s, length), (PictureSpan{0, length}));
  }
}

TEST(DisplayScale, TheCellUnderThePointerStaysUnderIt) {
  const struct {
    int32_t scroll, pointer;
    ViewScale before, after;
    int32_t length, client;
  } cases[] = {
      {0, 300, {1, 1}, {3, 2}, 500, 400},       {0, 300, {3, 2}, {2, 1}, 500, 400},
      {400, 17, {2, 1}, {3, 1}, 500, 800},      {2000, 640, {4, 1}, {6, 1}, 4002, 1280},
      {0, 633, {400, 1501}, {1, 3}, 4002, 800}, {900, 411, {3, 1}, {2, 1}, 4002, 800},
      {300, 50, {1, 2}, {1, 4}, 4002, 800},
  };
  for (const auto& c : cases) {
    const int32_t scroll = AnchoredScroll(c.scroll, c.pointer, c.before, c.after, c.length, c.client);
    // The cells under the pointer before and after overlap: one cell closer than one to one,
    // a span of cells farther.
    const PictureSpan before = ShownSpan(c.scroll + c.pointer, c.scroll + c.pointer + 1, c.before, c.length);
    const PictureSpan after = ShownSpan(scroll + c.pointer, scroll + c.pointer + 1, c.after, c.length);
    EXPECT_LT(std::max(before.first, after.first), std::min(before.last, after.last))
        << c.scroll << " " << c.pointer << ": " << before.first << ".." << before.last << " and " << after.first << ".."
        << after.last;
  }
  // Held to the scroll range: at the picture's start, and where the picture fits the window.
  EXPECT_EQ(AnchoredScroll(0, 5, {2, 1}, {1, 1}, 500, 800), 0);
  EXPECT_EQ(AnchoredScroll(10, 700, {1, 1}, {2, 1}, 500, 800), 200);
  // Zooming in and out again with the pointer still comes back to the same place.
  const int32_t in = AnchoredScroll(120, 333, {1, 1}, {4, 1}, 4002, 1280);
  EXPECT_EQ(AnchoredScroll(in, 333, {4, 1}, {1, 1}, 4002, 1280), 120);
}

}  // namespace
}  // namespace kelvora
