#include "render2d/palette.h"

#include <array>

#include "sim/units.h"

namespace kelvora {
namespace {

constexpr std::array<PaletteEntry, 20> kStaticColors{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

uint8_t Channel(int32_t value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

std::vector<PaletteEntry> OptimizedPalette(int32_t red, int32_t green, int32_t blue, uint32_t surfaceColor) {
  std::vector<PaletteEntry> palette;
  palette.reserve(kOptimizedPaletteSize);
  for (int32_t i = 0; i < 64; ++i) {
    palette.push_back({Channel(MulDiv(i, red, 64)), Channel(MulDiv(i, green, 64)), Channel(MulDiv(i, blue, 64)), 0});
  }
  for (int32_t i = 0; i < 64; ++i) {
    palette.push_back({Channel(red + MulDiv(i, 255 - red, 64)), Channel(green + MulDiv(i, 255 - green, 64)),
                       Channel(blue + MulDiv(i, 255 - blue, 64)), 0});
  }
  palette.push_back({static_cast<uint8_t>(surfaceColor & 0xff), static_cast<uint8_t>((surfaceColor >> 8) & 0xff),
                     static_cast<uint8_t>((surfaceColor >> 16) & 0xff), 0});
  palette.insert(palette.end(), kStaticColors.begin(), kStaticColors.end());
  return palette;
}

std::vector<PaletteEntry> HalftonePalette() {
  std::vector<PaletteEntry> palette;
  palette.reserve(kHalftonePaletteSize);
  palette.insert(palette.end(), kStaticColors.begin(), kStaticColors.begin() + 10);
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t g = 0; g < 6; ++g) {
      for (int32_t b = 0; b < 6; ++b) {
        palette.push_back(
            {static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g), static_cast<uint8_t>(51 * b), 0});
      }
    }
  }
  // Greys at i * 255 / 21: none of them falls on a cube level (a multiple of 51).
  for (int32_t i = 1; i <= 20; ++i) {
    auto level = static_cast<uint8_t>(MulDiv(i, 255, 21));
    palette.push_back({level, level, level, 0});
  }
  palette.insert(palette.end(), kStaticColors.begin() + 10, kStaticColors.end());
  return palette;
}

std::vector<PaletteEntry> BuildPalette(int32_t mode, int32_t red, int32_t green, int32_t blue, uint32_t surfaceColor) {
  if (mode == kPaletteHalftone) return HalftonePalette();
  if (mode == kPaletteOptimized) return OptimizedPalette(red, green, blue, surfaceColor);
  return {};
}

}  // namespace kelvora
