/*
 * Rasterises triangles into a grid of depth keys with integer edge tests. Triangle rounds the
 * corners to fixed point, walks the samples of the clipped bounding box, interpolates the depth of
 * the covered ones and hands each key to Keep, which only ever lowers a stored value. Reset has to
 * come first, because a grid of size 0 takes no samples, and it must not run while other threads
 * write.
 */
#include "render3d/sample_raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <new>

namespace kelvora {

namespace {

// With 16 steps per sample, coordinates stay within 2^28, so the products in Edge stay within 2^58
// and cannot overflow 64 bits.
constexpr float kCornerLimit = 16777216.0f;  // 2^24 samples
constexpr int64_t kSub = 16;                 // fixed-point steps per sample

// Depth bits ordered so that a nearer (larger) z gives a smaller number.
uint32_t OrderedDepth(float z) {
  // Negative floats grow in bit value as they fall, so they are inverted, and the others are moved
  // above them. Depth 2 gives 0x3fffffff, depth 1 gives 0x407fffff and depth -1 gives 0xbf800000.
  const uint32_t bits = std::bit_cast<uint32_t>(-z);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

float DepthOfOrdered(uint32_t ordered) {
  const uint32_t bits = (ordered & 0x80000000u) != 0 ? ordered & 0x7fffffffu : ~ordered;
  return -std::bit_cast<float>(bits);
}

struct Fixed {
  int64_t x;
  int64_t y;
};

bool ToFixed(const SampleVertex& p, Fixed& f) {
  // The comparisons are negated so that a NaN coordinate fails as well.
  if (!(std::fabs(p.u) < kCornerLimit) || !(std::fabs(p.v) < kCornerLimit) || !std::isfinite(p.z)) return false;
  f = {std::llround(p.u * static_cast<float>(kSub)), std::llround(p.v * static_cast<float>(kSub))};
  return true;
}

// Twice the signed area of a, b and the point: positive when the point lies left of the direction
// from a to b.
int64_t Edge(const Fixed& a, const Fixed& b, int64_t px, int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// One of the two directions of every edge owns the samples exactly on it.
bool OwnsEdge(const Fixed& a, const Fixed& b) {
  const int64_t dy = b.y - a.y;
  return dy < 0 || (dy == 0 && b.x > a.x);
}

// First and last sample index whose centre k * kSub + kSub / 2 lies in [low, high].
int64_t FirstCentre(int64_t low) {
  // Integer division truncates toward zero, so negative values need their own rounding. For low =
  // 9 the result is 1, as centre 0 lies at 8.
  const int64_t t = low - kSub / 2;
  return t >= 0 ? (t + kSub - 1) / kSub : -((-t) / kSub);
}
int64_t LastCentre(int64_t high) {
  const int64_t t = high - kSub / 2;
  return t >= 0 ? t / kSub : -((-t + kSub - 1) / kSub);
}

}  // namespace

uint64_t SampleKey(float z, SampleKind kind) {
  // At equal depth the smaller kind wins, so kTop beats kCutter.
  return static_cast<uint64_t>(OrderedDepth(z)) << 32 | static_cast<uint64_t>(kind);
}

float DepthOfKey(uint64_t key) { return DepthOfOrdered(static_cast<uint32_t>(key >> 32)); }

bool SampleGrid::Reset(int32_t width, int32_t height) {
  // Cleared first, so a failed allocation leaves an empty grid.
  width_ = 0;
  height_ = 0;
  try {
    keys_.assign(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), kNoSample);
  } catch (const std::bad_alloc&) {
    keys_.clear();
    keys_.shrink_to_fit();
    return false;
  }
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  return true;
}

void SampleGrid::Keep(size_t index, uint64_t key) {
  std::atomic_ref<uint64_t> slot(keys_[index]);
  uint64_t seen = slot.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, and the loop ends once the slot holds a key at least as
  // small.
  while (key < seen && !slot.compare_exchange_weak(seen, key, std::memory_order_relaxed)) {
  }
}

void SampleGrid::Triangle(const SampleVertex& a, const SampleVertex& b, const SampleVertex& c, SampleKind kind) {
  Fixed p0, p1, p2;
  if (!ToFixed(a, p0) || !ToFixed(b, p1) || !ToFixed(c, p2)) return;
  float z0 = a.z, z1 = b.z, z2 = c.z;
  int64_t area = Edge(p0, p1, p2.x, p2.y);
  if (area == 0) return;
  // Makes the winding uniform, so both facings are drawn; the depths must move with their corners.
  if (area < 0) {
    std::swap(p1, p2);
    std::swap(z1, z2);
    area = -area;
  }
  const int64_t left = std::max<int64_t>(FirstCentre(std::min({p0.x, p1.x, p2.x})), 0);
  const int64_t right = std::min<int64_t>(LastCentre(std::max({p0.x, p1.x, p2.x})), width_ - 1);
  const int64_t bottom = std::max<int64_t>(FirstCentre(std::min({p0.y, p1.y, p2.y})), 0);
  const int64_t top = std::min<int64_t>(LastCentre(std::max({p0.y, p1.y, p2.y})), height_ - 1);
  if (left > right || bottom > top) return;
  // A sample exactly on an edge that the triangle does not own is outside.
  const int64_t bias0 = OwnsEdge(p1, p2) ? 0 : -1;
  const int64_t bias1 = OwnsEdge(p2, p0) ? 0 : -1;
  const int64_t bias2 = OwnsEdge(p0, p1) ? 0 : -1;
  const double inverseArea = 1.0 / static_cast<double>(area);
  for (int64_t row = bottom; row <= top; ++row) {
    const int64_t py = row * kSub + kSub / 2;
    for (int64_t column = left; column <= right; ++column) {
      const int64_t px = column * kSub + kSub / 2;
      const int64_t w0 = Edge(p1, p2, px, py), w1 = Edge(p2, p0, px, py), w2 = Edge(p0, p1, px, py);
      if (w0 + bias0 < 0 || w1 + bias1 < 0 || w2 + bias2 < 0) continue;
      // The three weights add up to `area`, so the product is the weighted mean of the corner
      // depths.
      const double z =
          (static_cast<double>(w0) * z0 + static_cast<double>(w1) * z1 + static_cast<double>(w2) * z2) * inverseArea;
      Keep(static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column),
           SampleKey(static_cast<float>(z), kind));
    }
  }
}

}  // namespace kelvora
