#pragma once
// The cells where each check found something, drawn over a plan-view picture (one pixel per
// cell): one colour per kind, mixed half and half with the cell like the rapid-cut marks. A
// cell marked by several kinds shows one: rapid over shank over fixture over holder over
// table, the narrow over the wide. The legend's colours are these.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/pixel_buffer.h"
#include "sim/run_checks.h"
#include "sim/workpiece.h"

namespace kelvora {

// 0x00BBGGRR. Travel has no cells: the tool is off the block when it is past its travel.
uint32_t CheckKindColor(CheckKind kind);

// The colour word of the kind that shows in a cell marked with these kinds' bits; nothing
// without bits. The plan overlay and the realistic 3D picture both show this one.
std::optional<uint32_t> CheckCellColor(uint32_t kindBits);

// `checkCells` holds bit (1 << kind) per cell (RunChecks::cells), `rapidCells` 1 where a rapid
// move cut (RapidCutMeter::cells); either may be empty. Nothing happens unless `picture` is a
// plan picture of the grid.
void MarkCheckCells(PixelBuffer& picture, const Workpiece& workpiece, const std::vector<uint8_t>& checkCells,
                    const std::vector<uint8_t>& rapidCells);

}  // namespace kelvora
