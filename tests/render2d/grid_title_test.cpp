#include "render2d/grid_title.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(GridScale, StepAndPeriodsFollowTheDotSize) {
  const struct {
    const char* name;
    int32_t zoom, resolution, scale;
    bool inch;
    float dpi;
    int32_t step, thick, thin, grey;
  } cases[] = {
      {"metric, 1/10 mm dots: 1.0 mm", 1, 1016, 4, false, 254.0f, 10, 50, 10, 5},
      {"metric, zoom 2: 0.5 mm", 2, 1016, 4, false, 508.0f, 5, 20, 10, 2},
      {"metric, coarse dots: 2 x a power of ten", 1, 1016, 10, false, 101.6f, 20, 50, 25, 5},
      {"metric, coarser dots: 5 x a power of ten", 1, 1016, 20, false, 50.8f, 50, 20, 10, 2},
      {"metric, very fine dots: one tenth", 16, 2540, 1, false, 40640.0f, 1, 50, 10, 5},
      {"imperial, 1/254 inch dots: 1/8 inch", 1, 1016, 4, true, 254.0f, 32, 8, 4, 2},
      {"imperial, zoom 4", 4, 1016, 4, true, 1016.0f, 8, 8, 4, 2},
      {"imperial, very fine dots", 64, 2540, 1, true, 162560.0f, 1, 8, 4, 2},
  };
  for (const auto& c : cases) {
    const GridScale g = ComputeGridScale(c.zoom, c.resolution, c.scale, c.inch);
    EXPECT_FLOAT_EQ(g.dotsPerInch, c.dpi) << c.name;
    EXPECT_EQ(g.step, c.step) << c.name;
    EXPECT_EQ(g.periodThick, c.thick) << c.name;
    EXPECT_EQ(g.periodThin, c.thin) << c.name;
    EXPECT_EQ(g.periodGrey, c.grey) << c.name;
  }
  // A broken scale gives a harmless grid instead of a division by zero.
  EXPECT_EQ(ComputeGridScale(1, 1016, 0, false).step, 1);
}

TEST(TitleTexts, MetricAndImperialTitlesWithAndWithoutTheGrid) {
  const struct {
    const char* name;
    int32_t zoom, scale, resolution;
    bool inch;
    const char* title;
    const char* gridTitle;
  } cases[] = {
      {"metric", 1, 4, 1016, false, "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/10mm)",
       "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/10mm) : [1.0mm]"},
      {"metric zoom 2", 2, 4, 1016, false, "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/20mm)",
       "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/20mm) : [0.5mm]"},
      {"metric 2540", 1, 5, 2540, false, "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/20mm)",
       "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/20mm) : [0.5mm]"},
      {"imperial", 1, 4, 1016, true, "X:1.575, Y:1.181, Z:0.787 (1dot: 1/254inch)",
       "X:1.575, Y:1.181, Z:0.787 (1dot: 1/254inch) : [0.125inch]"},
  };
  for (const auto& c : cases) {
    const GridScale grid = ComputeGridScale(c.zoom, c.resolution, c.scale, c.inch);
    const TitleTexts texts = MakeTitleTexts(40.0f, 30.0f, 20.0f, c.scale, c.zoom, c.resolution, grid);
    EXPECT_EQ(texts.title, c.title) << c.name;
    EXPECT_EQ(texts.gridTitle, c.gridTitle) << c.name;
  }
}

TEST(GridLines, EveryTenthPixelAtOneTenthMillimetreDots) {
  const GridScale grid = ComputeGridScale(1, 1016, 4, false);
  std::vector<GridLine> lines;
  VerticalGridLines(402, grid, lines);
  ASSERT_EQ(lines.size(), 41u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].position, static_cast<int32_t>(10 * i));
  EXPECT_EQ(lines[0].pen, GridPen::kThick);
  EXPECT_EQ(lines[5].pen, GridPen::kGrey);
  EXPECT_EQ(lines[10].pen, GridPen::kThin);
  EXPECT_EQ(lines[3].pen, GridPen::kLight);
  EXPECT_EQ(lines[40].pen, GridPen::kThin);

  // Horizontal lines count from the bottom row up, with the same pens.
  HorizontalGridLines(302, grid, lines);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0], (GridLine{301, GridPen::kThick}));
  EXPECT_EQ(lines[1], (GridLine{291, GridPen::kLight}));
  EXPECT_EQ(lines[30], (GridLine{1, GridPen::kThin}));
}

TEST(GridLines, OneLinePerStepWhenStepsFallBetweenPixels) {
  // 1/8 inch lines over 1/254 inch dots: 31.75 pixels apart, each on the first pixel reaching it.
  const GridScale grid = ComputeGridScale(1, 1016, 4, true);
  std::vector<GridLine> lines;
  VerticalGridLines(130, grid, lines);
  std::vector<int32_t> positions;
  for (const GridLine& line : lines) positions.push_back(line.position);
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 32, 64, 95, 127}));
  VerticalGridLines(0, grid, lines);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace kelvora
