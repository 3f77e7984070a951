#pragma once
// Everything a 3D picture depends on besides the camera, filled by the caller from the
// document and the view. The renderers only read it.

#include <array>
#include <cstdint>

#include "render3d/display_region.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

// The document's values a 3D drawing reads, and the view's base height.
struct Scene3D {
  const Workpiece* workpiece = nullptr;              // must outlive the drawing; no heights: nothing drawn
  DisplayRegion region;                              // limited to the grid before use
  bool effectiveRangeOn = false;                     // perspective distance from the region, not the grid
  int32_t baseHeight = 0;                            // BaseHeight(), kept by the view between drawings
  std::array<float, 3> unitLight{0.0f, 0.0f, 1.0f};  // the document's unit light vector
  int32_t brightnessPrimary = 950;                   // "MAX"
  int32_t brightnessSecondary = 50;                  // "MIN"
  int32_t shadingThreshold = 750;                    // "OBJ"
  uint32_t workpieceColor = 0xff8000u;               // 0x00BBGGRR, default (0, 128, 255)
  int32_t textureFlags = 0;                          // bit 0: texture mapping on
  const PixelBuffer* textureBitmap = nullptr;        // null or empty: no texture picture
};

// The default region of a workpiece with its base height, the default light (-0.5, 0.5, 1
// made a unit vector), brightness values and workpiece colour, no texture.
Scene3D DefaultScene(const Workpiece& workpiece);

}  // namespace kelvora
