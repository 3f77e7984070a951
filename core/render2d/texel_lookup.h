#pragma once
// Texel lookup: the colour a texture picture gives a cell (x, y) whose surface is at height h,
// following the texture flags (fit or repeat, rotation, mirror, angled projections).
//
// Positions that fall outside the picture (a cell cut below the bottom or standing above the
// top in an angled projection, or a negative remainder) are clamped to the nearest column
// 0..W-1 and stored row 0..V-1, so no read ever leaves the picture.

#include <cstdint>

#include "sim/pixel_buffer.h"

namespace kelvora {

inline constexpr int32_t kTextureMappingOn = 1;
inline constexpr int32_t kTextureFit = 2;
inline constexpr int32_t kTextureMirror = 16;
inline constexpr int32_t kTextureProjection = 32;
inline int32_t TextureRotationCode(int32_t flags) { return (flags >> 2) & 3; }
inline int32_t TextureProjectionMode(int32_t flags) { return (flags >> 6) & 3; }

// A picture that can be read: 24 bits per pixel, rows of at least 3 * width bytes, all rows present.
bool IsUsableTexture(const PixelBuffer& picture);

// Texture mode applies while bit 0 of the flags is set and a usable picture is loaded.
bool TextureModeOn(int32_t textureFlags, const PixelBuffer* picture);

class TexelLookup {
 public:
  TexelLookup() = default;  // a placeholder for plain mode; Color() must not be called on it
  // `picture` must stay alive and unchanged while the lookup is used; it must be usable.
  TexelLookup(const PixelBuffer& picture, int32_t textureFlags, int32_t matX, int32_t matY, float topHeight);

  // Texel column u and stored row w, always inside the picture.
  void Position(int32_t x, int32_t y, float h, int32_t& u, int32_t& w) const;
  // The texel as a colour word 0x00BBGGRR.
  uint32_t Color(int32_t x, int32_t y, float h) const;

 private:
  const uint8_t* pixels_ = nullptr;
  int32_t width_ = 1;
  int32_t height_ = 1;
  int32_t stride_ = 0;
  int32_t matX_ = 1;
  int32_t matY_ = 1;
  float top_ = 0.0f;
  int32_t roundedTop_ = 0;
  bool fit_ = false;
  bool mirror_ = false;
  bool projection_ = false;
  int32_t rotation_ = 0;
  int32_t mode_ = 0;
};

}  // namespace kelvora
