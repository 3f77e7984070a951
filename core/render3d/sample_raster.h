#pragma once
// The depth buffer of the realistic rendering: one 64-bit key per sample, the nearest depth
// in the high half and the kind of surface in the low half. A sample keeps the smallest key
// written to it, which makes the result independent of the order in which triangles arrive,
// so any number of threads may write the same buffer and the picture stays the same.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvora {

// What a sample shows.
enum class SampleKind : uint8_t {
  kTop = 0,       // the height field
  kSideLeft = 1,  // the block's outer walls, by the direction they face
  kSideRight = 2,
  kSideFront = 3,
  kSideBack = 4,
  kCutter = 5,     // the tool's cutting part (its normal from the tool's axis)
  kCutterEnd = 6,  // the flat end of a square end mill
  kShank = 7,
  kShankTop = 8,
  kCutterTip = 9,  // the sphere of a ball end mill or the cone of an engraving tool
};

inline constexpr uint64_t kNoSample = ~uint64_t{0};

// Key of a sample at projected depth z (larger is nearer the viewer).
uint64_t SampleKey(float z, SampleKind kind);
float DepthOfKey(uint64_t key);
inline SampleKind KindOfKey(uint64_t key) { return static_cast<SampleKind>(key & 0xffu); }

// A corner in sample coordinates (sample k spans k..k+1, its centre at k + 0.5; v counts rows
// from the bottom) with its projected depth.
struct SampleVertex {
  float u = 0.0f;
  float v = 0.0f;
  float z = 0.0f;
};

class SampleGrid {
 public:
  // Sizes the grid and sets every sample to kNoSample; false when the memory cannot be had.
  bool Reset(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint64_t At(int32_t column, int32_t row) const { return keys_[static_cast<size_t>(row) * width_ + column]; }

  // Writes the samples whose centres the triangle covers. Corners are rounded to 1/16 sample
  // and the edges tested exactly in integers with a top-left rule, so neighbouring triangles
  // neither leave gaps nor cover a sample twice. Triangles with a corner that is not finite or
  // lies beyond +-2^24 samples are left out. Safe to call from several threads at once.
  void Triangle(const SampleVertex& a, const SampleVertex& b, const SampleVertex& c, SampleKind kind);

 private:
  void Keep(size_t index, uint64_t key);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint64_t> keys_;
};

}  // namespace kelvora
