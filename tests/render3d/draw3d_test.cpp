#include "render3d/draw3d.h"

#include <gtest/gtest.h>

#include "render3d/picture.h"
#include "render3d/quick_render.h"
#include "render3d/wire_frame.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::RecordingObserver;
using testing::WhitePicture;

TEST(RenderingFlags3D, ConfirmationAndMovingModes) {
  EXPECT_EQ(kDefaultRenderingFlags, 129);  // realistic, wire frame while moving
  EXPECT_EQ(ConfirmationMode(129), Render3DMode::kRealistic);
  EXPECT_EQ(ConfirmationMode(128 | 32), Render3DMode::kQuick);  // stored values keep their meaning
  EXPECT_EQ(WithMovingMode(129, kMovingQuick), 130);
  EXPECT_EQ(ConfirmationMode(33), Render3DMode::kQuick);
  EXPECT_EQ(ConfirmationMode(64 | 2), Render3DMode::kDetail);
  EXPECT_EQ(ConfirmationMode(16), Render3DMode::kWireFrame);
  // A stored value without 32 and 64 draws the wire frame.
  EXPECT_EQ(ConfirmationMode(0), Render3DMode::kWireFrame);
  EXPECT_EQ(ConfirmationMode(2), Render3DMode::kWireFrame);
  bool redraw = true;
  EXPECT_EQ(WithConfirmationMode(33, kConfirmQuick, redraw), 33);
  EXPECT_FALSE(redraw);
  EXPECT_EQ(WithConfirmationMode(33 | 128, kConfirmDetail, redraw), 65);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(WithMovingMode(33, kMovingQuick), 34);
  EXPECT_EQ(WithMovingMode(66, kMovingWireFrame), 65);
  EXPECT_TRUE(MovesWithQuickRendering(34));
  EXPECT_FALSE(MovesWithQuickRendering(33));
}

TEST(Draw3D, ClearsThenRendersInTheChosenMode) {
  const Workpiece wp = testing::FlatWorkpiece(24, 24, 10.0f);
  const Scene3D scene = DefaultScene(wp);
  Camera camera;
  camera.viewZoom = 1.5f;
  PixelBuffer expectedQuick = WhitePicture(48, 40);
  QuickRender(scene, camera, expectedQuick);
  PixelBuffer expectedWire = WhitePicture(48, 40);
  WireFramePoints points;
  DrawWireFrame(scene, camera, WireFrameKind::kFull, expectedWire, points);

  PixelBuffer picture = WhitePicture(48, 40);
  RecordingObserver observer;
  // A picture left dirty by an earlier drawing is cleared first.
  std::fill(picture.bytes.begin(), picture.bytes.end(), uint8_t{7});
  EXPECT_EQ(Draw3D(Render3DMode::kQuick, scene, camera, picture, observer), RenderOutcome::kComplete);
  EXPECT_EQ(picture.bytes, expectedQuick.bytes);
  EXPECT_EQ(Draw3D(Render3DMode::kWireFrame, scene, camera, picture, observer), RenderOutcome::kComplete);
  EXPECT_EQ(picture.bytes, expectedWire.bytes);
  EXPECT_TRUE(observer.calls.empty());
  EXPECT_EQ(Draw3D(Render3DMode::kDetail, scene, camera, picture, observer), RenderOutcome::kComplete);
  EXPECT_EQ(observer.calls.size(), 4u);

  PixelBuffer none;
  EXPECT_EQ(Draw3D(Render3DMode::kDetail, scene, camera, none, observer), RenderOutcome::kComplete);
  EXPECT_TRUE(none.Empty());
}

TEST(Picture3D, SizesThatCannotBeAPictureReportTheMessage) {
  struct Case {
    int32_t width, height;
  };
  const Case failures[] = {
      {0, 480}, {640, 0}, {-5, 10}, {100000, 100000}, {2147483647, 1}, {30000, 30000}, {2147483647, 2147483647}};
  for (const Case& c : failures) {
    PixelBuffer picture = WhitePicture(4, 4);
    const Result result = CreatePicture(picture, c.width, c.height);
    EXPECT_FALSE(result.ok) << c.width << "x" << c.height;
    EXPECT_EQ(result.message, "Could not perform 3D display.");
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.width, 0);
  }
  PixelBuffer picture;
  const Result result = CreatePicture(picture, 641, 3);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.message.empty());
  EXPECT_EQ(picture.stride, 1924);
  EXPECT_EQ(picture.bytes.size(), 1924u * 3u);
  EXPECT_EQ(testing::InkedPixels(picture), 0);
  picture.bytes[5] = 0;
  ClearPicture(picture);
  EXPECT_EQ(testing::InkedPixels(picture), 0);
}

}  // namespace
}  // namespace kelvora
