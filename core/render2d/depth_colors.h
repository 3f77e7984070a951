#pragma once
// Colours by cut depth: a ramp from shallow (blue) through cyan, green and yellow to the
// deepest cut (red), and its legend with labels in mm drawn into a picture. The 2D views and
// the realistic 3D picture share them, so one depth has one colour everywhere.

#include <array>
#include <cstdint>

#include "sim/pixel_buffer.h"

namespace kelvora {

// Red, green, blue of `fraction` of the ramp (held to 0..1; NaN is 0).
std::array<uint8_t, 3> DepthRampColor(float fraction);

// A legend in the top right corner of `picture` (rows bottom-up): a bar with 0 at the top
// and `deepestMm` at the bottom, labelled in mm with two decimals. Nothing is drawn when the
// picture is too small to hold it or `deepestMm` is not a positive finite number.
void DrawDepthLegend(PixelBuffer& picture, float deepestMm);

}  // namespace kelvora
