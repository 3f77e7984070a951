#pragma once
// The measuring grid of the plan view and the window title that states the workpiece size,
// the size of one dot and, with the grid on, the grid spacing. Pure arithmetic: the widget
// draws the lines this file lists and shows the text it formats.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

// Scale values of the view, recomputed with the title.
struct GridScale {
  float dotsPerInch = 0.0f;  // zoom * resolution / scale
  // Distance between two grid lines: tenths of a millimetre (metric) or 1/256 inch (imperial).
  int32_t step = 1;
  // Every periodThick-th line is thick black, else every periodThin-th thin black, else every
  // periodGrey-th grey; the other lines are light grey.
  int32_t periodThick = 1;
  int32_t periodThin = 1;
  int32_t periodGrey = 1;
  bool useInch = false;
  bool operator==(const GridScale&) const = default;
};

// Metric: the width of 16 dots in tenths of a millimetre rounded to 1, 2 or 5 times a power of
// ten. Imperial: the width of 32 dots in 1/256 inch rounded to a power of two. Sizes that are
// not positive give a grid step of one unit.
GridScale ComputeGridScale(int32_t zoom, int32_t resolution, int32_t scale, bool useInch);

struct TitleTexts {
  std::string title;      // without the grid spacing
  std::string gridTitle;  // the title followed by the grid spacing
};

// "Kelvora <X:40.0, Y:30.0, Z:20.0> (1dot: 1/10mm)" and "... : [1.0mm]" in metric;
// "X:1.575, Y:1.181, Z:0.787 (1dot: 1/254inch)" and "... : [0.125inch]" in imperial.
// Sizes are the workpiece's material sizes in millimetres.
TitleTexts MakeTitleTexts(float sizeX, float sizeY, float sizeZ, int32_t scale, int32_t zoom, int32_t resolution,
                          const GridScale& grid);

enum class GridPen { kThick, kThin, kGrey, kLight };

struct GridLine {
  int32_t position = 0;  // image column of a vertical line, image row of a horizontal one
  GridPen pen = GridPen::kLight;
  bool operator==(const GridLine&) const = default;
};

// The vertical lines of a picture `width` pixels wide, measured from its left edge, and the
// horizontal lines of a picture `height` pixels high, measured from its bottom edge (so the
// first horizontal line lies on row height - 1). A line lies on the first pixel whose
// distance reaches a multiple of the step. `lines` is cleared first; its memory is reused.
void VerticalGridLines(int32_t width, const GridScale& grid, std::vector<GridLine>& lines);
void HorizontalGridLines(int32_t height, const GridScale& grid, std::vector<GridLine>& lines);

}  // namespace kelvora
