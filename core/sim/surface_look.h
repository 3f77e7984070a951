#pragma once
// How the workpiece surface looks: the light, the workpiece and surface colours, the
// texture and the palette modes. The document holds these values; the 2D and 3D renderers and the views that
// listen to a run read them through this one struct, so neither needs the document.

#include <cstdint>

#include "sim/pixel_buffer.h"

namespace kelvora {

// The 2D view's palette modes, numbered as their commands ("OPTION" "PALETTE" keeps one):
// "Do Not Use" (no palette), "Halftone" and "Optimize Workpiece Colors".
inline constexpr int32_t kPaletteDoNotUse = 32798;
inline constexpr int32_t kPaletteHalftone = 32799;
inline constexpr int32_t kPaletteOptimized = 32800;
inline constexpr bool IsPaletteMode(int32_t mode) { return mode >= kPaletteDoNotUse && mode <= kPaletteOptimized; }

// Selecting a palette mode: when it differs from `currentMode` (and is one of the three
// modes) stores it and returns true; the caller then rebuilds the palette (BuildPalette) and
// redraws. The active mode returns false.
inline bool SelectPaletteMode(int32_t& currentMode, int32_t mode) {
  if (!IsPaletteMode(mode) || mode == currentMode) return false;
  currentMode = mode;
  return true;
}

struct ShadingSettings {
  float lightX = 0.0f;  // unit vector towards the light
  float lightY = 0.0f;
  float lightZ = 1.0f;
  int32_t brightnessPrimary = 950;   // MAX: directional light
  int32_t brightnessSecondary = 50;  // MIN: ambient light
  int32_t shadingThreshold = 750;    // OBJ: level that shows the base colour unchanged
  int32_t objR = 0;                  // workpiece colour
  int32_t objG = 128;
  int32_t objB = 255;
};

struct SurfaceLook {
  ShadingSettings shading;
  uint32_t surfaceColor = 0xff0000u;  // 0x00BBGGRR, the uncut top face with "Color Surface"
  bool colorSurface = false;          // "Color Surface": the uncut top face in surfaceColor
  int32_t textureFlags = 0;
  const PixelBuffer* textureBitmap = nullptr;  // null or empty: no picture
};

}  // namespace kelvora
