#pragma once
// The deviation map as a picture: the plan of the block, one square per cell (magnified on
// small grids), coloured by how far the cut surface is from the design model, with a legend.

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

}  // namespace kelvora
