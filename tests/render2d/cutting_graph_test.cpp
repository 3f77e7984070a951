#include "render2d/cutting_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

TEST(CuttingGraphTexts, IntervalTextsOfTheTwelveChoices) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {
      {0.1f, "Update time\n(0.1 seconds)"},   {1.0f, "Update time\n(1.0 seconds)"},
      {30.0f, "Update time\n(30.0 seconds)"}, {60.0f, "Update time\n( 1 minutes)"},
      {120.0f, "Update time\n( 2 minutes)"},  {600.0f, "Update time\n(10 minutes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphIntervalText(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(GraphIntervalSeconds(kDefaultGraphIntervalIndex), 1.0f);
  EXPECT_EQ(GraphIntervalSeconds(11), 600.0f);
  EXPECT_EQ(GraphIntervalSeconds(12), 1.0f);
  EXPECT_EQ(GraphIntervalSeconds(-1), 1.0f);
}

TEST(CuttingGraphTexts, MaximumTextsOfAThreeMillimetreTool) {
  const struct {
    GraphKind kind;
    float fullScale;
    bool useInch;
    const char* text;
  } cases[] = {
      {GraphKind::kCuttingVolume, 27.0f, false, "MAX:27.000(mm^3/s)"},
      {GraphKind::kCuttingVolume, 27.0f, true, "MAX:27.000(mm^3/s)"},  // no inch form for volumes
      {GraphKind::kUsedBladeLength, 3.0f, false, "MAX:3.000(mm)"},
      {GraphKind::kUsedBladeLength, 3.0f, true, "MAX:0.118(inch)"},
      {GraphKind::kUsedBladeLength, 1234.5f, false, "MAX:1234.500(mm)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphMaximumText(c.kind, c.fullScale, c.useInch), c.text);
}

TEST(CuttingGraphScale, ArrowStepsStopAtTheLimit) {
  const struct {
    GraphScale from;
    GraphScale halved;
    GraphScale doubled;
  } cases[] = {
      {{1, 1}, {1, 2}, {2, 1}},
      {{8, 1}, {4, 1}, {16, 1}},
      {{1, 8}, {1, 16}, {1, 4}},
      {{1, kGraphScaleLimit}, {1, kGraphScaleLimit}, {1, kGraphScaleLimit / 2}},
      {{kGraphScaleLimit, 1}, {kGraphScaleLimit / 2, 1}, {kGraphScaleLimit, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HalveFullScale(c.from), c.halved);
    EXPECT_EQ(DoubleFullScale(c.from), c.doubled);
  }
}

TEST(CuttingGraphScale, TwoUpsThenThreeDownsOnABladeLengthOfThree) {
  CuttingGraph graph(GraphKind::kUsedBladeLength, false);
  EXPECT_EQ(graph.maximumText(), "MAX:16.000(mm)");  // before any run
  graph.SetScale(3.0f);
  EXPECT_EQ(graph.maximumText(), "MAX:3.000(mm)");
  graph.ScaleUp();
  graph.ScaleUp();
  EXPECT_EQ(graph.maximumText(), "MAX:0.750(mm)");
  for (int i = 0; i < 3; ++i) graph.ScaleDown();
  EXPECT_EQ(graph.maximumText(), "MAX:6.000(mm)");
  EXPECT_EQ(graph.scale(), (GraphScale{2, 1}));
}

TEST(CuttingGraphScale, HeightOfASampleInChartRows) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    float base;
    GraphScale scale;
    bool onScale;
    int32_t rows;
  } cases[] = {
      {0.0f, 16.0f, {1, 1}, true, 0},   {8.0f, 16.0f, {1, 1}, true, 50},
      {0.79f, 16.0f, {1, 1}, true, 5},   // 4.94 rounds to 5
      {0.77f, 16.0f, {1, 1}, true, 5},   // 4.81
      {0.7f, 16.0f, {1, 1}, true, 4},    // 4.375
      {4.0f, 16.0f, {1, 2}, true, 50},   // full scale 8
      {15.7f, 16.0f, {1, 1}, true, 98},  // 98.1: the highest height on scale
      {15.8f, 16.0f, {1, 1}, false, 0},  // 98.75 rounds to 99, the top row: off scale
      {16.0f, 16.0f, {1, 1}, false, 0},  // equal to the full scale
      {-1.0f, 16.0f, {1, 1}, false, 0}, {nan, 16.0f, {1, 1}, false, 0},
      {inf, 16.0f, {1, 1}, false, 0},   {3.0e38f, 16.0f, {1, 1}, false, 0},
      {1.0f, 0.0f, {1, 1}, false, 0},
  };
  for (const auto& c : cases) {
    const SampleHeight h = HeightOfSample(c.value, c.base, c.scale, 100);
    EXPECT_EQ(h.onScale, c.onScale) << c.value;
    if (c.onScale) {
      EXPECT_EQ(h.rows, c.rows) << c.value;
    }
  }
}

TEST(CuttingGraphPlacement, RightEdgeOnTheViewAndBelowTheOtherWindow) {
  const IntRect view{100, 50, 900, 650};
  const IntRect alone{620, 50, 900, 270};
  EXPECT_EQ(PlaceGraphWindow(view, 280, 220, 0, nullptr), alone);
  const struct {
    IntRect other;
    IntRect placed;
  } cases[] = {
      {alone, {620, 270, 900, 490}},                // the other one in the way
      {{300, 60, 621, 200}, {620, 200, 900, 420}},  // one pixel across the left edge
      {{300, 60, 620, 200}, alone},                 // ends at the left edge
      {{620, 270, 900, 400}, alone},                // starts at the bottom edge
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceGraphWindow(view, 280, 220, 0, &c.other), c.placed);
}

// A graph with a chart of W x 100 pixels at full scale 100, so that a value is its height.
class ChartTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 200, kHeight = 100;
  void SetUp() override {
    graph.Open(kWidth, kHeight);
    graph.SetScale(100.0f);
  }
  bool IsData(int32_t x, int32_t y) const { return graph.ChartPixel(x, y) == kVolumeColor; }
  // Rows 0..99 from the top: how many data pixels the column has from the bottom up.
  int32_t DataRows(int32_t x) const {
    int32_t rows = 0;
    for (int32_t y = kHeight - 1; y >= 0 && IsData(x, y); --y) ++rows;
    return rows;
  }
  CuttingGraph graph{GraphKind::kCuttingVolume, false};
};

TEST_F(ChartTest, EmptyChartHasItsGridLinesAndTheZeroMaximaAtTheBottom) {
  EXPECT_EQ(graph.ChartPixel(50, 0), kChartBackground);
  EXPECT_EQ(graph.ChartPixel(50, kHeight - kHeight / 4 - 1), kChartQuarterLine);       // row 74
  EXPECT_EQ(graph.ChartPixel(50, kHeight - 3 * kHeight / 4 - 1), kChartQuarterLine);   // row 24
  EXPECT_EQ(graph.ChartPixel(50, kHeight - (2 * kHeight / 4 + 1)), kChartMiddleLine);  // row 49
  EXPECT_EQ(graph.ChartPixel(50, kHeight - 1), kVolumeColor);
  // The rightmost two columns hold no sample.
  EXPECT_EQ(graph.ChartPixel(kWidth - 1, kHeight - 1), kChartBackground);
  EXPECT_EQ(graph.ChartPixel(kWidth - 2, kHeight - 1), kChartBackground);
}

TEST_F(ChartTest, SamplesScrollLeftWithTheirMaximumDot) {
  graph.AddSample(1, 40.0f);
  graph.AddSample(2, 10.0f);
  // The newest sample is at W - 3, the one before at W - 4.
  EXPECT_EQ(DataRows(kWidth - 3), 10);
  EXPECT_TRUE(IsData(kWidth - 3, kHeight - 1 - 40));  // the running maximum's dot
  EXPECT_FALSE(IsData(kWidth - 3, kHeight - 1 - 39));
  EXPECT_EQ(DataRows(kWidth - 4), 41);  // 40 rows of line capped by its own maximum dot
  EXPECT_EQ(graph.runningMaximum(), 40.0f);
  EXPECT_EQ(graph.writePosition(), 2);
}

TEST_F(ChartTest, ASampleAtFullScaleReachesTheTopRowWithoutADot) {
  graph.AddSample(1, 100.0f);
  graph.AddSample(2, 20.0f);
  EXPECT_EQ(DataRows(kWidth - 4), kHeight);
  // The maximum is off scale: the later sample has no dot above its line.
  EXPECT_EQ(DataRows(kWidth - 3), 20);
  for (int32_t y = 0; y < kHeight - 20; ++y) EXPECT_FALSE(IsData(kWidth - 3, y)) << y;
}

TEST_F(ChartTest, EverySixtiethSampleGetsAMarkLine) {
  for (int32_t k = 1; k <= 130; ++k) graph.AddSample(k, 5.0f);
  // Sample k lies at column W - 3 - (130 - k); marks at 60 and 120.
  for (int32_t k = 50; k <= 130; ++k) {
    const bool mark = k % 60 == 0;
    EXPECT_EQ(graph.ChartPixel(kWidth - 3 - (130 - k), 0), mark ? kChartQuarterLine : kChartBackground) << k;
  }
  EXPECT_EQ(graph.markPosition(), 119);  // the ring slot of sample 120
}

TEST_F(ChartTest, RebuildingDrawsTheSameChartAsSampleBySample) {
  // A first run of 90 samples, then a second one: marks are not 60 slots apart in the ring,
  // and the ring wraps.
  for (int32_t k = 1; k <= 90; ++k) graph.AddSample(k, static_cast<float>(k % 37) * 2.5f);
  graph.SetScale(100.0f);
  for (int32_t k = 1; k <= 150; ++k) graph.AddSample(k, k == 70 ? 140.0f : static_cast<float>(k % 23) * 4.0f);
  const PixelBuffer drawn = graph.chart();
  graph.ScaleUp();
  EXPECT_NE(graph.chart().bytes, drawn.bytes);
  graph.ScaleDown();
  EXPECT_EQ(graph.chart().bytes, drawn.bytes);
}

// Runs of empty samples leave the ring, the marks and the chart as the samples given one by
// one would: short and long runs, a mark among the samples that no longer fit.
TEST_F(ChartTest, EmptyRunsEqualTheirSamplesOneByOne) {
  const struct {
    int32_t first;
    int64_t count;
  } runs[] = {{11, 5}, {16, 130}, {146, 1000}, {1146, 261}, {1407, 3}};
  CuttingGraph oneByOne{GraphKind::kCuttingVolume, false};
  oneByOne.Open(kWidth, kHeight);
  oneByOne.SetScale(100.0f);
  for (int32_t k = 1; k <= 10; ++k) {
    graph.AddSample(k, 7.0f * k);
    oneByOne.AddSample(k, 7.0f * k);
  }
  for (const auto& run : runs) {
    SCOPED_TRACE(run.first);
    graph.AddEmptySamples(run.first, run.count);
    for (int64_t j = 0; j < run.count; ++j) oneByOne.AddSample(static_cast<int32_t>(run.first + j), 0.0f);
    EXPECT_EQ(graph.writePosition(), oneByOne.writePosition());
    EXPECT_EQ(graph.markPosition(), oneByOne.markPosition());
    EXPECT_EQ(graph.samples(), oneByOne.samples());
    EXPECT_EQ(graph.maxima(), oneByOne.maxima());
    EXPECT_EQ(graph.chart().bytes, oneByOne.chart().bytes);
  }
  // A run longer than any count of calls: the ring is all zeros, and the call returns at once.
  graph.AddEmptySamples(1410, int64_t{1} << 62);
  for (float v : graph.samples()) EXPECT_EQ(v, 0.0f);
}

TEST_F(ChartTest, ANewRunKeepsTheSamplesAndStartsTheMaximumAgain) {
  for (int32_t k = 1; k <= 10; ++k) graph.AddSample(k, 60.0f);
  graph.SetScale(200.0f);  // the next run's tool: the kept samples at half height
  EXPECT_EQ(graph.runningMaximum(), 0.0f);
  EXPECT_EQ(graph.writePosition(), 10);
  EXPECT_EQ(graph.samples()[0], 60.0f);
  EXPECT_EQ(DataRows(kWidth - 3), 31);  // 30 rows and the old maximum dot, now at 30
  graph.AddSample(1, 20.0f);
  EXPECT_EQ(DataRows(kWidth - 3), 11);
  EXPECT_EQ(graph.runningMaximum(), 20.0f);
}

TEST_F(ChartTest, TheRingWrapsAndClosingForgetsTheSamples) {
  for (int32_t k = 1; k <= kWidth + 5; ++k) graph.AddSample(k, 1.0f);
  EXPECT_EQ(graph.writePosition(), 5);
  graph.Close();
  EXPECT_FALSE(graph.IsOpen());
  EXPECT_TRUE(graph.samples().empty());
  graph.AddSample(1, 1.0f);  // a sample for a closed window is dropped
  graph.Open(kWidth, kHeight);
  EXPECT_EQ(graph.writePosition(), 0);
  for (float v : graph.samples()) EXPECT_EQ(v, 0.0f);
}

TEST(CuttingGraphChart, ATinyChartKeepsNoSamples) {
  CuttingGraph graph(GraphKind::kUsedBladeLength, true);
  graph.Open(2, 50);
  EXPECT_TRUE(graph.IsOpen());
  EXPECT_TRUE(graph.chart().Empty());
  graph.AddSample(1, 3.0f);
  graph.SetScale(1.0f);
  EXPECT_EQ(graph.writePosition(), 0);
}

}  // namespace
}  // namespace kelvora
