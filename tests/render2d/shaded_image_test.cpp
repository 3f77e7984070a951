#include "render2d/shaded_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render2d/image_buffer.h"
#include "render2d/view_geometry.h"
#include "render_test_support.h"

namespace kelvora {
namespace {

using testing::DefaultSettings;
using testing::UncutWorkpiece;

// A picture whose texel at (u, w) has red 3 * u + w, green 40 + w, blue 200 - u.
PixelBuffer GradientPicture(int32_t width, int32_t height) {
  PixelBuffer p;
  CreateImageBuffer(p, {width, height});
  for (int32_t w = 0; w < height; ++w) {
    for (int32_t u = 0; u < width; ++u) {
      uint8_t* px = p.PixelAt(u, w);
      px[0] = static_cast<uint8_t>(200 - u);
      px[1] = static_cast<uint8_t>(40 + w);
      px[2] = static_cast<uint8_t>(3 * u + w);
    }
  }
  return p;
}

uint32_t PixelWord(const PixelBuffer& b, int32_t column, int32_t row) {
  const uint8_t* p = b.PixelAt(column, row);
  return ColorWord(p[2], p[1], p[0]);
}

struct Picture {
  Workpiece workpiece;
  RenderInputs inputs;
  PixelBuffer buffer;
  explicit Picture(Workpiece wp, int32_t orientation = 7) : workpiece(std::move(wp)) {
    inputs.workpiece = &workpiece;
    inputs.shading = DefaultSettings();
    SetOrientation(orientation);
  }
  void SetOrientation(int32_t orientation) {
    inputs.orientation = orientation;
    CreateImageBuffer(buffer, ImageSizeForOrientation(orientation, workpiece));
  }
  bool Redraw(int32_t threads = 1) { return RedrawShadedImage(inputs, buffer, threads); }
};

const uint32_t kFlat = ColorWord(78, 167, 255);
const uint32_t kWhite = 0xffffffu;

TEST(ShadedImageTest, UntouchedPlanViewIsTheFlatColourInsideAWhiteRing) {
  Picture pic(UncutWorkpiece(10, 8, 40));
  ASSERT_TRUE(pic.Redraw());
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const bool ring = x == 0 || y == 0 || x == 9 || y == 7;
      ASSERT_EQ(PixelWord(pic.buffer, x, y), ring ? kWhite : kFlat) << x << " " << y;
    }
  }
}

TEST(ShadedImageTest, PlanViewCellRules) {
  Picture pic(UncutWorkpiece(12, 12, 40));  // top height 10
  Workpiece& wp = pic.workpiece;
  wp.At(3, 3) = -0.5f;  // below the bottom
  wp.At(6, 6) = 8.0f;   // a pit: sloped neighbours
  pic.inputs.colorSurface = true;
  pic.inputs.surfaceColor = ColorWord(1, 2, 3);
  ASSERT_TRUE(pic.Redraw());
  EXPECT_EQ(PixelWord(pic.buffer, 3, 3), kCutThroughRed);
  const ShadingSettings s = DefaultSettings();
  const uint32_t pit = ShadedColor(WorkpieceColor(s), ShadingLevel(8.0f, 10.0f, 10.0f, s), s.shadingThreshold);
  EXPECT_EQ(PixelWord(pic.buffer, 6, 6), pit);  // below the top: shaded although Color Surface is on
  // The cells of the row below see the pit as an upper neighbour; at the top height they keep
  // the surface colour in the plan view although they are sloped.
  EXPECT_EQ(PixelWord(pic.buffer, 5, 5), ColorWord(1, 2, 3));
  EXPECT_EQ(PixelWord(pic.buffer, 8, 8), ColorWord(1, 2, 3));
  pic.inputs.colorSurface = false;
  ASSERT_TRUE(pic.Redraw());
  // Pit at the upper-right neighbour and at the upper-left one.
  EXPECT_EQ(PixelWord(pic.buffer, 5, 5),
            ShadedColor(WorkpieceColor(s), ShadingLevel(10.0f, 10.0f, 8.0f, s), s.shadingThreshold));
  EXPECT_EQ(PixelWord(pic.buffer, 7, 5),
            ShadedColor(WorkpieceColor(s), ShadingLevel(10.0f, 8.0f, 10.0f, s), s.shadingThreshold));
  EXPECT_EQ(PixelWord(pic.buffer, 8, 8), kFlat);
}

// Grid 6 x 6 with top height 3: a 12 x 9 picture. Image column 5 holds loop positions (4, 1),
// (3, 2), (2, 3) and (1, 4): the first is on the front edge y = 1 (rows 2..5 in side colour A,
// the base row (1 - 4) / 2 + 3 truncating towards zero), (3, 2) shows only its top row 6,
// (2, 3) is hidden behind it (same base row) and (1, 4) adds row 7.
TEST(ShadedImageTest, ReliefColumnsOfOrientationZero) {
  Picture pic(UncutWorkpiece(6, 6, 12), 0);
  ASSERT_EQ(pic.buffer.width, 12);
  ASSERT_EQ(pic.buffer.height, 9);
  ASSERT_TRUE(pic.Redraw());
  const uint32_t column5[9] = {kWhite,      kWhite, kSideColorA, kSideColorA, kSideColorA,
                               kSideColorA, kFlat,  kFlat,       kWhite};
  const uint32_t column6[9] = {kWhite,      kWhite, kSideColorB, kSideColorB, kSideColorB,
                               kSideColorB, kFlat,  kFlat,       kWhite};
  for (int32_t row = 0; row < 9; ++row) {
    EXPECT_EQ(PixelWord(pic.buffer, 5, row), column5[row]) << row;
    EXPECT_EQ(PixelWord(pic.buffer, 6, row), column6[row]) << row;
  }
  pic.inputs.colorSurface = true;
  ASSERT_TRUE(pic.Redraw());
  EXPECT_EQ(PixelWord(pic.buffer, 5, 6), pic.inputs.surfaceColor);
  EXPECT_EQ(PixelWord(pic.buffer, 5, 5), kSideColorA);
}

// In the relief views a sloped cell at the top of the block is shaded even with Color Surface.
TEST(ShadedImageTest, ReliefShadesSlopedTopCellsDespiteColorSurface) {
  Picture pic(UncutWorkpiece(8, 8, 40), 0);
  pic.workpiece.At(5, 4) = 2.0f;  // right upper neighbour of centre (4, 3)
  pic.inputs.colorSurface = true;
  ASSERT_TRUE(pic.Redraw());
  // Loop (4, 3): column 7, base (3 - 4) / 2 + 4 = 4, drawn cell (3, 4) uncut: top row 14.
  const ShadingSettings s = DefaultSettings();
  EXPECT_EQ(PixelWord(pic.buffer, 7, 14),
            ShadedColor(WorkpieceColor(s), ShadingLevel(10.0f, 10.0f, 2.0f, s), s.shadingThreshold));
}

TEST(ShadedImageTest, TextureModeShadesTheTexelAndNeedsAPicture) {
  Picture pic(UncutWorkpiece(10, 10, 40));
  const PixelBuffer texture = GradientPicture(16, 16);
  pic.inputs.textureFlags = 1;  // repeat, no rotation
  ASSERT_TRUE(pic.Redraw());
  EXPECT_EQ(PixelWord(pic.buffer, 4, 5), kFlat);  // no picture: plain mode
  pic.inputs.textureBitmap = &texture;
  ASSERT_TRUE(pic.Redraw());
  const ShadingSettings s = DefaultSettings();
  EXPECT_EQ(PixelWord(pic.buffer, 4, 5), ShadedColor(ColorWord(3 * 4 + 5, 45, 196), 826, s.shadingThreshold));
}

// Without heights, or with a buffer of another orientation's size, the redraw leaves a white
// picture rather than the old one.
TEST(ShadedImageTest, NothingIsPaintedWithoutAMatchingBuffer) {
  Picture pic(UncutWorkpiece(10, 10, 40));
  PixelBuffer none;
  EXPECT_FALSE(RedrawShadedImage(pic.inputs, none));
  EXPECT_TRUE(none.Empty());
  const auto allWhite = [&] {
    return std::all_of(pic.buffer.bytes.begin(), pic.buffer.bytes.end(), [](uint8_t b) { return b == 255; });
  };
  pic.inputs.orientation = 0;  // the buffer still has the plan view's size
  std::fill(pic.buffer.bytes.begin(), pic.buffer.bytes.end(), 7);
  EXPECT_FALSE(pic.Redraw());
  EXPECT_TRUE(allWhite());
  pic.inputs.orientation = 7;
  ASSERT_TRUE(pic.Redraw());
  ASSERT_FALSE(allWhite());
  pic.workpiece.heights.clear();
  EXPECT_FALSE(pic.Redraw());
  EXPECT_TRUE(allWhite());
}

// Grids smaller than the painted interior, including the one-cell and two-cell cases in
// which the stencil of orientation 3 reaches the last cell of a row.
TEST(ShadedImageTest, TinyGridsPaintInsideTheirArrays) {
  for (int32_t matX = 1; matX <= 4; ++matX) {
    for (int32_t matY = 1; matY <= 4; ++matY) {
      for (int32_t orientation = 0; orientation < 8; orientation += 1) {
        Picture pic(UncutWorkpiece(matX, matY, 8), orientation);
        pic.workpiece.heights.shrink_to_fit();
        if (!pic.workpiece.heights.empty()) pic.workpiece.heights.back() = -1.0f;
        EXPECT_TRUE(pic.Redraw(3)) << matX << "x" << matY << " " << orientation;
      }
    }
  }
}

// A cut pattern with pockets, slopes, through-cuts and cells above the top.
Workpiece PatternedWorkpiece(int32_t matX, int32_t matY) {
  Workpiece wp = UncutWorkpiece(matX, matY, 57);  // top height 14.25, H 14
  uint32_t seed = 12345;
  for (int32_t y = 0; y < matY; ++y) {
    for (int32_t x = 0; x < matX; ++x) {
      seed = seed * 1664525u + 1013904223u;
      float& h = wp.At(x, y);
      if ((x / 5 + y / 3) % 3 == 0) h = static_cast<float>((seed >> 8) % 40) * 0.5f - 3.0f;
      if (x > matX / 2 && y < matY / 3) h = 14.25f - static_cast<float>(x - matX / 2) * 0.7f;
    }
  }
  return wp;
}

TEST(ShadedImageTest, ThreadsPaintTheSameBytes) {
  const PixelBuffer texture = GradientPicture(13, 9);
  const int32_t grids[][2] = {{37, 23}, {24, 51}, {5, 3}};
  struct Mode {
    bool colorSurface;
    int32_t textureFlags;
  };
  const Mode modes[] = {{false, 0}, {true, 0}, {false, 1 | kTextureFit | kTextureProjection}, {true, 1 | (1 << 2)}};
  for (const auto& g : grids) {
    Picture pic(PatternedWorkpiece(g[0], g[1]));
    pic.inputs.textureBitmap = &texture;
    for (int32_t orientation = 0; orientation < 8; ++orientation) {
      pic.SetOrientation(orientation);
      for (const auto& mode : modes) {
        pic.inputs.colorSurface = mode.colorSurface;
        pic.inputs.textureFlags = mode.textureFlags;
        ASSERT_TRUE(pic.Redraw(1));
        const std::vector<uint8_t> single = pic.buffer.bytes;
        for (int32_t threads : {2, 3, 8}) {
          ASSERT_TRUE(pic.Redraw(threads));
          ASSERT_TRUE(pic.buffer.bytes == single)
              << g[0] << "x" << g[1] << " orientation " << orientation << " threads " << threads;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvora
