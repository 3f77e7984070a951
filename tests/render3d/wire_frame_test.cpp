#include "render3d/wire_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "render3d/line_raster.h"
#include "render3d_test_support.h"

namespace kelvora {
namespace {

using testing::FlatWorkpiece;
using testing::Mask;
using testing::PixelColor;
using testing::WhitePicture;

class RecordingSink : public PolylineSink {
 public:
  void Polyline(const PicturePoint* points, int32_t count) override { lines.emplace_back(points, points + count); }
  std::vector<std::vector<PicturePoint>> lines;
};

std::vector<std::vector<PicturePoint>> Trace(const Scene3D& scene, const Camera& camera, WireFrameKind kind) {
  WireFramePoints buffer;
  buffer.Allocate(kind, scene.workpiece->matX, scene.workpiece->matY);
  RecordingSink sink;
  EXPECT_TRUE(TraceWireFrame(scene, camera, kind, 64, 64, buffer, sink));
  return sink.lines;
}

Camera StraightDown() {
  Camera camera;
  camera.elevation = 0;
  camera.azimuth = 0;
  return camera;
}

// A 20 x 20 block at height 0 seen straight down at zoom 1: projection changes nothing, so
// cell (i, j) lands on column 32 + i - 9 and top-down row 64 - (32 + j - 10).
PicturePoint Cell(int32_t i, int32_t j) { return {23 + i, 42 - j}; }

TEST(WireFrame3D, LinesEveryEighthRowAndColumnThenTheOutline) {
  const Workpiece wp = FlatWorkpiece(20, 20, 0.0f);
  const Scene3D scene = DefaultScene(wp);
  const auto full = Trace(scene, StraightDown(), WireFrameKind::kFull);
  const auto fast = Trace(scene, StraightDown(), WireFrameKind::kFast);
  ASSERT_EQ(full.size(), 12u);
  ASSERT_EQ(fast.size(), 12u);
  // Row lines at rows 1, 9, 17 and the last row 19; column lines at 0, 8, 16 and 18.
  const int32_t lines[] = {1, 9, 17, 19};
  const int32_t columns[] = {0, 8, 16, 18};
  for (int32_t n = 0; n < 4; ++n) {
    ASSERT_EQ(full[n].size(), 19u);
    for (int32_t i = 0; i < 19; ++i) EXPECT_EQ(full[n][i], Cell(i, lines[n]));
    ASSERT_EQ(fast[n].size(), 4u);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(fast[n][k], Cell(columns[k], lines[n]));
    ASSERT_EQ(full[4 + n].size(), 19u);
    for (int32_t j = 0; j < 19; ++j) EXPECT_EQ(full[4 + n][j], Cell(columns[n], j + 1));
    ASSERT_EQ(fast[4 + n].size(), 4u);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(fast[4 + n][k], Cell(columns[n], lines[k]));
  }
  // Outline: front and back edges down to the floor and across, then the two floor sides.
  for (const auto* trace : {&full, &fast}) {
    EXPECT_EQ((*trace)[8], (std::vector<PicturePoint>{Cell(0, 1), Cell(0, 1), Cell(18, 1), Cell(18, 1)}));
    EXPECT_EQ((*trace)[9], (std::vector<PicturePoint>{Cell(0, 19), Cell(0, 19), Cell(18, 19), Cell(18, 19)}));
    EXPECT_EQ((*trace)[10], (std::vector<PicturePoint>{Cell(0, 1), Cell(0, 19)}));
    EXPECT_EQ((*trace)[11], (std::vector<PicturePoint>{Cell(18, 1), Cell(18, 19)}));
  }
}

TEST(WireFrame3D, DefaultGridHasSixtyFourLinesEachWay) {
  const Workpiece wp = FlatWorkpiece(500, 500, 30.0f);
  Camera camera;
  camera.viewZoom = 0.05f;
  const auto full = Trace(DefaultScene(wp), camera, WireFrameKind::kFull);
  const auto fast = Trace(DefaultScene(wp), camera, WireFrameKind::kFast);
  ASSERT_EQ(full.size(), 64u + 64u + 4u);
  ASSERT_EQ(fast.size(), 64u + 64u + 4u);
  EXPECT_EQ(full[0].size(), 499u);
  EXPECT_EQ(full[64].size(), 499u);
  EXPECT_EQ(fast[0].size(), 64u);
  EXPECT_EQ(fast[64].size(), 64u);
}

TEST(WireFrame3D, PointsBeyondTheDrawingRangeAreLeftOut) {
  const Workpiece wp = FlatWorkpiece(20, 20, 0.0f);
  Camera camera = StraightDown();
  camera.viewZoom = 1000.0f;
  camera.panX = 8000;
  // Column 18 lands on 32 + 9000 + 8000 = 17032 > 16382; column 17 on 16032 stays.
  const auto full = Trace(DefaultScene(wp), camera, WireFrameKind::kFull);
  ASSERT_EQ(full.size(), 12u);
  for (int32_t n = 0; n < 4; ++n) {
    ASSERT_EQ(full[n].size(), 18u) << n;
    EXPECT_EQ(full[n].back().x, 16032);
  }
  EXPECT_EQ(full[4].size(), 19u);
  EXPECT_TRUE(full[7].empty());  // column 18
  EXPECT_EQ(full[8].size(), 2u);
}

TEST(WireFrame3D, PictureIsWhiteWithFrameAndBlackLines) {
  const Workpiece wp = FlatWorkpiece(20, 20, 0.0f);
  PixelBuffer picture = WhitePicture(64, 64);
  WireFramePoints buffer;
  ASSERT_TRUE(DrawWireFrame(DefaultScene(wp), StraightDown(), WireFrameKind::kFast, picture, buffer));
  const auto black = [&](PicturePoint p) { return PixelColor(picture, p.x, 63 - p.y) == testing::kBlack; };
  EXPECT_TRUE(black({0, 0}));
  EXPECT_TRUE(black({63, 63}));
  EXPECT_TRUE(black({0, 40}));
  EXPECT_TRUE(black(Cell(0, 1)));
  EXPECT_TRUE(black(Cell(5, 1)));
  EXPECT_TRUE(black(Cell(17, 19)));
  EXPECT_TRUE(black(Cell(8, 12)));
  EXPECT_FALSE(black(Cell(5, 5)));
  EXPECT_FALSE(black({20, 20}));
  // With an empty region only the frame is drawn.
  Scene3D empty = DefaultScene(wp);
  empty.region = {5, 5, 5, 5};
  ASSERT_TRUE(DrawWireFrame(empty, StraightDown(), WireFrameKind::kFull, picture, buffer));
  EXPECT_EQ(testing::InkedPixels(picture), 2 * 64 + 2 * 62);
}

TEST(LineRaster3D, SegmentsStopBeforeTheirLastPoint) {
  PixelBuffer picture = WhitePicture(6, 4);
  const PicturePoint corner[] = {{0, 0}, {3, 0}, {3, 2}};
  DrawPolyline(picture, corner, 3);
  // Steps 1 and 3 move -0.5 and -1.5 rows, rounded away from zero to -1 and -2.
  const PicturePoint diagonal[] = {{0, 3}, {4, 1}};
  DrawPolyline(picture, diagonal, 2);
  EXPECT_EQ(Mask(picture, testing::kBlack),
            "####..\n"
            "...#..\n"
            ".##...\n"
            "#.....\n");
}

TEST(LineRaster3D, ClippedLinesKeepTheirPixels) {
  const std::vector<std::pair<PicturePoint, PicturePoint>> segments = {
      {{-16000, 3}, {16000, 17}}, {{5, -300}, {9, 300}}, {{-19, -19}, {39, 39}},
      {{30, 2}, {-10, 25}},       {{-5, -5}, {-1, 30}},  {{12, 39}, {12, -19}},
  };
  for (const auto& [a, b] : segments) {
    PixelBuffer small = WhitePicture(20, 20);
    const PicturePoint line[] = {a, b};
    DrawPolyline(small, line, 2);
    // The same segment in steps that a 32060-wide picture would hold, drawn without clipping:
    // its pixels inside the small picture's square must match.
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    std::vector<PicturePoint> expected;
    for (int32_t t = 0; t < steps; ++t) {
      const PicturePoint p{a.x + MulDiv(t, dx, steps), a.y + MulDiv(t, dy, steps)};
      if (p.x >= 0 && p.x < 20 && p.y >= 0 && p.y < 20) expected.push_back(p);
    }
    int32_t inked = 0;
    for (const PicturePoint& p : expected) {
      EXPECT_EQ(PixelColor(small, p.x, 19 - p.y), testing::kBlack) << a.x << " " << p.x << "," << p.y;
    }
    for (int32_t r = 0; r < 20; ++r) {
      for (int32_t x = 0; x < 20; ++x) inked += PixelColor(small, x, r) == testing::kBlack ? 1 : 0;
    }
    EXPECT_EQ(inked, static_cast<int32_t>(expected.size())) << a.x << "," << a.y;
  }
}

}  // namespace
}  // namespace kelvora
