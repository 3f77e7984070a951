#include <gtest/gtest.h>

#include "render2d/pointer_modes.h"
#include "render2d/pointer_readout.h"

namespace kelvora {
namespace {

Workpiece Block(int32_t matX, int32_t matY, int32_t matZ, int32_t scale) {
  Workpiece w;
  w.scale = scale;
  w.matX = matX;
  w.matY = matY;
  w.matZ = matZ;
  w.heights.assign(static_cast<size_t>(matX) * matY, w.TopHeight());
  return w;
}

TEST(PointerReadout, PositionAndDepthOfACellInMillimetresAndInches) {
  Workpiece w = Block(500, 500, 2000, 4);
  w.At(0, 499) = 490.0f;  // 10 dots = 40 steps = 1 mm below the top
  const PointerPosition topLeft = PointerPositionOfCell(w, 40, 0, 499);
  EXPECT_EQ(FormatCoordinates(topLeft, false), "x:0.00, y:49.90, z:-1.0000");
  EXPECT_EQ(FormatCoordinates(topLeft, true), "x:0.000, y:1.965, z:-0.03937");
  EXPECT_EQ(FormatCoordinates({25.4f, 0.0f, 0.0f}, true), "x:1.000, y:0.000, z:0.00000");

  // Zoomed in: half the dot size and the region's offset.
  w.zoom = 2;
  w.zoomOffsetX = 400;
  w.At(10, 20) = 1000.0f;
  const PointerPosition zoomed = PointerPositionOfCell(w, 40, 10, 20);
  EXPECT_FLOAT_EQ(zoomed.x, 10.5f);
  EXPECT_FLOAT_EQ(zoomed.y, 1.0f);
  EXPECT_FLOAT_EQ(zoomed.z, 0.0f);
  EXPECT_EQ(FormatZoomText(2), "2x");
}

TEST(PointerModes, ClampsAndTheZoomAnchor) {
  EXPECT_EQ(ClampToGrid({-5, 700}, 400, 300), (ImagePoint{0, 299}));
  EXPECT_EQ(ClampToGrid({12, 13}, 400, 300), (ImagePoint{12, 13}));

  const ZoomRectangle half{0, 150, 200, 300};
  const struct {
    ImagePoint in, out;
  } anchors[] = {
      {{-3, 200}, {0, 200}},     // left of the grid
      {{200, 200}, {199, 200}},  // the rectangle would reach past the right edge
      {{50, 100}, {50, 150}},    // its top would leave the grid
      {{50, 300}, {50, 299}},    // below the last row
      {{120, 250}, {120, 250}},
  };
  for (const auto& a : anchors) EXPECT_EQ(ConstrainZoomAnchor(a.in, half, 400, 300), a.out);
}

TEST(PointerModes, PartialZoomRectangleStartsWhereTheUserSeesIt) {
  // The whole picture visible: half the grid at its lower-left corner.
  EXPECT_EQ(PlaceZoomRectangle(400, 300, {0, 0, 900, 700}), (ZoomRectangle{0, 150, 200, 300}));
  // A window lower and narrower than the rectangle, scrolled to the middle of the picture.
  EXPECT_EQ(PlaceZoomRectangle(400, 300, {50, 40, 150, 140}), (ZoomRectangle{50, 41, 148, 139}));
  EXPECT_EQ(NudgePoint({5, 5}, 1, 0, true), (ImagePoint{15, 5}));
  EXPECT_EQ(NudgePoint({5, 5}, 0, -1, false), (ImagePoint{5, 4}));
}

}  // namespace
}  // namespace kelvora
