#pragma once
// The colours of the realistic picture's surfaces before the light falls on them: the
// material, the texture picture mapped onto the cells as the plan view and the detail
// rendering map it, colours by depth, and over these the cells the checks found and the
// deviation from a design model, with the legends of those marks. Every colour is a pure
// function of the cell, so the picture stays the same on any thread count.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render2d/texel_lookup.h"
#include "render3d/scene.h"
#include "sim/deviation_map.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

using SurfaceRgb = std::array<float, 3>;  // red, green, blue, 0..255

// What is drawn over the surface. A null pointer, cells shorter than the grid or a map of
// another grid leave that mark out.
struct SurfaceMarks {
  const std::vector<uint8_t>* checkCells = nullptr;  // bit (1 << kind) per cell (RunChecks::cells)
  const std::vector<uint8_t>* rapidCells = nullptr;  // 1 where a rapid move cut (RapidCutMeter::cells)
  const DeviationMap* deviation = nullptr;           // the comparison with a design model
};

class SurfaceColours {
 public:
  // `deepest` is the depth in dots the depth colours' ramp ends at. The scene's workpiece
  // and texture picture must outlive the colours.
  SurfaceColours(const Scene3D& scene, bool depthColors, const SurfaceMarks& marks, float deepest);

  // The top face of the grid cell (column, row) with the height `raw` (the workpiece's value,
  // below 0 where cut through) and `depth` dots below the top.
  SurfaceRgb Top(int32_t column, int32_t row, float raw, float depth) const {
    // Kept here, so that the plain surface, the usual case, costs what it did before marks.
    if (!plain_) return MarkedTop(column, row, raw, depth);
    if (raw >= top_) return uncut_;
    if (depthColors_) return DepthColour(depth);
    const float fade = deepest_ > 0.0f ? 1.0f - 0.3f * depth / deepest_ : 1.0f;
    return {cut_[0] * fade, cut_[1] * fade, cut_[2] * fade};
  }
  // A side wall's colour at the grid cell along it, at `height` above the block's bottom.
  SurfaceRgb Wall(int32_t column, int32_t row, float height) const;

  bool textured() const { return textured_; }
  bool checksShown() const { return checks_ || rapid_; }
  bool deviationShown() const { return deviation_ != nullptr; }
  // The depth colours' legend belongs in the picture (the deviation's colours replace them).
  bool depthLegendShown() const { return depthColors_ && deviation_ == nullptr; }
  // Bits of the kinds that marked at least one cell.
  uint32_t checkKindsFound() const { return kindsFound_; }

 private:
  SurfaceRgb MarkedTop(int32_t column, int32_t row, float raw, float depth) const;
  SurfaceRgb DepthColour(float depth) const;

  const Workpiece& workpiece_;
  bool plain_ = true;  // no texture, checks or deviation
  float top_ = 0.0f;
  float deepest_ = 0.0f;
  bool depthColors_ = false;
  bool colorSurface_ = false;
  bool textured_ = false;
  TexelLookup texel_;
  SurfaceRgb uncut_{}, cut_{};
  const uint8_t* checks_ = nullptr;
  const uint8_t* rapid_ = nullptr;
  const DeviationMap* deviation_ = nullptr;
  uint32_t kindsFound_ = 0;
};

// The legends in the picture (rows bottom-up): the check kinds of `kindBits` in the top left
// corner, the deviation's colours with their limits in mm in the top right corner. Nothing is
// drawn on a picture less than twice as wide as a legend or one and a half times as high.
void DrawChecksLegend(PixelBuffer& picture, uint32_t kindBits);
void DrawDeviationLegend(PixelBuffer& picture, const DeviationMap& map);

}  // namespace kelvora
