#pragma once
// How far the cut surface is from the part it should become, cell by cell: positive where
// material is left, negative where the tool went too deep (a gouge). Made by the comparison
// with a design model (export/model_compare.h), drawn by render2d/deviation_picture.h.

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvora {

struct DeviationMap {
  int32_t width = 0;   // the workpiece's matX
  int32_t height = 0;  // its matY
  double cellMm = 0.0;
  double toleranceMm = 0.0;            // deviations within +-tolerance count as on size
  std::vector<float> deviationMm;      // row-major like the workpiece's heights
  double maxGougeMm = 0.0;             // deepest gouge, as a positive depth (0: none)
  double maxLeftMm = 0.0;              // most material left (0: none)
  double gougeMm3 = 0.0;               // gouges deeper than the tolerance, their full depth
  double leftMm3 = 0.0;                // material left beyond the tolerance, all of it
  std::optional<int32_t> worstGougeX;  // the cell of the deepest gouge, when it is beyond the tolerance
  std::optional<int32_t> worstGougeY;
  int64_t cellsUnderModel = 0;  // cells whose centre the model covers

  bool GougeBeyondTolerance() const { return maxGougeMm > toleranceMm; }
  float Deviation(int32_t x, int32_t y) const { return deviationMm[static_cast<size_t>(y) * width + x]; }
};

}  // namespace kelvora
