#include "render2d/texel_lookup.h"

#include <algorithm>

#include "render2d/shading_ramp.h"
#include "sim/units.h"

namespace kelvora {

namespace {

// trunc(v) for the projection offsets, with absurd heights held to a range int32 can take
// and a height that is not a number at the bottom of the picture's range.
int32_t TruncatedOffset(float v) {
  const float limit = 1.0e9f;
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -limit, limit));
}

}  // namespace

bool IsUsableTexture(const PixelBuffer& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  if (picture.stride < picture.width * 3) return false;
  return picture.bytes.size() >= static_cast<size_t>(picture.stride) * static_cast<size_t>(picture.height);
}

bool TextureModeOn(int32_t textureFlags, const PixelBuffer* picture) {
  return (textureFlags & kTextureMappingOn) != 0 && picture != nullptr && IsUsableTexture(*picture);
}

TexelLookup::TexelLookup(const PixelBuffer& picture, int32_t textureFlags, int32_t matX, int32_t matY, float topHeight)
    : pixels_(picture.bytes.data()),
      width_(picture.width),
      height_(picture.height),
      stride_(picture.stride),
      matX_(matX),
      matY_(matY),
      top_(topHeight),
      roundedTop_(TruncatedOffset(topHeight + 0.5f)),
      fit_((textureFlags & kTextureFit) != 0),
      mirror_((textureFlags & kTextureMirror) != 0),
      projection_((textureFlags & kTextureProjection) != 0),
      rotation_(TextureRotationCode(textureFlags)),
      mode_(TextureProjectionMode(textureFlags)) {}

void TexelLookup::Position(int32_t x, int32_t y, float h, int32_t& u, int32_t& w) const {
  int32_t ox = 0, oy = 0, sx = 0, sy = 0;
  if (projection_) {
    switch (mode_) {
      case 0:  // from above
        oy = roundedTop_;
        sy = TruncatedOffset(top_ - h + 0.5f);
        break;
      case 1:  // from below
        oy = roundedTop_;
        sy = TruncatedOffset(h + 0.5f);
        break;
      case 2:  // from left
        ox = roundedTop_;
        sx = TruncatedOffset(h + 0.5f);
        break;
      default:  // from right
        ox = roundedTop_;
        sx = TruncatedOffset(top_ - h + 0.5f);
        break;
    }
  }
  // 64-bit so that clamped offsets cannot overflow before the clamp to the picture below.
  const int64_t px = static_cast<int64_t>(x) + sx;
  const int64_t py = static_cast<int64_t>(y) + sy;
  const int64_t mx = static_cast<int64_t>(matX_) + ox;
  const int64_t my = static_cast<int64_t>(matY_) + oy;
  int64_t cu, cw;
  if (fit_) {
    const int64_t wm = width_ - 1, vm = height_ - 1;
    switch (rotation_) {
      case 0:
        cu = MulDiv(px, wm, mx);
        cw = MulDiv(py, vm, my);
        break;
      case 1:
        cu = MulDiv(my - py, wm, my);
        cw = MulDiv(px, vm, mx);
        break;
      case 2:
        cu = MulDiv(mx - px, wm, mx);
        cw = MulDiv(my - py, vm, my);
        break;
      default:
        cu = MulDiv(py, wm, my);
        cw = MulDiv(mx - px, vm, mx);
        break;
    }
  } else {
    switch (rotation_) {
      case 0:
        cu = px % width_;
        cw = py % height_;
        break;
      case 1:
        cu = (my - py) % width_;
        cw = px % height_;
        break;
      case 2:
        cu = (mx - px) % width_;
        cw = (my - py) % height_;
        break;
      default:
        cu = py % width_;
        cw = (mx - px) % height_;
        break;
    }
  }
  cu = std::clamp<int64_t>(cu, 0, width_ - 1);
  cw = std::clamp<int64_t>(cw, 0, height_ - 1);
  if (mirror_) cu = width_ - 1 - cu;
  u = static_cast<int32_t>(cu);
  w = static_cast<int32_t>(cw);
}

uint32_t TexelLookup::Color(int32_t x, int32_t y, float h) const {
  int32_t u, w;
  Position(x, y, h, u, w);
  const uint8_t* p = pixels_ + static_cast<size_t>(w) * stride_ + static_cast<size_t>(u) * 3;
  return ColorWord(p[2], p[1], p[0]);
}

}  // namespace kelvora
