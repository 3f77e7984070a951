#pragma once
// The tool footprint: a square raster of the tool surface's height above its tip, in dots,
// for each cell offset around the tip (32767 where the tool does not reach), with its
// cross-section, the engraving tool's flank band and slope, and the tool-marker picture.
// Memory is taken only by Build; cutting reads the raster without allocating.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/cutting_profile.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Raster value of a cell the tool does not reach.
inline constexpr float kNoCut = 32767.0f;

// Largest raster side accepted. A wider tool (a hostile profile text or header, or an
// extreme zoom) would need gigabytes; Build refuses it instead.
inline constexpr int32_t kMaxFootprintWidth = 8192;

class Footprint {
 public:
  // Builds the raster from the tool description for the given dot size. Returns false when
  // the tool is too wide for kMaxFootprintWidth or its size is not a finite number; the
  // footprint is then the 2-dot minimum that cuts nothing. A custom profile without one
  // complete entry also gets that minimum footprint (and Build returns true).
  bool Build(const CuttingProfile& profile, int32_t stepsPerMm, int32_t scale, int32_t zoom);

  bool Built() const { return w_ > 0; }
  // The last Build failed because its raster could not be allocated, not because the tool
  // is too wide or not a number.
  bool outOfMemory() const { return outOfMemory_; }
  // Bytes the raster, the cross-section and the marker picture hold.
  size_t Bytes() const {
    return raster_.capacity() * sizeof(float) + crossSection_.capacity() * sizeof(float) + image_.bytes.capacity();
  }
  int32_t w() const { return w_; }
  int32_t R() const { return w_ / 2; }
  int32_t bandWidth() const { return bandWidth_; }
  float flankSlope() const { return flankSlope_; }
  // Raster value of row r (grid row offset r - R), column c (grid column offset c - R).
  float At(int32_t r, int32_t c) const { return raster_[static_cast<size_t>(r) * w_ + c]; }
  const float* Row(int32_t r) const { return raster_.data() + static_cast<size_t>(r) * w_; }
  // Smallest value of raster row r. The raster is symmetric about its diagonal, so this is
  // also the smallest value of raster column r.
  float CrossSection(int32_t r) const { return crossSection_[r]; }
  const float* CrossSectionData() const { return crossSection_.data(); }
  float SmallestValue() const { return smallestValue_; }

  // The tool-marker picture, w x w. Picture row r (bottom-up) shows raster row r, so drawn
  // top-down the first line on screen is raster row w - 1: the marker has machine Y upwards
  // like the plan view.
  const PixelBuffer& Image() const { return image_; }

  // What the raster was built from; the graphs' units and scales need them.
  int32_t stepsPerMm() const { return stepsPerMm_; }
  int32_t scale() const { return scale_; }
  int32_t zoom() const { return zoom_; }
  float toolDiameter() const { return toolDiameter_; }
  // Changes with every Build, unique among all footprints: what is derived from the raster
  // elsewhere knows when to derive it again.
  uint64_t generation() const { return generation_; }

 private:
  bool Allocate(int32_t w);
  void BuildEmpty();
  void BuildSquare(float r2);
  void BuildBall(float r, float r2);
  void BuildEngraving(const CuttingProfile& profile, float r, float r2);
  bool BuildCustom(const CuttingProfile& profile);
  void FinishCrossSection();
  void Paint(int32_t r, int32_t c, uint8_t grey);

  int32_t w_ = 0;
  int32_t bandWidth_ = 0;
  float flankSlope_ = 0.0f;
  float smallestValue_ = kNoCut;
  std::vector<float> raster_;
  std::vector<float> crossSection_;
  PixelBuffer image_;
  int32_t stepsPerMm_ = 0;
  int32_t scale_ = 1;
  int32_t zoom_ = 1;
  float toolDiameter_ = 0.0f;
  uint64_t generation_ = 0;
  bool outOfMemory_ = false;
};

// One (radius, height) pair of a custom profile, in mm.
struct ProfilePoint {
  float radius;
  float height;
};

// Reads the custom profile text: entries ended by ';'; the first unsigned decimal number of
// an entry is the radius and the next the height, anything else separates. An entry counts
// only when it has both numbers and its ';' is reached.
std::vector<ProfilePoint> ParseToolProfile(const std::string& text);

}  // namespace kelvora
