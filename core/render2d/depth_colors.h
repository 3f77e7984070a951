#pragma once
// Colours by cut depth: a ramp from shallow (blue) through cyan, green and yellow to the
// deepest cut (red), and its legend with labels in mm drawn into a picture. The 2D views and
// the realistic 3D picture share them, so one depth has one colour everywhere.

#include <array>
#include <cstdint>

#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

// Red, green, blue of `fraction` of the ramp (held to 0..1; NaN is 0).
std::array<uint8_t, 3> DepthRampColor(float fraction);

// The same as a colour word 0x00BBGGRR.
uint32_t DepthRampWord(float fraction);

// Depth in dots of the deepest cell below the top (cut-through cells count as the bottom);
// 0 for an uncut block or one without heights.
float DeepestCut(const Workpiece& workpiece);

// The deep end of the ramp in dots: the deepest cut, or the block's thickness while nothing
// is cut yet (so that the first cuts of a run show against it).
float DepthColorRange(const Workpiece& workpiece);

// Millimetres per dot (of a cell's side and of a height), for legends; 0 when unknown.
float MmPerDot(const Workpiece& workpiece, int32_t stepsPerMm);

// A legend in the top right corner of `picture` (rows bottom-up): a bar with 0 at the top
// and `deepestMm` at the bottom, labelled in mm with two decimals. Nothing is drawn when the
// picture is too small to hold it or `deepestMm` is not a positive finite number.
void DrawDepthLegend(PixelBuffer& picture, float deepestMm);

}  // namespace kelvora
