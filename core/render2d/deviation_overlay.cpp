#include "render2d/deviation_overlay.h"

#include "render2d/deviation_picture.h"
#include "render2d/plan_overlays.h"

namespace kelvora {
namespace {

void Paint(PixelBuffer& picture, int32_t x, int32_t y, Rgb colour) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
  uint8_t* pixel = picture.PixelAt(x, y);
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
}

// The outline of the square of half-side `half` around (x, y).
void Square(PixelBuffer& picture, int32_t x, int32_t y, int32_t half, Rgb colour) {
  for (int32_t d = -half; d <= half; ++d) {
    Paint(picture, x + d, y - half, colour);
    Paint(picture, x + d, y + half, colour);
    Paint(picture, x - half, y + d, colour);
    Paint(picture, x + half, y + d, colour);
  }
}

}  // namespace

void DrawDeviationOverlay(PixelBuffer& picture, const Workpiece& workpiece, const DeviationMap& map) {
  if (!IsPlanPicture(picture, workpiece) || map.width != workpiece.matX || map.height != workpiece.matY) return;
  const size_t cells = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
  if (map.deviationMm.size() < cells) return;
  for (int32_t y = 0; y < map.height; ++y) {
    uint8_t* pixel = picture.PixelAt(0, y);
    const float* deviation = map.deviationMm.data() + static_cast<size_t>(y) * map.width;
    for (int32_t x = 0; x < map.width; ++x, pixel += 3) {
      const Rgb colour = DeviationColour(map, deviation[x]);
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
  if (!map.worstGougeX || !map.worstGougeY) return;
  const int32_t x = *map.worstGougeX, y = *map.worstGougeY;
  Square(picture, x, y, kWorstGougeRingOuter, Rgb{0, 0, 0});
  Square(picture, x, y, kWorstGougeRingInner, Rgb{255, 255, 255});
}

}  // namespace kelvora
