#include "render2d/palette.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace kelvora {
namespace {

PaletteEntry Rgb(int r, int g, int b) {
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

TEST(Palette, OptimizedEntriesOfTheDefaultWorkpieceColour) {
  auto palette = OptimizedPalette(0, 128, 255, 0xff0000);  // surface colour word: blue
  ASSERT_EQ(palette.size(), 149u);
  EXPECT_EQ(palette[0], Rgb(0, 0, 0));
  EXPECT_EQ(palette[1], Rgb(0, 2, 4));  // 255 / 64 = 3.98 -> 4
  EXPECT_EQ(palette[32], Rgb(0, 64, 128));
  EXPECT_EQ(palette[63], Rgb(0, 126, 251));
  EXPECT_EQ(palette[64], Rgb(0, 128, 255));
  EXPECT_EQ(palette[96], Rgb(128, 192, 255));
  EXPECT_EQ(palette[127], Rgb(251, 253, 255));
  EXPECT_EQ(palette[128], Rgb(0, 0, 255));
  EXPECT_EQ(palette[129], Rgb(0, 0, 0));
  EXPECT_EQ(palette[137], Rgb(192, 220, 192));
  EXPECT_EQ(palette[139], Rgb(255, 251, 240));
  EXPECT_EQ(palette[148], Rgb(255, 255, 255));
  for (const auto& entry : palette) EXPECT_EQ(entry.flags, 0);
}

TEST(Palette, HalftoneHoldsTheStaticColoursAndDistinctEntries) {
  auto palette = HalftonePalette();
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], Rgb(0, 0, 0));
  EXPECT_EQ(palette[9], Rgb(166, 202, 240));
  EXPECT_EQ(palette[246], Rgb(255, 251, 240));
  EXPECT_EQ(palette[255], Rgb(255, 255, 255));
  // Only the cube's eight corners repeat static colours; the greys fall between cube levels.
  std::set<std::tuple<int, int, int>> distinct;
  for (const auto& e : palette) distinct.insert({e.red, e.green, e.blue});
  EXPECT_EQ(distinct.size(), 248u);
}

TEST(Palette, ModeSelectionChangesOnlyToAnotherMode) {
  int32_t mode = kPaletteDoNotUse;
  EXPECT_FALSE(SelectPaletteMode(mode, kPaletteDoNotUse));
  EXPECT_TRUE(BuildPalette(mode, 0, 128, 255, 0xff0000u).empty());

  EXPECT_TRUE(SelectPaletteMode(mode, kPaletteOptimized));
  EXPECT_EQ(mode, kPaletteOptimized);
  EXPECT_EQ(BuildPalette(mode, 0, 128, 255, 0xff0000u).size(), 149u);
  EXPECT_FALSE(SelectPaletteMode(mode, kPaletteOptimized));

  EXPECT_TRUE(SelectPaletteMode(mode, kPaletteHalftone));
  EXPECT_EQ(BuildPalette(mode, 0, 128, 255, 0xff0000u).size(), 256u);
  EXPECT_FALSE(SelectPaletteMode(mode, 12345));  // not a palette command
  EXPECT_EQ(mode, kPaletteHalftone);
  EXPECT_TRUE(SelectPaletteMode(mode, kPaletteDoNotUse));
  EXPECT_TRUE(BuildPalette(mode, 0, 128, 255, 0xff0000u).empty());
}

}  // namespace
}  // namespace kelvora
