#pragma once
// The live preview of the "Light-source Setup" dialog: a hemisphere lit by the light values
// being edited, in the cyan the preview always uses. The normals are worked out once, when the
// preview is made; each redraw only shades them.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/pixel_buffer.h"

namespace kelvora {

struct PreviewNormal {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class LightPreview {
 public:
  // A square picture of `side` pixels (at least 3 for anything but the white border), white
  // until the first Draw. Allocates the picture and the normals once.
  explicit LightPreview(int32_t side);

  // Shades every pixel inside the one-pixel white border with `unitLight` (a unit vector,
  // z towards the viewer), the primary and secondary brightness and the threshold.
  void Draw(const std::array<float, 3>& unitLight, int32_t primary, int32_t secondary, int32_t threshold);

  int32_t side() const { return side_; }
  // Bottom-up 24-bit rows: row 0 is the bottom line.
  const PixelBuffer& picture() const { return picture_; }
  // The normal of picture row `row` (bottom-up), column `column`, both 1..side - 2.
  const PreviewNormal& NormalAt(int32_t column, int32_t row) const {
    return normals_[static_cast<size_t>(row) * side_ + column];
  }

 private:
  int32_t side_ = 0;
  std::vector<PreviewNormal> normals_;
  PixelBuffer picture_;
};

// The heights of the hemisphere: radius R = side * 0.33333334 centred in the square, so that
// pixel (row i, column j) has the height sqrt(R^2 - dx^2 - dy^2) with dx = j - R - o and
// dy = i - R - o, o = (side - 2R) / 2, or 0 outside the circle.
std::vector<float> PreviewHemisphere(int32_t side);

// The colour of a shading level in the preview's cyan: above the threshold red rises towards
// 255, below it green and blue fall towards 0 (integer division, truncating). 0x00BBGGRR.
uint32_t PreviewLevelColor(int32_t level, int32_t threshold);

}  // namespace kelvora
