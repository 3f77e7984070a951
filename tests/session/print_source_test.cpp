#include "session/print_source.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

PixelBuffer Picture(int32_t width, int32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.stride = StrideForWidth(width);
  p.bytes.assign(static_cast<size_t>(p.stride) * static_cast<size_t>(height), 0);
  return p;
}

TEST(PrintSource, WholeReliefPictureOrThePlanViewsDisplayRegion) {
  DocumentData d;
  d.workpiece.matX = 120;
  d.workpiece.matY = 80;
  const PixelBuffer plan = Picture(120, 80), relief = Picture(200, 130);
  const struct {
    const char* what;
    int32_t orientation;
    int32_t rangeState;
    std::array<int32_t, 4> range;
    IntRect source;
  } cases[] = {
      {"relief", 2, 1, {10, 10, 20, 20}, {0, 0, 200, 130}},
      {"plan without a range: not the last column nor the first cell row", 7, 0, {10, 10, 20, 20}, {0, 0, 119, 79}},
      {"plan with the range", 4, 1, {10, 5, 60, 45}, {10, 5, 60, 45}},
      {"range being dragged", 7, 2, {10, 5, 60, 45}, {10, 5, 60, 45}},
      {"empty automatic range", 7, 1, {120, 80, 0, 0}, {0, 0, 119, 79}},
      {"range past the picture", 7, 1, {100, -5, 140, 90}, {100, 0, 120, 80}},
  };
  for (const auto& c : cases) {
    d.effectiveRangeState = c.rangeState;
    d.effectiveRange = c.range;
    EXPECT_EQ(PrintSourceRect(d, c.orientation, c.orientation < 4 ? relief : plan), c.source) << c.what;
  }
  EXPECT_EQ(PrintSourceRect(d, 7, PixelBuffer{}), IntRect{});
}

}  // namespace
}  // namespace kelvora
