#include "render2d/image_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvora {
namespace {

bool AllWhite(const PixelBuffer& buffer) {
  return std::all_of(buffer.bytes.begin(), buffer.bytes.end(), [](uint8_t b) { return b == 255; });
}

TEST(ImageBuffer, StridesArePaddedToFourBytes) {
  struct Case {
    int32_t width, stride;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {401, 1204}, {1000, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    PixelBuffer buffer;
    ASSERT_TRUE(CreateImageBuffer(buffer, {c.width, 2}));
    EXPECT_EQ(buffer.stride, c.stride);
    EXPECT_EQ(buffer.stride, StrideForWidth(c.width));
    EXPECT_EQ(buffer.bytes.size(), static_cast<size_t>(c.stride) * 2);
    EXPECT_TRUE(AllWhite(buffer));
  }
}

TEST(ImageBuffer, PlanAndReliefBuffersOfTheDefaultBlock) {
  Workpiece w;
  w.matX = w.matY = 500;
  w.matZ = 2000;
  PixelBuffer buffer;
  ASSERT_TRUE(CreateImageBuffer(buffer, ImageSizeForOrientation(7, w)));
  EXPECT_EQ(buffer.bytes.size(), 750000u);
  ASSERT_TRUE(RecreateImageBuffer(buffer, ImageSizeForOrientation(3, w)));
  EXPECT_EQ(buffer.width, 1000);
  EXPECT_EQ(buffer.height, 1000);
  EXPECT_EQ(buffer.bytes.size(), 3000000u);

  PixelBuffer small;  // 2 x 2 grid
  w.matX = w.matY = 2;
  ASSERT_TRUE(CreateImageBuffer(small, ImageSizeForOrientation(4, w)));
  EXPECT_EQ(small.width, 2);
  EXPECT_EQ(small.height, 2);
  EXPECT_EQ(small.stride, 8);
}

TEST(ImageBuffer, ClearRestoresWhiteAndIgnoresAMissingBuffer) {
  PixelBuffer buffer;
  ClearImageBuffer(buffer);
  EXPECT_TRUE(buffer.Empty());
  ASSERT_TRUE(CreateImageBuffer(buffer, {3, 3}));
  buffer.PixelAt(2, 1)[0] = 7;
  buffer.bytes.back() = 0;  // row padding too
  ClearImageBuffer(buffer);
  EXPECT_TRUE(AllWhite(buffer));
}

TEST(ImageBuffer, ImpossibleSizesLeaveNoBuffer) {
  ImageSize sizes[] = {
      {0, 10},
      {10, -1},
      {std::numeric_limits<int32_t>::max(), 1},     // stride overflows
      {30000, 30000},                               // 2.7e9 bytes: past the 32-bit block size
      {1000, std::numeric_limits<int32_t>::max()},  // a saturated relief height
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    PixelBuffer buffer;
    ASSERT_TRUE(CreateImageBuffer(buffer, {4, 4}));
    EXPECT_FALSE(RecreateImageBuffer(buffer, size));
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.width, 0);
    EXPECT_EQ(buffer.height, 0);
    EXPECT_EQ(buffer.stride, 0);
  }
}

}  // namespace
}  // namespace kelvora
