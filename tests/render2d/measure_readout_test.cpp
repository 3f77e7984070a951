// The Measure mode without its window: clicks, the pointer as the provisional second point,
// the restart on the third click, and the texts in millimetres and inches.

#include "render2d/measure_readout.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(MeasureTool, TwoClicksMeasureAndTheThirdStartsAgain) {
  Workpiece w;
  w.matX = 10;
  w.matY = 6;
  w.matZ = 80;
  w.heights.assign(60, 20.0f);
  w.At(7, 2) = 16.0f;
  const SurfaceFrame frame{&w, 40, 0.0f, 0.0f};
  MeasureTool tool;
  EXPECT_EQ(MeasurePrompt(tool), "Measure: click the first point (Escape leaves)");
  tool.Hover(GridCell{3, 3});
  EXPECT_FALSE(tool.second().has_value());  // the pointer counts only after a first point
  tool.Click({1, 2});
  EXPECT_EQ(MeasurePrompt(tool), "Measure: click the second point (Escape leaves)");
  EXPECT_EQ(tool.second(), (GridCell{3, 3}));
  tool.Hover(std::nullopt);  // off the block
  EXPECT_FALSE(tool.Figures(frame).has_value());
  tool.Hover(GridCell{4, 2});
  tool.Click({7, 2});
  EXPECT_TRUE(tool.complete());
  tool.Hover(GridCell{0, 0});  // a placed point no longer follows the pointer
  std::optional<Measurement> m = tool.Figures(frame);
  ASSERT_TRUE(m.has_value());
  EXPECT_NEAR(m->dxMm, 0.6, 1e-9);
  EXPECT_NEAR(m->dyMm, 0.0, 1e-9);
  EXPECT_NEAR(m->depthDifferenceMm, 0.4, 1e-6);
  EXPECT_EQ(FormatMeasurement(*m, false), "dx 0.60, dy 0.00, dist 0.60; depth 0.0000, 0.4000, diff 0.4000 mm");
  EXPECT_EQ(FormatMeasurement(*m, true), "dx 0.024, dy 0.000, dist 0.024; depth 0.00000, 0.01575, diff 0.01575 in");
  EXPECT_EQ(FormatMeasurementShort(*m, false), "0.60 mm, depth diff. 0.4000 mm");
  tool.Click({5, 5});
  EXPECT_FALSE(tool.complete());
  EXPECT_EQ(tool.first(), (GridCell{5, 5}));
  tool.Clear();
  EXPECT_FALSE(tool.first().has_value());

  SectionSample sample;
  sample.xMm = 20.35;
  sample.yMm = 15.0;
  sample.depthMm = 2.0;
  sample.heightMm = 18.0;
  EXPECT_EQ(FormatSectionPointer(12.3, sample, false),
            "12.30 mm along the line (x 20.35, y 15.00): depth 2.0000 mm, height 18.0000 mm");
}

}  // namespace
}  // namespace kelvora
