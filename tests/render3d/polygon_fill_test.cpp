#include "render3d/polygon_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::Mask;
using testing::WhitePicture;

constexpr uint32_t kInk = 0x2040c0u;

std::string Filled(int32_t width, int32_t height, const std::vector<ScreenPoint>& corners) {
  PixelBuffer picture = WhitePicture(width, height);
  FillPolygon(picture, corners.data(), static_cast<int32_t>(corners.size()), kInk);
  return Mask(picture, kInk);
}

// Masks are printed top row first; corners are (column, row from the bottom).
TEST(PolygonFill3D, VertexCountingCases) {
  struct Case {
    const char* name;
    std::vector<ScreenPoint> corners;
    const char* mask;
  };
  const Case cases[] = {
      // Where one edge ends and the next begins (left and right corner) the vertex counts once,
      // so row 2 is one span 0..4 and not the two single pixels 0 and 4.
      {"diamond",
       {{2, 0}, {4, 2}, {2, 4}, {0, 2}},
       "..#..\n"
       ".###.\n"
       "#####\n"
       ".###.\n"
       "..#..\n"},
      // Two edges both begin at the bottom corners and both end at the notch: counted twice,
      // four crossings, spans 1..2 and 2..3 on row 1, the single pixels 0 and 4 on row 0.
      {"arrowhead",
       {{0, 0}, {2, 3}, {4, 0}, {2, 1}},
       "..#..\n"
       ".###.\n"
       ".###.\n"
       "#...#\n"},
      // A horizontal edge ends at x = 1 on row 2 where the vertical edge passes: three crossings
      // (1 end, 1 between, 3 begin), painted 1..1 and 1..3.
      {"three crossings",
       {{1, 0}, {1, 2}, {3, 2}, {1, 4}},
       ".#...\n"
       ".##..\n"
       ".###.\n"
       ".#...\n"
       ".#...\n"},
      // The lowest vertex alone on its row paints one pixel; the crossing on row 1 is
      // round(3 / 2) = 2, halves away from zero.
      {"lowest vertex",
       {{0, 0}, {3, 2}, {0, 2}},
       "####.\n"
       "###..\n"
       "#....\n"},
      // Leaning the other way: 3 + round(-3 / 2) = 1, not 2.
      {"negative slope",
       {{3, 0}, {3, 2}, {0, 2}},
       "####.\n"
       ".###.\n"
       "...#.\n"},
      // Horizontal edges are skipped; the two vertical ones give the rectangle with its ends.
      {"rectangle",
       {{1, 1}, {3, 1}, {3, 2}, {1, 2}},
       ".###.\n"
       ".###.\n"
       ".....\n"},
      {"all on one row", {{0, 1}, {4, 1}, {2, 1}}, ".....\n.....\n.....\n"},
  };
  for (const Case& c : cases) {
    const std::string mask = c.mask;
    const int32_t width = static_cast<int32_t>(mask.find('\n'));
    const int32_t height = static_cast<int32_t>(mask.size()) / (width + 1);
    EXPECT_EQ(Filled(width, height, c.corners), mask) << c.name;
  }
}

TEST(PolygonFill3D, PaintsBlueGreenRedBytes) {
  PixelBuffer picture = WhitePicture(3, 3);
  const ScreenPoint corners[] = {{1, 0}, {2, 1}, {1, 2}};
  FillPolygon(picture, corners, 3, 0x332211u);
  const uint8_t* p = picture.PixelAt(1, 1);
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
}

// Clipping is row by row and span by span: a polygon drawn into a small picture paints
// exactly the pixels it paints, shifted, in the middle of a picture that holds all of it.
TEST(PolygonFill3D, ClippingKeepsThePixelsOfTheUnclippedPolygon) {
  const std::vector<std::vector<ScreenPoint>> polygons = {
      {{-7, -3}, {25, 4}, {12, 30}, {-15, 12}},
      {{5, -19}, {38, 10}, {5, 39}},
      {{-19, 20}, {10, -19}, {39, 39}},
      {{-19, -19}, {39, -19}, {39, 39}, {-19, 39}},
  };
  for (const auto& polygon : polygons) {
    PixelBuffer small = WhitePicture(20, 20);
    FillPolygon(small, polygon.data(), static_cast<int32_t>(polygon.size()), kInk);
    PixelBuffer large = WhitePicture(60, 60);
    std::vector<ScreenPoint> shifted = polygon;
    for (ScreenPoint& p : shifted) p = {p.x + 20, p.r + 20};
    FillPolygon(large, shifted.data(), static_cast<int32_t>(shifted.size()), kInk);
    for (int32_t r = 0; r < 20; ++r) {
      for (int32_t x = 0; x < 20; ++x) {
        ASSERT_EQ(testing::PixelColor(small, x, r), testing::PixelColor(large, x + 20, r + 20))
            << polygon[0].x << " at " << x << "," << r;
      }
    }
  }
}

TEST(PolygonFill3D, FarOutsideCornersPaintOnlyWhatTheyCover) {
  PixelBuffer picture = WhitePicture(16, 8);
  // Entirely outside: nothing.
  const ScreenPoint outside[] = {{-kScreenLimit, 10}, {-3, 10}, {-3, kScreenLimit}};
  FillPolygon(picture, outside, 3, kInk);
  EXPECT_EQ(testing::InkedPixels(picture), 0);
  // Corners at the screen limit around the picture: every pixel, without overflowing.
  const ScreenPoint around[] = {{-kScreenLimit, -kScreenLimit},
                                {kScreenLimit, -kScreenLimit},
                                {kScreenLimit, kScreenLimit},
                                {-kScreenLimit, kScreenLimit}};
  FillPolygon(picture, around, 4, kInk);
  EXPECT_EQ(testing::InkedPixels(picture), 16 * 8);
}

}  // namespace
}  // namespace kelvora
