/*
 * Turns the displayed block size into a cell grid, the grid into a byte estimate, and the estimate
 * into a text and a comparison with the machine's memory. The functions keep no state, so each
 * later figure must be worked out again when a size, resolution or scale changes. The scale list
 * and the size limits serve the input side.
 */
#include "setup/workpiece_setup.h"

#include <cmath>
#include <cstdio>

namespace kelvora {
namespace {

constexpr int32_t kScales[] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  12,  16,   20,
                               24, 25, 32, 40, 50, 80, 100, 200, 400, 500, 800, 1000, 2000};

// trunc(v + 2.5) with the lowest bit cleared; the sum in double as the float side is
// promoted there. Saturated, so that an absurd size cannot overflow the conversion.
int32_t EvenCells(float v) {
  // 100 mm at 40 cells per mm and scale 1 gives 4002.5, cut to 4002; a sum of 5.5 gives 5, then 4.
  const double t = std::trunc(static_cast<double>(v) + 2.5);
  // Only NaN differs from itself; it passes both range tests below, and converting it would be
  // undefined.
  if (!(t == t)) return 0;
  if (t >= 2147483647.0) return 2147483646;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t) & ~1;
}

}  // namespace

std::span<const int32_t> WorkpieceScales() { return kScales; }

std::string ScaleItemText(int32_t scale) { return "1/" + std::to_string(scale); }

int32_t ScaleItemIndex(int32_t scale) {
  for (size_t i = 0; i < std::size(kScales); ++i) {
    if (kScales[i] == scale) return static_cast<int32_t>(i);
  }
  return 0;
}

WorkpieceGrid WorkpieceSetupGrid(float shownX, float shownY, int32_t resolutionChoice, int32_t resolution,
                                 int32_t scale, bool inch) {
  if (scale <= 0) return {};
  const auto side = [&](float shown) -> int32_t {
    if (inch) {
      // 40 and 100 cells per mm times 25.4.
      const int32_t perInch = resolutionChoice == 0 ? 1016 : resolutionChoice == 1 ? 2540 : resolution;
      return EvenCells(shown * static_cast<float>(perInch) / static_cast<float>(scale));
    }
    if (resolutionChoice == 0 || resolutionChoice == 1) {
      const int32_t perMm = resolutionChoice == 0 ? 40 : 100;
      return EvenCells(shown * static_cast<float>(perMm) / static_cast<float>(scale));
    }
    // Dividing by 25.4 is written as times 10 over 254. The 64-bit product keeps a large scale
    // from overflowing.
    return EvenCells(static_cast<float>(resolution) * shown * 10.0f / static_cast<float>(int64_t{scale} * 254));
  };
  return {side(shownX), side(shownY)};
}

float WorkpieceMemoryEstimate(const WorkpieceGrid& grid) {
  const int64_t x = grid.cellsX;
  const int64_t y = grid.cellsY;
  // Row length is rounded up to a multiple of four, at 3 bytes per unit. A 4002 by 4002 grid gives
  // 8004 * 4002 * 3 = 96096024, plus 64064016 for the heights.
  const long double pictures =
      static_cast<long double>((x + y + 3) & ~int64_t{3}) * static_cast<long double>((x + y + 1) / 2) * 3.0L;
  const long double heights = static_cast<long double>(x) * static_cast<long double>(y) * 4.0L;
  return static_cast<float>(pictures + heights);
}

double WorkpieceMemoryBytes(float estimate) { return std::trunc(static_cast<double>(estimate) + 0.5); }

std::string MemoryEstimateText(float estimate) {
  const struct {
    double unit;
    const char* name;
  } units[] = {{1073741824.0, "GBytes"}, {1048576.0, "MBytes"}, {1024.0, "KBytes"}};
  for (const auto& u : units) {
    if (estimate < u.unit) continue;
    char number[64];
    std::snprintf(number, sizeof number, "%4.02f", static_cast<double>(estimate) / u.unit);
    std::string text = number;
    // The length is taken after rounding, so 9.996 arrives as "10.00". Digits are cut, not
    // rounded: "20.00" becomes "20.0" and "152.74" becomes "152".
    if (text.size() == 5) {
      text.resize(4);
    } else if (text.size() > 5 && text[text.size() - 3] == '.') {
      text.resize(text.size() - 3);
    }
    return text + " " + u.name;
  }
  char bytes[64];
  std::snprintf(bytes, sizeof bytes, "%d Bytes", static_cast<int32_t>(WorkpieceMemoryBytes(estimate)));
  return bytes;
}

bool ExceedsPhysicalMemory(std::optional<uint64_t> physicalBytes, float estimate) {
  return physicalBytes && static_cast<double>(*physicalBytes) < WorkpieceMemoryBytes(estimate);
}

FloatRange WorkpieceSizeRange(float maximumSize, bool inch) {
  return {MinimumShownLength(inch), MaximumShownLength(maximumSize, inch)};
}

float SpinWorkpieceSize(float shown, SpinAction action, float maximumSize, bool inch) {
  const float step = LengthSpinStep(inch);
  // The step is also the lower limit, so spinning stops above the smallest size the field accepts.
  return StepSpin(shown, action, step, step, LengthSpinLimit(maximumSize, inch));
}

}  // namespace kelvora
