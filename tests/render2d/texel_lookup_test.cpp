#include "render2d/texel_lookup.h"

#include <gtest/gtest.h>

#include <limits>

#include "render2d/shading_ramp.h"

namespace kelvora {
namespace {

// A picture whose texel at column u, stored row w has blue u, green w and red 7.
PixelBuffer CoordinatePicture(int32_t width, int32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.stride = StrideForWidth(width);
  p.bytes.assign(static_cast<size_t>(p.stride) * height, 0);
  for (int32_t w = 0; w < height; ++w) {
    for (int32_t u = 0; u < width; ++u) {
      uint8_t* px = p.PixelAt(u, w);
      px[0] = static_cast<uint8_t>(u);
      px[1] = static_cast<uint8_t>(w);
      px[2] = 7;
    }
  }
  return p;
}

struct LookupCase {
  const char* name;
  int32_t flags;
  int32_t x, y;
  float h;
  int32_t u, w;
};

// Grid 40 x 30, top height 9.6 (H = 10), picture 11 x 7.
TEST(TexelLookupTest, FlagsSelectTheTexel) {
  const LookupCase cases[] = {
      {"repeat", 1, 3, 4, 9.6f, 3, 4},
      {"repeat wraps", 1, 25, 16, 9.6f, 3, 2},
      {"fit", 1 | kTextureFit, 20, 15, 9.6f, 5, 3},  // MulDiv(20, 10, 40), MulDiv(15, 6, 30)
      {"fit far corner", 1 | kTextureFit, 39, 29, 9.6f, 10, 6},
      {"rot90 fit: left column on the top edge", 1 | kTextureFit | (1 << 2), 5, 29, 9.6f, 0, 1},
      {"rot90 fit bottom edge", 1 | kTextureFit | (1 << 2), 5, 0, 9.6f, 10, 1},
      {"rot180 repeat", 1 | (2 << 2), 3, 4, 9.6f, 37 % 11, 26 % 7},
      {"rot270 fit", 1 | kTextureFit | (3 << 2), 10, 15, 9.6f, 5, 5},  // MulDiv(15,10,30), MulDiv(30,6,40)
      {"mirror", 1 | kTextureMirror, 3, 4, 9.6f, 7, 4},
      // From above at an angle: oy = 10, sy = trunc(9.6 - 5.2 + 0.5) = 4, so w = MulDiv(19, 6, 40).
      {"from above", 1 | kTextureFit | kTextureProjection, 20, 15, 5.2f, 5, 3},
      // From below: sy = trunc(5.2 + 0.5) = 5, w = MulDiv(20, 6, 40) = 3.
      {"from below", 1 | kTextureFit | kTextureProjection | (1 << 6), 20, 15, 5.2f, 5, 3},
      // From left: ox = 10, sx = 5: u = MulDiv(25, 10, 50) = 5.
      {"from left", 1 | kTextureFit | kTextureProjection | (2 << 6), 20, 15, 5.2f, 5, 3},
      // From right: sx = 4: u = MulDiv(24, 10, 50) = 4.8 -> 5; with x = 3: MulDiv(7, 10, 50) = 1.
      {"from right", 1 | kTextureFit | kTextureProjection | (3 << 6), 3, 15, 5.2f, 1, 3},
      {"from above repeat", 1 | kTextureProjection, 3, 4, 0.0f, 3, (4 + 10) % 7},
  };
  const PixelBuffer picture = CoordinatePicture(11, 7);
  for (const auto& c : cases) {
    TexelLookup lookup(picture, c.flags, 40, 30, 9.6f);
    int32_t u = -1, w = -1;
    lookup.Position(c.x, c.y, c.h, u, w);
    EXPECT_EQ(u, c.u) << c.name;
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(lookup.Color(c.x, c.y, c.h), ColorWord(7, c.w, c.u)) << c.name;
  }
}

TEST(TexelLookupTest, RepeatsEveryPictureWidth) {
  const PixelBuffer picture = CoordinatePicture(100, 3);
  TexelLookup lookup(picture, 1, 500, 500, 10.0f);
  for (int32_t x = 0; x < 100; x += 7) EXPECT_EQ(lookup.Color(x, 1, 10.0f), lookup.Color(x + 300, 1, 10.0f));
}

// Cells below the bottom or above the top, and the negative remainders they cause, are
// clamped into the picture for every combination of flags.
TEST(TexelLookupTest, NoPositionLeavesThePicture) {
  const PixelBuffer picture = CoordinatePicture(5, 4);
  // A configuration file may hold any float, infinities and NaN included.
  const float heights[] = {-1.0e30f,
                           -400.0f,
                           -3.7f,
                           0.0f,
                           9.6f,
                           12.0f,
                           55.5f,
                           1.0e30f,
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::infinity()};
  const int32_t cells[] = {0, 1, 17, 39};
  for (int32_t flags = 0; flags < 256; ++flags) {
    TexelLookup lookup(picture, flags, 40, 30, 9.6f);
    for (float h : heights) {
      for (int32_t x : cells) {
        for (int32_t y : cells) {
          int32_t u = -1, w = -1;
          lookup.Position(x, y, h, u, w);
          ASSERT_TRUE(u >= 0 && u < 5 && w >= 0 && w < 4) << flags << " " << x << " " << y << " " << h;
        }
      }
    }
  }
}

TEST(TexelLookupTest, TextureModeNeedsTheBitAndAUsablePicture) {
  const PixelBuffer picture = CoordinatePicture(3, 3);
  EXPECT_TRUE(TextureModeOn(1, &picture));
  EXPECT_FALSE(TextureModeOn(2, &picture));
  EXPECT_FALSE(TextureModeOn(3, nullptr));
  PixelBuffer none;
  EXPECT_FALSE(TextureModeOn(3, &none));
  PixelBuffer truncated = picture;
  truncated.bytes.resize(truncated.bytes.size() - 1);
  EXPECT_FALSE(TextureModeOn(1, &truncated));
}

}  // namespace
}  // namespace kelvora
