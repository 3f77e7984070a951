#include "render2d/depth_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kelvora {

namespace {

constexpr std::array<std::array<float, 3>, 5> kStops{{
    {40.0f, 70.0f, 230.0f},   // shallow
    {20.0f, 200.0f, 230.0f},  //
    {40.0f, 200.0f, 60.0f},   //
    {240.0f, 220.0f, 40.0f},  //
    {220.0f, 40.0f, 30.0f},   // deepest
}};

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
  char c;
  std::array<uint8_t, 7> rows;
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}}, {'m', {0x00, 0x00, 0x1a, 0x15, 0x15, 0x15, 0x15}},
};

void SetPixel(PixelBuffer& picture, int32_t column, int32_t rowFromTop, const std::array<uint8_t, 3>& rgb) {
  const int32_t row = picture.height - 1 - rowFromTop;
  if (column < 0 || column >= picture.width || row < 0 || row >= picture.height) return;
  uint8_t* p = picture.PixelAt(column, row);
  p[0] = rgb[2];
  p[1] = rgb[1];
  p[2] = rgb[0];
}

// Text with its top-left corner at (column, rowFromTop), black on what is there.
void DrawText(PixelBuffer& picture, int32_t column, int32_t rowFromTop, const std::string& text) {
  for (const char ch : text) {
    for (const Glyph& g : kGlyphs) {
      if (g.c != ch) continue;
      for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
          if ((g.rows[static_cast<size_t>(y)] >> (4 - x) & 1) != 0)
            SetPixel(picture, column + x, rowFromTop + y, {0, 0, 0});
        }
      }
    }
    column += 6;
  }
}

std::string MmText(float mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f mm", static_cast<double>(mm));
  return text;
}

}  // namespace

std::array<uint8_t, 3> DepthRampColor(float fraction) {
  const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  const float position = f * static_cast<float>(kStops.size() - 1);
  const size_t low = std::min(static_cast<size_t>(position), kStops.size() - 2);
  const float t = position - static_cast<float>(low);
  std::array<uint8_t, 3> rgb{};
  for (size_t c = 0; c < 3; ++c) {
    const float v = kStops[low][c] + (kStops[low + 1][c] - kStops[low][c]) * t;
    rgb[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
  }
  return rgb;
}

uint32_t DepthRampWord(float fraction) {
  const std::array<uint8_t, 3> rgb = DepthRampColor(fraction);
  return static_cast<uint32_t>(rgb[2]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[0];
}

float DeepestCut(const Workpiece& workpiece) {
  const float top = workpiece.TopHeight();
  float lowest = top;
  for (const float h : workpiece.heights) lowest = std::min(lowest, std::max(h, 0.0f));
  return std::max(top - lowest, 0.0f);
}

float DepthColorRange(const Workpiece& workpiece) {
  const float deepest = DeepestCut(workpiece);
  return deepest > 0.0f ? deepest : std::max(workpiece.TopHeight(), 0.0f);
}

float MmPerDot(const Workpiece& workpiece, int32_t stepsPerMm) {
  if (stepsPerMm <= 0 || workpiece.zoom <= 0 || workpiece.scale <= 0) return 0.0f;
  return static_cast<float>(workpiece.scale) / static_cast<float>(workpiece.zoom) / static_cast<float>(stepsPerMm);
}

void DrawDepthLegend(PixelBuffer& picture, float deepestMm) {
  if (!(deepestMm > 0.0f) || !std::isfinite(deepestMm) || picture.Empty()) return;
  const std::string bottomText = MmText(deepestMm);
  const int32_t textWidth = static_cast<int32_t>(bottomText.size()) * 6;
  const int32_t barWidth = 14, margin = 8;
  const int32_t barHeight = std::min(200, picture.height - 2 * margin - 20);
  const int32_t left = picture.width - margin - barWidth - 4 - textWidth;
  if (barHeight < 30 || left < margin) return;
  const int32_t top = margin + 4;
  for (int32_t y = -1; y <= barHeight; ++y) {
    const bool frame = y < 0 || y == barHeight;
    const std::array<uint8_t, 3> rgb = frame
                                           ? std::array<uint8_t, 3>{0, 0, 0}
                                           : DepthRampColor(static_cast<float>(y) / static_cast<float>(barHeight - 1));
    for (int32_t x = -1; x <= barWidth; ++x) {
      SetPixel(picture, left + x, top + y, x < 0 || x == barWidth ? std::array<uint8_t, 3>{0, 0, 0} : rgb);
    }
  }
  const int32_t textLeft = left + barWidth + 4;
  DrawText(picture, textLeft, top, MmText(0.0f));
  DrawText(picture, textLeft, top + barHeight / 2 - 3, MmText(deepestMm * 0.5f));
  DrawText(picture, textLeft, top + barHeight - 7, bottomText);
}

}  // namespace kelvora
