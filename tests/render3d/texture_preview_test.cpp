#include "render3d/texture_preview.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvora {
namespace {

// Pictures given and compared top-down, one grey value per pixel (blue, green and red equal
// unless said otherwise).
PixelBuffer Grey(const std::vector<std::vector<int>>& rows) {
  PixelBuffer p;
  p.height = static_cast<int32_t>(rows.size());
  p.width = static_cast<int32_t>(rows.front().size());
  p.stride = StrideForWidth(p.width);
  p.bytes.assign(static_cast<size_t>(p.stride) * p.height, 0);
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) {
      uint8_t* px = p.PixelAt(x, p.height - 1 - y);
      px[0] = px[1] = px[2] = static_cast<uint8_t>(rows[y][x]);
    }
  }
  return p;
}

std::vector<std::vector<int>> Rows(const PixelBuffer& p, int channel = 0) {
  std::vector<std::vector<int>> rows(p.height, std::vector<int>(p.width));
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) rows[y][x] = p.PixelAt(x, p.height - 1 - y)[channel];
  }
  return rows;
}

using Picture = std::vector<std::vector<int>>;

TEST(TexturePreview, ResamplingAveragesOneToFourPixels) {
  const struct {
    const char* what;
    Picture source;
    int32_t side;
    Picture expected;
  } cases[] = {
      {"two columns per pixel, truncated means", {{10, 21, 30, 40}, {50, 60, 70, 81}}, 2, {{15, 35}, {55, 75}}},
      {"two by two", {{0, 4, 8, 12}, {0, 4, 8, 12}, {100, 100, 0, 0}, {100, 101, 0, 1}}, 2, {{2, 10}, {100, 0}}},
      // Three columns would fall on a pixel: only the first two count.
      {"at most two", {{10, 20, 90, 30, 40, 90}}, 2, {{15, 35}, {15, 35}}},
      // Smaller than the square: samples past the last pixel take the last one.
      {"one pixel", {{77}}, 3, {{77, 77, 77}, {77, 77, 77}, {77, 77, 77}}},
      {"two pixels", {{10, 200}}, 3, {{10, 200, 200}, {10, 200, 200}, {10, 200, 200}}},
  };
  for (const auto& c : cases) {
    PixelBuffer square = WhiteSquare(c.side);
    ResampleTexturePreview(Grey(c.source), square);
    EXPECT_EQ(Rows(square), c.expected) << c.what;
  }
}

TEST(TexturePreview, ChannelsAreAveragedApart) {
  PixelBuffer source = Grey({{0, 0}});
  uint8_t* left = source.PixelAt(0, 0);
  uint8_t* right = source.PixelAt(1, 0);
  left[0] = 10, left[1] = 100, left[2] = 255;
  right[0] = 11, right[1] = 0, right[2] = 254;
  PixelBuffer square = WhiteSquare(1);
  ResampleTexturePreview(source, square);
  EXPECT_EQ(square.PixelAt(0, 0)[0], 10);
  EXPECT_EQ(square.PixelAt(0, 0)[1], 50);
  EXPECT_EQ(square.PixelAt(0, 0)[2], 254);
}

TEST(TexturePreview, NoPictureLeavesTheSquareWhite) {
  PixelBuffer square = WhiteSquare(3);
  ResampleTexturePreview(PixelBuffer{}, square);
  EXPECT_EQ(Rows(square), (Picture{{255, 255, 255}, {255, 255, 255}, {255, 255, 255}}));
}

TEST(TexturePreview, OrientationTurnsAndMirrors) {
  // a b / c d
  const PixelBuffer square = Grey({{1, 2}, {3, 4}});
  const struct {
    int32_t rotation;
    bool mirror;
    Picture expected;
  } cases[] = {
      {0, false, {{1, 2}, {3, 4}}}, {1, false, {{3, 1}, {4, 2}}},  // 90 degrees clockwise
      {2, false, {{4, 3}, {2, 1}}}, {3, false, {{2, 4}, {1, 3}}},  // 90 degrees counterclockwise
      {0, true, {{2, 1}, {4, 3}}},  {1, true, {{4, 2}, {3, 1}}},   // mirrored, then turned
  };
  for (const auto& c : cases) {
    PixelBuffer oriented = WhiteSquare(2);
    OrientTexturePreview(square, c.rotation, c.mirror, oriented);
    EXPECT_EQ(Rows(oriented), c.expected) << c.rotation << " " << c.mirror;
  }
}

}  // namespace
}  // namespace kelvora
