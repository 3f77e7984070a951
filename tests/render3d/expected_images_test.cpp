// Pictures of a small cut block compared byte for byte with images checked in beside this
// file. They were looked at when they were made; a change to any renderer's arithmetic shows
// up here. KELVORA_UPDATE_EXPECTED=1 rewrites them; a mismatch leaves the actual picture in
// the working directory as NAME.actual.ppm.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render3d/draw3d.h"
#include "render3d/picture.h"
#include "render3d/wire_frame.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

struct ImageCase {
  const char* name;
  Render3DMode mode;
  int32_t elevation, azimuth;
  bool textured;
};

// A 4 x 4 checker of red, yellow, dark blue and white texels.
PixelBuffer CheckerTexture() {
  PixelBuffer texture = testing::WhitePicture(4, 4);
  const uint32_t colors[] = {ColorWord(220, 30, 30), ColorWord(240, 220, 40), ColorWord(20, 40, 120),
                             ColorWord(250, 250, 250)};
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t x = 0; x < 4; ++x) {
      const uint32_t c = colors[(x + 2 * r) % 4];
      uint8_t* p = texture.PixelAt(x, r);
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
    }
  }
  return texture;
}

TEST(ExpectedImages3D, SmallBlockInEveryMode) {
  const ImageCase cases[] = {
      {"wire_default", Render3DMode::kWireFrame, 60, -45, false},
      {"quick_default", Render3DMode::kQuick, 60, -45, false},
      {"detail_default", Render3DMode::kDetail, 60, -45, false},
      {"detail_e30_a150", Render3DMode::kDetail, 30, 150, false},
      {"detail_textured", Render3DMode::kDetail, 45, 20, true},
  };
  const Workpiece wp = testing::BowlWorkpiece(24);
  const PixelBuffer texture = CheckerTexture();
  const bool update = std::getenv("KELVORA_UPDATE_EXPECTED") != nullptr;
  for (const ImageCase& c : cases) {
    Scene3D scene = DefaultScene(wp);
    if (c.textured) {
      scene.look.textureFlags = 1 | 32 | (0 << 6);  // repeated, projected from above at an angle
      scene.look.textureBitmap = &texture;
    }
    Camera camera;
    camera.elevation = c.elevation;
    camera.azimuth = c.azimuth;
    camera.viewZoom = 1.1f;
    PixelBuffer picture;
    ASSERT_TRUE(CreatePicture(picture, 64, 56).ok);
    testing::RecordingObserver observer;
    ASSERT_EQ(Draw3D(c.mode, scene, camera, picture, observer), RenderOutcome::kComplete);
    const std::string actual = testing::PictureAsPpm(picture);
    const std::string path = std::string(KELVORA_SOURCE_DIR) + "/tests/render3d/expected/" + c.name + ".ppm";
    if (update) testing::WriteFileBytes(path, actual);
    const std::string expected = testing::ReadFileBytes(path);
    if (expected != actual) {
      testing::WriteFileBytes(std::string(c.name) + ".actual.ppm", actual);
      ADD_FAILURE() << c.name << " differs from " << path;
    }
  }
}

}  // namespace
}  // namespace kelvora
