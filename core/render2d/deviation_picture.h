#pragma once
// The deviation map as a picture: the plan of the block, one square per cell (magnified on
// small grids), coloured by how far the cut surface is from the design model, with a legend.

#include <cstdint>
#include <optional>
#include <string>

#include "render2d/tiny_text.h"
#include "sim/deviation_map.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Within the tolerance: green. Material left: blue, from light at the tolerance to dark at
// the most left on the map. Gouges: red, from light at the tolerance to dark at the deepest.
Rgb DeviationColour(const DeviationMap& map, float deviationMm);

// The picture (bottom-up like every pixel buffer): the map with the block's y upwards, the
// legend on its right. Empty for an empty map.
PixelBuffer DrawDeviationPicture(const DeviationMap& map);

// The legend of the picture alone (white, 190 x 150 pixels), for a map drawn elsewhere (over
// the plan view); empty for an empty map.
PixelBuffer DrawDeviationLegend(const DeviationMap& map);

// What is known of the move that cut the deepest gouge's cell last.
enum class GougeLine {
  kNamed,        // the file line `number`
  kNotCut,       // no move of the tool path lowered the cell
  kNotRecorded,  // the cell was cut before the run recorded its lines
  kNoToolPath,   // the block is shown without a tool path
};

// Where the deepest gouge is: its cell's centre in tool-path mm, and its line.
struct WorstGougePlace {
  double xMm = 0.0;
  double yMm = 0.0;
  GougeLine line = GougeLine::kNoToolPath;
  int32_t number = 0;
};

// The summary beside the map: "Largest gouge 0.5000 mm at x 20.35, y 15.00 mm, cut last by
// line 21; most left 0.2000 mm; beyond +-0.0100 mm: gouges 12.345 mm³, left 6.789 mm³",
// lengths in inches with useInch (volumes stay in mm³). `worst` is where the deepest gouge
// is, when beyond the tolerance.
std::string FormatDeviationSummary(const DeviationMap& map, const std::optional<WorstGougePlace>& worst, bool useInch);

}  // namespace kelvora
