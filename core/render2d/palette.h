#pragma once
// The optional 256-colour palette of the 2D view, which keeps the true-colour picture
// looking right on a palette-based display. Three modes, identified by their command
// numbers: "Do Not Use" (no palette), "Halftone" and "Optimize Workpiece Colors".

#include <cstdint>
#include <vector>

#include "sim/surface_look.h"

namespace kelvora {

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};

inline constexpr int32_t kOptimizedPaletteSize = 149;
inline constexpr int32_t kHalftonePaletteSize = 256;

// 0..63 black towards the workpiece colour, 64..127 the workpiece colour towards white
// (MulDiv steps of 1/64), 128 the surface colour (a colour word 0x00BBGGRR), 129..148 the
// 20 standard static colours.
std::vector<PaletteEntry> OptimizedPalette(int32_t red, int32_t green, int32_t blue, uint32_t surfaceColor);

// A general-purpose 256-entry palette: the first ten static colours, a 6 x 6 x 6 colour cube,
// twenty greys between the cube's levels and the last ten static colours.
std::vector<PaletteEntry> HalftonePalette();

// The palette of a mode: empty for "Do Not Use" and any value that is not a palette mode.
std::vector<PaletteEntry> BuildPalette(int32_t mode, int32_t red, int32_t green, int32_t blue, uint32_t surfaceColor);

}  // namespace kelvora
