#pragma once
// Drawings over a plan-view picture (one pixel per cell, buffer row y = cell row y): the
// cells that rapid moves cut, and the tool path itself with the tool's position. They draw
// into whatever buffer they are given, so a caller that keeps its picture clean draws them
// over a copy.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/cutting_run.h"
#include "sim/dry_run.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

// Colours as 0x00BBGGRR words.
inline constexpr uint32_t kRapidCutMarkColor = 0x00FF00FF;  // magenta, mixed half and half with the cell
inline constexpr uint32_t kFeedPathColor = 0x0000A000;      // green
inline constexpr uint32_t kRapidPathColor = 0x00008CFF;     // orange: pen-up and G0 moves
inline constexpr uint32_t kToolPositionColor = 0x0000FFFF;  // yellow square in a black ring
inline constexpr int32_t kToolPositionRadius = 2;           // the square is 2 * radius + 1 pixels wide

// Whether `picture` is a plan-view picture of the grid (matX x matY pixels).
bool IsPlanPicture(const PixelBuffer& picture, const Workpiece& workpiece);

// Each cell whose byte in `cells` (x + y * matX) is not 0 gets the mean of its colour and
// kRapidCutMarkColor, per channel, rounded down. Nothing happens unless `picture` is a plan
// picture of the grid and `cells` covers it.
void MarkRapidCutCells(PixelBuffer& picture, const Workpiece& workpiece, const std::vector<uint8_t>& cells);

// A tool position in machine steps (x, y relative to the grid corner).
struct ToolSpot {
  int32_t x = 0;
  int32_t y = 0;
};

// Where the tool stands for the drawing: where a stopped run left it, else at the end of the
// path (nothing without a move). `length` is the tool path's.
std::optional<ToolSpot> CurrentToolSpot(const CuttingRunState& state, int32_t length,
                                        std::span<const TracedMove> moves);

// The moves as one-pixel lines from cell to cell (steps to cells as the run maps them), in
// path order, feed moves in kFeedPathColor and rapid moves in kRapidPathColor, clipped to
// the picture; then the tool position, if any. Nothing happens unless `picture` is a plan
// picture of the grid.
void DrawToolPath(PixelBuffer& picture, const Workpiece& workpiece, std::span<const TracedMove> moves,
                  std::optional<ToolSpot> tool);

}  // namespace kelvora
