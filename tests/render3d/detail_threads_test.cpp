// Detail rendering on several threads: each paints a band of rows, and the picture comes out
// byte for byte as on one thread, plain and textured, at cameras that put the block across
// band borders, inside one band and partly off the picture.

#include <gtest/gtest.h>

#include "render3d/detail_render.h"
#include "render3d/fit_to_screen.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::BowlWorkpiece;
using testing::WhitePicture;

PixelBuffer Detail(const Scene3D& scene, const Camera& camera, int32_t threads) {
  PixelBuffer picture = WhitePicture(203, 151);
  NullRunObserver observer;
  EXPECT_EQ(DetailRender(scene, camera, picture, observer, threads), RenderOutcome::kComplete);
  return picture;
}

TEST(DetailRenderThreads, SameBytesOnAnyNumberOfThreads) {
  const Workpiece wp = BowlWorkpiece(60);
  PixelBuffer texture = WhitePicture(16, 16);
  for (size_t i = 0; i < texture.bytes.size(); ++i) texture.bytes[i] = static_cast<uint8_t>(i * 37);
  Scene3D plain = DefaultScene(wp);
  Scene3D textured = plain;
  textured.look.textureFlags = 1;
  textured.look.textureBitmap = &texture;
  Camera small;
  small.viewZoom = 0.5f;
  Camera turned;
  turned.elevation = 80;
  turned.azimuth = 135;
  turned.viewZoom = 4.0f;
  turned.panY = 40;
  const Camera fitted = FitToScreen(plain, Camera{}, 203, 151);
  for (const Scene3D* scene : {&plain, &textured}) {
    for (const Camera& camera : {fitted, small, turned}) {
      const PixelBuffer one = Detail(*scene, camera, 1);
      for (int32_t threads : {2, 7}) {
        EXPECT_TRUE(Detail(*scene, camera, threads).bytes == one.bytes)
            << "threads " << threads << " azimuth " << camera.azimuth << " textured " << (scene == &textured);
      }
    }
  }
  // More threads than rows: one band per row.
  EXPECT_TRUE(Detail(plain, fitted, 400).bytes == Detail(plain, fitted, 1).bytes);
}

}  // namespace
}  // namespace kelvora
