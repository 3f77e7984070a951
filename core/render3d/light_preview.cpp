#include "render3d/light_preview.h"

#include <algorithm>
#include <cmath>

#include "sim/shading_level.h"

namespace kelvora {

std::vector<float> PreviewHemisphere(int32_t side) {
  const int32_t c = std::max(side, 0);
  std::vector<float> heights(static_cast<size_t>(c) * c, 0.0f);
  const float r = static_cast<float>(c) * 0.33333334f;
  const float o = (static_cast<float>(c) - 2.0f * r) / 2.0f;
  const float r2 = r * r;
  for (int32_t i = 0; i < c; ++i) {
    const float dy = static_cast<float>(i) - r - o;
    for (int32_t j = 0; j < c; ++j) {
      const float dx = static_cast<float>(j) - r - o;
      const float d2 = dx * dx + dy * dy;
      if (d2 <= r2) heights[static_cast<size_t>(i) * c + j] = std::sqrt(r2 - dx * dx - dy * dy);
    }
  }
  return heights;
}

uint32_t PreviewLevelColor(int32_t level, int32_t threshold) {
  int32_t red = 0;
  int32_t greenBlue = 255;
  if (level > threshold) {
    red = (level - threshold) * 255 / (1000 - threshold);
  } else {
    // A threshold of 0 only comes from an edited settings store; level 0 is then black.
    greenBlue = threshold > 0 ? level * 255 / threshold : 0;
  }
  return static_cast<uint32_t>(greenBlue) << 16 | static_cast<uint32_t>(greenBlue) << 8 | static_cast<uint32_t>(red);
}

LightPreview::LightPreview(int32_t side) : side_(std::max(side, 0)) {
  const int32_t c = side_;
  normals_.assign(static_cast<size_t>(c) * c, PreviewNormal{});
  const std::vector<float> a = PreviewHemisphere(c);
  const auto at = [&](int32_t i, int32_t j) { return a[static_cast<size_t>(i) * c + j]; };
  for (int32_t i = 1; i < c - 1; ++i) {
    for (int32_t j = 1; j < c - 1; ++j) {
      const float hx = at(i + 1, j - 1) - at(i + 1, j + 1);
      const float hy = 2.0f * at(i, j) - at(i + 1, j + 1) - at(i + 1, j - 1);
      const float m = std::sqrt(hx * hx + hy * hy + 4.0f);
      normals_[static_cast<size_t>(i) * c + j] = {hx / m, hy / m, 2.0f / m};
    }
  }
  picture_.width = c;
  picture_.height = c;
  picture_.stride = StrideForWidth(c);
  picture_.bytes.assign(static_cast<size_t>(picture_.stride) * c, 0xff);
}

void LightPreview::Draw(const std::array<float, 3>& unitLight, int32_t primary, int32_t secondary, int32_t threshold) {
  const int32_t c = side_;
  for (int32_t i = 1; i < c - 1; ++i) {
    uint8_t* pixel = picture_.PixelAt(1, i);
    for (int32_t j = 1; j < c - 1; ++j, pixel += 3) {
      const PreviewNormal& n = normals_[static_cast<size_t>(i) * c + j];
      const int32_t level =
          ShadingLevelOfNormal(n.x, n.y, n.z, unitLight[0], unitLight[1], unitLight[2], primary, secondary);
      const uint32_t color = PreviewLevelColor(level, threshold);
      pixel[0] = static_cast<uint8_t>(color >> 16);
      pixel[1] = static_cast<uint8_t>(color >> 8);
      pixel[2] = static_cast<uint8_t>(color);
    }
  }
}

}  // namespace kelvora
