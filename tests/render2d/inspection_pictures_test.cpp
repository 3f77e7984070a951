// The pictures of the inspections: the deviation map's colours and legend, and a section's
// profile over the block's outline.

#include <gtest/gtest.h>

#include "render2d/deviation_picture.h"
#include "render2d/section_picture.h"

namespace kelvora {
namespace {

Rgb PixelOf(const PixelBuffer& picture, int32_t x, int32_t yFromTop) {
  const uint8_t* p = picture.PixelAt(x, picture.height - 1 - yFromTop);
  return {p[2], p[1], p[0]};
}

bool Same(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST(DeviationPicture, ColoursFollowTheToleranceBand) {
  DeviationMap map;
  map.width = 4;
  map.height = 2;
  map.toleranceMm = 0.1;
  map.maxLeftMm = 1.1;
  map.maxGougeMm = 0.6;
  map.deviationMm = {0.0f, 0.1f, -0.1f, 1.1f, -0.6f, 0.6f, -0.35f, 0.2f};
  const Rgb within = DeviationColour(map, 0.0f);
  EXPECT_TRUE(Same(DeviationColour(map, 0.099f), within));
  EXPECT_TRUE(Same(DeviationColour(map, -0.099f), within));
  EXPECT_GT(within.green, within.red);
  const Rgb leftLight = DeviationColour(map, 0.1001f);
  const Rgb leftDark = DeviationColour(map, 1.1f);
  const Rgb leftMiddle = DeviationColour(map, 0.6f);
  EXPECT_GT(leftDark.blue, leftDark.red);
  EXPECT_GT(leftLight.red, leftMiddle.red);  // darker the more is left
  EXPECT_GT(leftMiddle.red, leftDark.red);
  const Rgb gougeLight = DeviationColour(map, -0.1001f);
  const Rgb gougeDark = DeviationColour(map, -0.6f);
  EXPECT_GT(gougeDark.red, gougeDark.blue);
  EXPECT_GT(gougeLight.green, gougeDark.green);

  // 4 x 2 cells magnified 16 times, y upwards, the legend to the right and as high as it needs.
  const PixelBuffer picture = DrawDeviationPicture(map);
  ASSERT_EQ(picture.height, 150);
  ASSERT_GT(picture.width, 64 + 100);
  EXPECT_TRUE(Same(PixelOf(picture, 8, 149 - 8), within));  // cell (0, 0) is at the bottom
  EXPECT_TRUE(Same(PixelOf(picture, 56, 149 - 8), leftDark));
  EXPECT_TRUE(Same(PixelOf(picture, 8, 149 - 24), gougeDark));
  EXPECT_TRUE(Same(PixelOf(picture, 8, 149 - 40), Rgb{255, 255, 255}));  // above the map
  EXPECT_TRUE(DrawDeviationPicture(DeviationMap{}).Empty());

  map.gougeMm3 = 1.25;
  map.leftMm3 = 0.5;
  const std::string rest = "; most left 1.1000 mm; beyond +-0.1000 mm: gouges 1.250 mm\u00b3, left 0.500 mm\u00b3";
  const struct {
    GougeLine line;
    const char* where;
  } places[] = {
      {GougeLine::kNamed, " at x 20.35, y 15.00 mm, cut last by line 21"},
      {GougeLine::kNotCut, " at x 20.35, y 15.00 mm, not cut by the tool path"},
      {GougeLine::kNotRecorded,
       " at x 20.35, y 15.00 mm, cut before lines were recorded (Redo Cutting names the line)"},
      {GougeLine::kNoToolPath, " at x 20.35, y 15.00 mm"},
  };
  for (const auto& p : places) {
    EXPECT_EQ(FormatDeviationSummary(map, WorstGougePlace{20.35, 15.0, p.line, 21}, false),
              "Largest gouge 0.6000 mm" + std::string(p.where) + rest);
  }
  EXPECT_EQ(FormatDeviationSummary(map, std::nullopt, true),
            "Largest gouge 0.02362 in; most left 0.04331 in; beyond +-0.00394 in: gouges 1.250 mm\u00b3, left 0.500 "
            "mm\u00b3");
}

TEST(SectionPicture, ProfileOverTheOutline) {
  SectionProfile profile;
  profile.ok = true;
  profile.lengthMm = 10.0;
  profile.thicknessMm = 2.0;
  for (int i = 0; i < 10; ++i) {
    SectionSample s;
    s.distanceMm = i + 0.5;
    s.heightMm = i >= 4 && i < 6 ? 0.0 : 2.0;  // cut through in the middle
    s.depthMm = 2.0 - s.heightMm;
    s.cell = {i, 0};
    profile.samples.push_back(s);
  }
  EXPECT_EQ(SampleAtDistance(profile, -3.0)->cell.x, 0);
  EXPECT_EQ(SampleAtDistance(profile, 4.9)->cell.x, 4);
  EXPECT_EQ(SampleAtDistance(profile, 5.1)->cell.x, 5);
  EXPECT_EQ(SampleAtDistance(profile, 99.0)->cell.x, 9);

  const std::optional<SectionPlot> plot = PlotOfSection(profile, 600, 200);
  ASSERT_TRUE(plot.has_value());
  EXPECT_DOUBLE_EQ(plot->firstMm, 0.0);
  EXPECT_DOUBLE_EQ(plot->lastMm, 10.0);
  EXPECT_FALSE(plot->DistanceAt(plot->left - 1).has_value());
  const PixelBuffer picture = DrawSectionPicture(profile, 600, 200);
  ASSERT_EQ(picture.width, 600);
  const int32_t middleRow = plot->top + plot->height * 3 / 8;  // between grid lines
  auto columnAt = [&](double mm) { return plot->left + static_cast<int32_t>(mm / 10.0 * plot->width); };
  const Rgb material = PixelOf(picture, columnAt(1.7), middleRow);
  const Rgb air = PixelOf(picture, columnAt(4.7), middleRow);
  EXPECT_TRUE(Same(air, Rgb{255, 255, 255}));
  EXPECT_FALSE(Same(material, air));
  EXPECT_TRUE(Same(PixelOf(picture, columnAt(8.3), middleRow), material));
  EXPECT_TRUE(DrawSectionPicture(SectionProfile{}, 600, 200).Empty());
  EXPECT_TRUE(DrawSectionPicture(profile, 50, 20).Empty());
}

}  // namespace
}  // namespace kelvora
