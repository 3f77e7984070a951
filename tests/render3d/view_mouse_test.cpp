// The arithmetic of the 3D view's mouse: drags on the camera, the cursor rule and the pointer
// put back at the centre when a drag leaves the window.

#include "render3d/view_mouse.h"

#include <gtest/gtest.h>

#include "render3d/drawing_size.h"

namespace kelvora {
namespace {

Camera At(int32_t elevation, int32_t azimuth, float zoom = 1.0f, int32_t panX = 0, int32_t panY = 0) {
  Camera c;
  c.elevation = elevation;
  c.azimuth = azimuth;
  c.viewZoom = zoom;
  c.panX = panX;
  c.panY = panY;
  return c;
}

TEST(DragCamera3D, EachModifierAndToolChangesItsOwnValues) {
  constexpr DragModifiers kNone{};
  constexpr DragModifiers kShift{true, false};
  constexpr DragModifiers kCtrl{false, true};
  constexpr DragModifiers kBoth{true, true};
  struct Case {
    const char* what;
    Camera start;
    int32_t dx, dy;
    DragModifiers modifiers;
    int32_t tool;
    Camera expected;
  };
  const Case cases[] = {
      // Zoom: (1 - 0.01 dy), dy downward; the product is stored as float.
      {"10 up with Shift", At(60, -45), 0, -10, kShift, kMouseToolRotate, At(60, -45, 1.1f)},
      {"10 down with Shift", At(60, -45), 3, 10, kShift, kMouseToolRotate, At(60, -45, 0.9f)},
      {"100 down clamps", At(60, -45, 7.0f), 0, 100, kShift, kMouseToolRotate, At(60, -45, 0.05f)},
      {"far down clamps", At(60, -45), 0, 5000, kShift, kMouseToolMove, At(60, -45, 0.05f)},
      {"far up clamps", At(60, -45, 500.0f), 0, -900, kShift, kMouseToolRotate, At(60, -45, 1000.0f)},
      {"Shift wins over Ctrl", At(60, -45), 0, -10, kBoth, kMouseToolMove, At(60, -45, 1.1f)},
      {"zoom tool", At(60, -45, 2.0f), 9, -50, kNone, kMouseToolZoom, At(60, -45, 3.0f)},
      // Pan: right with the pointer, up against client y.
      {"Ctrl pans", At(60, -45, 1.0f, 3, 4), 5, 7, kCtrl, kMouseToolRotate, At(60, -45, 1.0f, 8, -3)},
      {"move tool", At(60, -45), -2, -9, kNone, kMouseToolMove, At(60, -45, 1.0f, -2, 9)},
      // Rotation: half a degree per pixel, truncated; elevation held, azimuth wrapped.
      {"one pixel does not turn", At(60, -45), 1, -1, kNone, kMouseToolRotate, At(60, -45)},
      {"three pixels turn one degree", At(60, -45), 3, 3, kNone, kMouseToolRotate, At(59, -46)},
      {"elevation stops at 90", At(60, -45), 0, -200, kNone, kMouseToolRotate, At(90, -45)},
      {"elevation stops at 0", At(60, -45), 0, 200, kNone, kMouseToolRotate, At(0, -45)},
      {"179 turned by 4 more", At(30, 179), -8, 0, kNone, kMouseToolRotate, At(30, -177)},
      {"-179 turned by 3 less", At(30, -179), 7, 0, kNone, kMouseToolRotate, At(30, 178)},
      {"other tools rotate", At(60, -45), -20, 0, kNone, 3, At(60, -35)},
  };
  for (const Case& c : cases) {
    const Camera got = DragCamera(c.start, c.dx, c.dy, c.modifiers, c.tool);
    EXPECT_EQ(got.elevation, c.expected.elevation) << c.what;
    EXPECT_EQ(got.azimuth, c.expected.azimuth) << c.what;
    EXPECT_EQ(got.viewZoom, c.expected.viewZoom) << c.what;
    EXPECT_EQ(got.panX, c.expected.panX) << c.what;
    EXPECT_EQ(got.panY, c.expected.panY) << c.what;
  }
}

TEST(DragCamera3D, PanSaturatesInsteadOfOverflowing) {
  const Camera got = DragCamera(At(60, -45, 1.0f, 2147483600, -2147483600), 1000, 1000, {false, true}, 1);
  EXPECT_EQ(got.panX, 2147483647);
  EXPECT_EQ(got.panY, -2147483647 - 1);
}

TEST(DragCursor3D, KeptBitsBeforeTheTool) {
  struct Case {
    int32_t bits, tool;
    DragCursor cursor;
  };
  const Case cases[] = {{0, kMouseToolRotate, DragCursor::kRotate},
                        {0, kMouseToolZoom, DragCursor::kZoom},
                        {0, kMouseToolMove, DragCursor::kMove},
                        {0, 0, DragCursor::kRotate},
                        {kShiftBit, kMouseToolMove, DragCursor::kZoom},
                        {kCtrlBit, kMouseToolZoom, DragCursor::kMove},
                        {kShiftBit | kCtrlBit, kMouseToolRotate, DragCursor::kZoom},
                        {1 | 2 | 16, kMouseToolRotate, DragCursor::kRotate}};
  for (const Case& c : cases) EXPECT_EQ(CursorFor(c.bits, c.tool), c.cursor) << c.bits << " " << c.tool;
}

TEST(DragPosition3D, LeavingTheClientAreaPutsThePointerAtItsCentre) {
  const IntRect client{0, 0, 641, 480};
  struct Case {
    int32_t x, y;
    DragPosition expected;
  };
  const Case cases[] = {{0, 0, {0, 0, false}},          {640, 479, {640, 479, false}}, {641, 10, {320, 240, true}},
                        {10, 480, {320, 240, true}},    {-1, 10, {320, 240, true}},    {10, -1, {320, 240, true}},
                        {-5000, 9000, {320, 240, true}}};
  for (const Case& c : cases) EXPECT_EQ(WrapDragPosition(c.x, c.y, client), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(WrapDragPosition(0, 0, IntRect{10, 20, 31, 41}), (DragPosition{20, 30, true}));
}

TEST(DrawingSize3D, FollowsTheWindowOrTheSpecifiedSizeOnlyAtASizeUpdate) {
  DrawingSize size(640, 480);
  EXPECT_TRUE(size.fit());
  EXPECT_TRUE(size.Update(800, 600));
  EXPECT_EQ(size.width(), 800);
  EXPECT_EQ(size.height(), 600);
  EXPECT_FALSE(size.Update(800, 600));  // nothing to make anew
  size.Specify(1024, 768);
  EXPECT_FALSE(size.fit());
  EXPECT_EQ(size.width(), 800);  // until the size update
  EXPECT_TRUE(size.Update(300, 200));
  EXPECT_EQ(size.width(), 1024);
  EXPECT_EQ(size.height(), 768);
  EXPECT_FALSE(size.Update(1, 1));  // the window does not matter now
  size.Forget();
  EXPECT_TRUE(size.Update(1, 1));
  size.FitToWindow();
  EXPECT_TRUE(size.Update(300, 200));
  EXPECT_EQ(size.width(), 300);
  EXPECT_EQ(size.specifiedWidth(), 1024);  // kept for the next "Specify Size"
  // Not range-limited: a size no picture can have is the picture's failure to report.
  size.Specify(0, -3);
  EXPECT_TRUE(size.Update(300, 200));
  EXPECT_EQ(size.width(), 0);
  EXPECT_EQ(size.height(), -3);
}

}  // namespace
}  // namespace kelvora
