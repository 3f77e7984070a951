#pragma once
// Everything a 3D picture depends on besides the camera, filled by the caller from the
// document and the view. The renderers only read it.

#include <array>
#include <cstdint>

#include "render3d/display_region.h"
#include "sim/shown_block.h"
#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

// The document's values a 3D drawing reads, and the view's base height.
struct Scene3D {
  const Workpiece* workpiece = nullptr;  // must outlive the drawing; no heights: nothing drawn
  DisplayRegion region;                  // limited to the grid before use
  bool effectiveRangeOn = false;         // perspective distance from the region, not the grid
  int32_t baseHeight = 0;                // BaseHeight(), kept by the view between drawings
  // The unit light vector, brightness values, workpiece colour and texture. The surface colour
  // and "Color Surface" play no part in any 3D picture.
  SurfaceLook look;
};

// The workpiece colour word of a look, each channel held to 0..255.
uint32_t WorkpieceColorOf(const SurfaceLook& look);

// The look's unit light vector.
inline std::array<float, 3> UnitLightOf(const SurfaceLook& look) {
  return {look.shading.lightX, look.shading.lightY, look.shading.lightZ};
}

// The scene of a block as the document shows it, with the view's base height (kept between
// drawings), and that base height computed afresh (BaseHeight of the block's region).
Scene3D SceneOf(const ShownBlock& block, int32_t baseHeight);
int32_t BaseHeightOf(const ShownBlock& block);

// The default region of a workpiece with its base height, the default light (-0.5, 0.5, 1
// made a unit vector), brightness values and workpiece colour, no texture.
Scene3D DefaultScene(const Workpiece& workpiece);

}  // namespace kelvora
