#pragma once
// The Workpiece Setup dialog's arithmetic: the reduced scales it offers, the grid a block of
// material gives, the estimate of the memory the new workpiece needs with the text shown for
// it, and the ranges and spins of the size fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "setup/field_exchange.h"
#include "setup/setup_lengths.h"

namespace kelvora {

inline constexpr const char* kNotEnoughMemory = "Not enough memory.\nContinue?";

// The 26 reduced scales of the drop-down list, the same for every resolution.
std::span<const int32_t> WorkpieceScales();
// "1/%d".
std::string ScaleItemText(int32_t scale);
// The list index of `scale`; the first item when the list does not hold it.
int32_t ScaleItemIndex(int32_t scale);

struct WorkpieceGrid {
  int32_t cellsX = 0;
  int32_t cellsY = 0;
};

// The grid of a block whose sides are shown as `shownX` by `shownY` (mm, or inches with
// `inch`). `resolutionChoice` 0 is 1/40 mm, 1 is 1/100 mm; any other value uses `resolution`
// (steps per inch). Each side is trunc(side * cells per unit / scale + 2.5) with its lowest
// bit cleared.
WorkpieceGrid WorkpieceSetupGrid(float shownX, float shownY, int32_t resolutionChoice, int32_t resolution,
                                 int32_t scale, bool inch);

// Bytes the workpiece of that grid needs: the height field and the pictures of the views,
// ((X + Y + 3) with its two lowest bits cleared) * ((X + Y + 1) / 2) * 3 + X * Y * 4, worked
// out in extended precision and kept as a float.
float WorkpieceMemoryEstimate(const WorkpieceGrid& grid);
// The estimate as whole bytes: trunc(m + 0.5).
double WorkpieceMemoryBytes(float estimate);
// "1.17 MBytes", "20.0 KBytes", "500 KBytes", "100 Bytes": GBytes, MBytes or KBytes with
// "%4.02f" shortened to four characters or to the whole number, else "%d Bytes".
std::string MemoryEstimateText(float estimate);

// Whether to ask kNotEnoughMemory: the machine's memory is known and smaller than the estimate.
bool ExceedsPhysicalMemory(std::optional<uint64_t> physicalBytes, float estimate);

// The range of a size field: 0.01 .. maximum mm, or 0.001 .. maximum * 0.03937008 inch.
FloatRange WorkpieceSizeRange(float maximumSize, bool inch);
// One action of a size spin: by 0.1 mm (0.01 inch) between the step and the spin limit.
float SpinWorkpieceSize(float shown, SpinAction action, float maximumSize, bool inch);

}  // namespace kelvora
