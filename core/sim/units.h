#pragma once
// Units and the rounding rules shared by the whole simulator. A tool-path coordinate is a
// number of machine steps (1/resolution inch); a dot is one cell of the height field and
// is scale / zoom steps wide; heights are counted in dots.

#include <cstdint>
#include <limits>

namespace kelvora {

// Marker for "no position yet" in the interpreters' previous X and Y.
inline constexpr int32_t kNoPosition = std::numeric_limits<int32_t>::max();

// Integer steps per millimetre: 40 for 1016 steps per inch, 100 for 2540.
constexpr int32_t StepsPerMm(int32_t resolution) { return resolution * 10 / 254; }

// floor(a / b) for b > 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Cell index of a step position: p * zoom / scale taken to the nearest whole number,
// halves going up (for negative p as floor(v + 0.5) too). Computed exactly.
constexpr int32_t CellOfStep(int64_t p, int32_t zoom, int32_t scale) {
  return static_cast<int32_t>(FloorDiv(2 * p * zoom + scale, 2 * static_cast<int64_t>(scale)));
}

// v * zoom / scale to the nearest whole number with halves away from zero (move regions).
constexpr int32_t CellOfStepAwayFromZero(int64_t v, int32_t zoom, int32_t scale) {
  int64_t magnitude = v < 0 ? -v : v;
  int64_t cells = (2 * magnitude * zoom + scale) / (2 * static_cast<int64_t>(scale));
  return static_cast<int32_t>(v < 0 ? -cells : cells);
}

// A height or tip depth in steps expressed in dots (float arithmetic, no rounding).
inline float DotsOfSteps(float steps, int32_t zoom, int32_t scale) {
  return steps * static_cast<float>(zoom) / static_cast<float>(scale);
}

// Height of the uncut top surface in dots: matZ * zoom / scale.
inline float TopHeightDots(int32_t matZ, int32_t zoom, int32_t scale) {
  return DotsOfSteps(static_cast<float>(matZ), zoom, scale);
}

// MulDiv: a * b / c with an exact intermediate, rounded to nearest, halves away from zero.
// Returns -1 for c == 0: callers treat that as "no value", so a zero divisor never traps.
constexpr int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  int64_t p = a * b;
  bool negative = (p < 0) != (c < 0);
  int64_t pa = p < 0 ? -p : p;
  int64_t ca = c < 0 ? -c : c;
  int64_t q = (2 * pa + ca) / (2 * ca);
  return static_cast<int32_t>(negative ? -q : q);
}

// trunc(v) saturated to the int32 range, NaN giving 0: sizes come from files and settings,
// and converting a float outside the range is undefined.
inline int32_t TruncToInt32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Grid cells along one side for a material length in mm: trunc(s * size / scale + 2.5)
// with the lowest bit cleared, so the grid is always even.
inline int32_t GridCells(int32_t stepsPerMm, float sizeMm, int32_t scale) {
  return TruncToInt32(static_cast<float>(stepsPerMm) * sizeMm / static_cast<float>(scale) + 2.5f) & ~1;
}

// Workpiece thickness in steps for a material height in mm: trunc(s * size + 0.5).
inline int32_t ThicknessSteps(int32_t stepsPerMm, float sizeMm) {
  return TruncToInt32(static_cast<float>(stepsPerMm) * sizeMm + 0.5f);
}

// Truncation toward zero of a tool-path number in steps, saturated far past any position
// limit yet small enough that sums of a few such values stay in 64 bits; NaN reads as 0.
inline int64_t TruncSteps(float value) {
  constexpr float kLimit = 1.0e18f;
  if (!(value == value)) return 0;
  if (value >= kLimit) return static_cast<int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(value);
}

// The whole step nearest to a tool-path number, halves away from zero: trunc(v + 0.5) for
// v >= 0 and its mirror image below, so that -1000.0 stays -1000 (trunc(v + 0.5) alone would
// move every negative position one step towards zero).
inline int64_t NearestStep(float value) { return value < 0.0f ? -TruncSteps(-value + 0.5f) : TruncSteps(value + 0.5f); }

inline constexpr double kDegreesToRadians = 0.017453292519944444;

// v clamped into the int32 range.
constexpr int32_t SaturateToInt32(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
}

}  // namespace kelvora
