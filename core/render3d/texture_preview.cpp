#include "render3d/texture_preview.h"

#include <algorithm>

#include "render2d/texel_lookup.h"
#include "sim/units.h"

namespace kelvora {
namespace {

// Top-down row `row` of a bottom-up picture.
const uint8_t* TopDownPixel(const PixelBuffer& picture, int32_t column, int32_t row) {
  return picture.PixelAt(column, picture.height - 1 - row);
}
uint8_t* TopDownPixel(PixelBuffer& picture, int32_t column, int32_t row) {
  return picture.PixelAt(column, picture.height - 1 - row);
}

struct Span {
  int32_t start = 0;
  int32_t count = 1;
};

Span SourceSpan(int32_t destination, int32_t sourceSize, int32_t side) {
  Span span;
  span.start = MulDiv(destination, sourceSize, side);
  const int32_t count = MulDiv(destination + 1, sourceSize, side) - span.start;
  span.count = count <= 0 ? 1 : (count > 2 ? 2 : count);
  return span;
}

bool IsSquare(const PixelBuffer& picture, int32_t side) {
  return picture.width == side && picture.height == side && picture.stride >= side * 3 &&
         picture.bytes.size() >= static_cast<size_t>(picture.stride) * side;
}

}  // namespace

PixelBuffer WhiteSquare(int32_t side) {
  PixelBuffer picture;
  side = std::max(side, 0);
  picture.width = side;
  picture.height = side;
  picture.stride = StrideForWidth(side);
  picture.bytes.assign(static_cast<size_t>(picture.stride) * side, 0xff);
  return picture;
}

void ResampleTexturePreview(const PixelBuffer& source, PixelBuffer& square) {
  const int32_t a = square.width;
  if (!IsUsableTexture(source) || !IsSquare(square, a)) return;
  const int32_t w = source.width;
  const int32_t v = source.height;
  for (int32_t y = 0; y < a; ++y) {
    const Span rows = SourceSpan(y, v, a);
    uint8_t* out = TopDownPixel(square, 0, y);
    for (int32_t x = 0; x < a; ++x, out += 3) {
      const Span columns = SourceSpan(x, w, a);
      int32_t sum[3] = {0, 0, 0};
      for (int32_t r = 0; r < rows.count; ++r) {
        const int32_t row = std::min(rows.start + r, v - 1);
        for (int32_t k = 0; k < columns.count; ++k) {
          const int32_t column = std::min(columns.start + k, w - 1);
          const uint8_t* in = TopDownPixel(source, column, row);
          sum[0] += in[0];
          sum[1] += in[1];
          sum[2] += in[2];
        }
      }
      const int32_t n = rows.count * columns.count;
      out[0] = static_cast<uint8_t>(sum[0] / n);
      out[1] = static_cast<uint8_t>(sum[1] / n);
      out[2] = static_cast<uint8_t>(sum[2] / n);
    }
  }
}

void OrientTexturePreview(const PixelBuffer& square, int32_t rotationCode, bool mirror, PixelBuffer& oriented) {
  const int32_t a = square.width;
  if (!IsSquare(square, a) || !IsSquare(oriented, a)) return;
  const int32_t last = a - 1;
  for (int32_t i = 0; i < a; ++i) {
    for (int32_t j = 0; j < a; ++j) {
      const int32_t s = mirror ? last - j : j;
      int32_t column = j;
      int32_t row = i;
      switch (rotationCode & 3) {
        case 1:
          column = last - i;
          row = j;
          break;
        case 2:
          column = last - j;
          row = last - i;
          break;
        case 3:
          column = i;
          row = last - j;
          break;
        default:
          break;
      }
      const uint8_t* in = TopDownPixel(square, s, i);
      uint8_t* out = TopDownPixel(oriented, column, row);
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

}  // namespace kelvora
