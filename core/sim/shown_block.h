#pragma once
// What a picture of the document shows: the workpiece, the cells of its display region and
// the look. The cutting session fills it from the document; the 3D drawings take it, so that
// neither they nor the front ends need to know how the document keeps its effective range.

#include <cstdint>

#include "sim/surface_look.h"
#include "sim/workpiece.h"

namespace kelvora {

// A rectangle of cells: left, bottom, right, top (cell rows bottom-up).
struct CellRange {
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t top = 0;
  bool operator==(const CellRange&) const = default;
};

struct ShownBlock {
  const Workpiece* workpiece = nullptr;  // the document's; valid while the document is
  CellRange cells;                       // the display region (RangeInCells)
  bool effectiveRangeOn = false;
  SurfaceLook look;
};

}  // namespace kelvora
