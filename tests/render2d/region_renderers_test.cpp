#include "render2d/region_renderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "render2d/image_buffer.h"
#include "render2d/shaded_image.h"
#include "render2d/shading_ramp.h"
#include "render2d/view_geometry.h"
#include "render_test_support.h"

namespace kelvora {
namespace {

using testing::DefaultSettings;
using testing::UncutWorkpiece;

PixelBuffer GradientPicture(int32_t width, int32_t height) {
  PixelBuffer p;
  CreateImageBuffer(p, {width, height});
  for (int32_t w = 0; w < height; ++w) {
    for (int32_t u = 0; u < width; ++u) {
      uint8_t* px = p.PixelAt(u, w);
      px[0] = static_cast<uint8_t>(17 * u);
      px[1] = static_cast<uint8_t>(40 + 9 * w);
      px[2] = static_cast<uint8_t>(3 * u + w);
    }
  }
  return p;
}

// A ball-shaped footprint laid out like the view's raster: w = 2R cells, raster cell (i, j)
// over grid cell (cx - R + j, cy - R + i), so a stamp reaches cx - R .. cx + R - 1.
struct Footprint {
  int32_t R = 1;
  std::vector<float> raster;
};

// Every raster cell cut with a flat bottom: the footprint reaches all four corners of its
// raster, the worst case for the widened region.
Footprint SquareFootprint(int32_t R) {
  Footprint f;
  f.R = R;
  f.raster.assign(static_cast<size_t>(4 * R * R), 0.0f);
  return f;
}

Footprint BallFootprint(int32_t R) {
  Footprint f;
  f.R = R;
  const int32_t w = 2 * R;
  const float r = static_cast<float>(R);
  f.raster.assign(static_cast<size_t>(w) * w, 32767.0f);
  for (int32_t i = 0; i < w; ++i) {
    for (int32_t j = 0; j < w; ++j) {
      const float x = static_cast<float>(j - R) + 0.5f, y = static_cast<float>(i - R) + 0.5f;
      const float d2 = x * x + y * y;
      if (d2 <= r * r) f.raster[static_cast<size_t>(i * w + j)] = r - std::sqrt(r * r - d2);
    }
  }
  return f;
}

void Stamp(Workpiece& wp, const Footprint& f, int32_t cx, int32_t cy, float depth) {
  const int32_t w = 2 * f.R;
  for (int32_t i = 0; i < w; ++i) {
    for (int32_t j = 0; j < w; ++j) {
      const int32_t gx = cx - f.R + j, gy = cy - f.R + i;
      if (gx < 0 || gy < 0 || gx >= wp.matX || gy >= wp.matY) continue;
      const float u = depth + f.raster[static_cast<size_t>(i * w + j)];
      if (u < wp.At(gx, gy)) wp.At(gx, gy) = u;
    }
  }
}

struct Move {
  int32_t ax, ay, bx, by;
  float depth;  // tip height in dots; negative cuts through the bottom
};

// Lowers the heights along the move and returns its region as the cutting run computes it:
// the cells of the end points widened by R + 1 on every side.
IntRect CutMove(Workpiece& wp, const Footprint& f, const Move& m) {
  const int32_t dx = m.bx - m.ax, dy = m.by - m.ay;
  const int32_t n = std::max(std::abs(dx), std::abs(dy));
  for (int32_t s = 0; s <= n; ++s) {
    const double t = n == 0 ? 0.0 : static_cast<double>(s) / n;
    Stamp(wp, f, m.ax + static_cast<int32_t>(std::lround(dx * t)), m.ay + static_cast<int32_t>(std::lround(dy * t)),
          m.depth);
  }
  const int32_t mr = f.R + 1;
  return {std::min(m.ax, m.bx) - mr, std::min(m.ay, m.by) - mr, std::max(m.ax, m.bx) + mr, std::max(m.ay, m.by) + mr};
}

// Short moves in the middle, along and across the edges, in the corners, deep, shallow and
// through the bottom; the same sequence on every run.
std::vector<Move> MoveSequence(int32_t matX, int32_t matY, int32_t R, float top, int32_t count) {
  std::vector<Move> moves;
  uint32_t seed = 2463534242u ^ static_cast<uint32_t>(matX * 131 + matY * 7 + R);
  auto next = [&seed](int32_t range) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<int32_t>(seed % static_cast<uint32_t>(range));
  };
  const float depths[] = {top - 0.25f, top * 0.6f, 2.3f, -1.5f, top - 1.0f, 0.0f};
  // Corners first, then random short segments that may start or end outside the grid.
  moves.push_back({0, 0, 3, 2, depths[1]});
  moves.push_back({matX - 1, matY - 1, matX - 4, matY - 2, depths[3]});
  moves.push_back({matX - 1, 0, matX - 3, 3, depths[2]});
  moves.push_back({0, matY - 1, 2, matY - 4, depths[0]});
  while (static_cast<int32_t>(moves.size()) < count) {
    Move m;
    m.ax = next(matX + 2 * R + 4) - R - 2;
    m.ay = next(matY + 2 * R + 4) - R - 2;
    m.bx = m.ax + next(13) - 6;
    m.by = m.ay + next(13) - 6;
    m.depth = depths[next(6)];
    moves.push_back(m);
  }
  return moves;
}

// Where two pictures differ: the count and the first few pixels.
std::string Differences(const PixelBuffer& a, const PixelBuffer& b) {
  std::ostringstream out;
  int32_t count = 0;
  for (int32_t row = 0; row < a.height; ++row) {
    for (int32_t c = 0; c < a.width; ++c) {
      if (std::equal(a.PixelAt(c, row), a.PixelAt(c, row) + 3, b.PixelAt(c, row))) continue;
      if (count++ < 4) out << " (" << c << "," << row << ")";
    }
  }
  return std::to_string(count) + " pixels differ:" + out.str();
}

struct Mode {
  const char* name;
  bool colorSurface;
  int32_t textureFlags;
};

// After every move the region renderer of the orientation repaints the move region, and the
// whole picture must then equal a fresh full redraw of the same heights, byte for byte.
TEST(RegionRenderersTest, RegionUpdatesEqualTheFullRedraw) {
  struct Grid {
    int32_t matX, matY, matZ;
  };
  const Grid grids[] = {{40, 24, 50}, {23, 31, 37}, {10, 48, 26}};
  const Footprint footprints[] = {BallFootprint(1), BallFootprint(2), BallFootprint(3), BallFootprint(5),
                                  SquareFootprint(2)};
  const PixelBuffer texture = GradientPicture(13, 11);
  const Mode modes[] = {{"plain", false, 0},
                        {"color surface", true, 0},
                        {"texture", false, 1 | kTextureFit | kTextureProjection},
                        {"texture repeat", true, 1 | (3 << 2) | kTextureMirror}};
  for (const Grid& g : grids) {
    for (const Footprint& footprint : footprints) {
      const int32_t R = footprint.R;
      for (int32_t orientation : {0, 1, 2, 3, 4, 7}) {
        for (const Mode& mode : modes) {
          Workpiece wp = UncutWorkpiece(g.matX, g.matY, g.matZ);
          RenderInputs inputs;
          inputs.workpiece = &wp;
          inputs.shading = DefaultSettings();
          inputs.orientation = orientation;
          inputs.colorSurface = mode.colorSurface;
          inputs.surfaceColor = ColorWord(10, 20, 30);
          inputs.textureFlags = mode.textureFlags;
          inputs.textureBitmap = &texture;
          const ImageSize size = ImageSizeForOrientation(orientation, wp);
          PixelBuffer live, fresh;
          ASSERT_TRUE(CreateImageBuffer(live, size));
          ASSERT_TRUE(CreateImageBuffer(fresh, size));
          ASSERT_TRUE(RedrawShadedImage(inputs, live));
          ShadingRamp ramp;
          BuildShadingRamp(inputs.shading.objR, inputs.shading.objG, inputs.shading.objB,
                           inputs.shading.shadingThreshold, ramp);
          std::vector<int32_t> scratch(static_cast<size_t>(g.matX + g.matY), -7);
          const std::vector<Move> moves = MoveSequence(g.matX, g.matY, R, wp.TopHeight(), 24);
          for (size_t i = 0; i < moves.size(); ++i) {
            const IntRect rect = CutMove(wp, footprint, moves[i]);
            RenderCellRegion(inputs, live, rect, ramp, scratch.data());
            ASSERT_TRUE(RedrawShadedImage(inputs, fresh));
            ASSERT_TRUE(live.bytes == fresh.bytes)
                << g.matX << "x" << g.matY << " R " << R << " orientation " << orientation << " " << mode.name
                << " move " << i << ": " << Differences(live, fresh);
          }
        }
      }
    }
  }
}

// Grids too small for an inner cell, and the smallest ones that have one, in every orientation.
TEST(RegionRenderersTest, TinyGridsStayInsideTheirArrays) {
  ShadingRamp ramp;
  BuildShadingRamp(0, 128, 255, 750, ramp);
  for (int32_t matX = 1; matX <= 5; ++matX) {
    for (int32_t matY = 1; matY <= 5; ++matY) {
      for (int32_t orientation = 0; orientation < 8; ++orientation) {
        Workpiece wp = UncutWorkpiece(matX, matY, 12);
        RenderInputs inputs;
        inputs.workpiece = &wp;
        inputs.shading = DefaultSettings();
        inputs.orientation = orientation;
        PixelBuffer live, fresh;
        ASSERT_TRUE(CreateImageBuffer(live, ImageSizeForOrientation(orientation, wp)));
        ASSERT_TRUE(CreateImageBuffer(fresh, ImageSizeForOrientation(orientation, wp)));
        ASSERT_TRUE(RedrawShadedImage(inputs, live));
        std::fill(wp.heights.begin(), wp.heights.end(), -2.0f);
        wp.heights.front() = 1.0f;
        std::vector<int32_t> scratch(static_cast<size_t>(matX + matY));
        RenderCellRegion(inputs, live, {-5, -5, 10, 10}, ramp, scratch.data());
        ASSERT_TRUE(RedrawShadedImage(inputs, fresh));
        EXPECT_TRUE(live.bytes == fresh.bytes) << matX << "x" << matY << " orientation " << orientation;
      }
    }
  }
}

TEST(RegionRenderersTest, PlanRegionWritesOnlyItsCells) {
  Workpiece wp = UncutWorkpiece(20, 16, 40);
  RenderInputs inputs;
  inputs.workpiece = &wp;
  inputs.shading = DefaultSettings();
  PixelBuffer buffer;
  ASSERT_TRUE(CreateImageBuffer(buffer, ImageSizeForOrientation(7, wp)));
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), 9);
  wp.At(5, 5) = 3.0f;
  ShadingRamp ramp;
  BuildShadingRamp(0, 128, 255, 750, ramp);
  // Starts at 0 (treated as 1) and ends beyond the grid (stops at matX - 1).
  RenderCellRegion(inputs, buffer, {0, 3, 40, 8}, ramp, nullptr);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = x >= 1 && x < 19 && y >= 3 && y < 8;
      const uint8_t* p = buffer.PixelAt(x, y);
      if (!inside) {
        ASSERT_EQ(p[0], 9) << x << " " << y;
      } else if (x == 5 && y == 5) {
        EXPECT_EQ(ColorWord(p[2], p[1], p[0]),
                  ramp[static_cast<size_t>(ShadingLevel(3.0f, 10.0f, 10.0f, inputs.shading))]);
      } else if (!(y == 4 && (x == 4 || x == 6))) {
        ASSERT_EQ(ColorWord(p[2], p[1], p[0]), FlatColor(inputs.shading)) << x << " " << y;
      }
    }
  }
}

TEST(RegionRenderersTest, RequestsWithoutBufferOrCellsPaintNothing) {
  Workpiece wp = UncutWorkpiece(12, 12, 40);
  RenderInputs inputs;
  inputs.workpiece = &wp;
  inputs.orientation = 0;
  ShadingRamp ramp;
  BuildShadingRamp(0, 128, 255, 750, ramp);
  std::vector<int32_t> scratch(24, 0);
  PixelBuffer none;
  RenderCellRegion(inputs, none, {2, 2, 6, 6}, ramp, scratch.data());
  EXPECT_TRUE(none.Empty());

  PixelBuffer buffer;
  ASSERT_TRUE(CreateImageBuffer(buffer, ImageSizeForOrientation(0, wp)));
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), 9);
  const std::vector<uint8_t> before = buffer.bytes;
  for (const IntRect& rect : {IntRect{-9, 2, 1, 6}, IntRect{2, 11, 6, 20}, IntRect{6, 2, 6, 9}}) {
    RenderCellRegion(inputs, buffer, rect, ramp, scratch.data());
    EXPECT_TRUE(buffer.bytes == before);
  }
  RenderCellRegion(inputs, buffer, {2, 2, 6, 6}, ramp, nullptr);  // no scratch array
  EXPECT_TRUE(buffer.bytes == before);
}

}  // namespace
}  // namespace kelvora
