#pragma once
// The cut workpiece against the design model: for every cell the signed distance between the
// cut surface and the model's top surface straight above or below the cell's centre.
//
// The model is placed in the block's coordinates, those of the STL files Kelvora writes
// (millimetres, the block's lower-left bottom corner at the origin, z up from the bottom),
// moved by `offset`. Where the model does not cover a cell's centre the part has nothing
// there, so its top is the block's bottom. A model below the bottom counts as the bottom.
//
// Triangles are rasterised onto the cell centres, keeping the top-most height per cell, so a
// model of a million triangles over a 2000 x 2000 grid costs about one pass over each.

#include <array>
#include <cstdint>
#include <vector>

#include "export/stl_reader.h"
#include "sim/deviation_map.h"
#include "sim/workpiece.h"

namespace kelvora {

// The model's top height in mm above the block's bottom per cell centre, row-major; NaN
// where no triangle covers the centre.
std::vector<float> ModelTopHeights(const std::vector<StlTriangle>& model, const Workpiece& workpiece,
                                   int32_t stepsPerMm, const std::array<double, 3>& offset);

// The deviation map and its figures. `toleranceMm` is 0 or more. An empty map for a
// workpiece without heights.
DeviationMap CompareWithModel(const Workpiece& workpiece, int32_t stepsPerMm, const std::vector<StlTriangle>& model,
                              const std::array<double, 3>& offset, double toleranceMm);

}  // namespace kelvora
