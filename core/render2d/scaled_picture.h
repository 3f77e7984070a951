#pragma once
// The 2D view's picture at a display scale other than one to one (render2d/view_zoom.h),
// drawn anew for the screen area in sight rather than stretched from the picture:
// - closer than one to one, every screen pixel takes the colour of the cell (picture pixel)
//   it shows, so each cell is an even block of its own exact colour;
// - farther, every screen pixel is one dot of a coarser grid, whose height is the lowest of
//   the cells it covers (a groove one cell wide stays in sight) and whose shading follows
//   the picture's rules at that dot size; the drawings over the plan view (tool path, marks)
//   keep their colour in every screen pixel that covers one of their cells.
// Only the area asked for is drawn, so a large block costs what the window shows.

#include <cstdint>

#include "render2d/shaded_image.h"
#include "render2d/view_zoom.h"
#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

// `out` becomes a picture of the area's size (rows bottom-up like every picture) showing the
// screen area `area` (coordinates of the whole picture at `scale`) of `picture`, one picture
// pixel per screen pixel's position. Screen pixels beyond the picture are white.
void RenderMagnified(const PixelBuffer& picture, ViewScale scale, const IntRect& area, PixelBuffer& out);

// The plan view at a scale of one to one or less, from the heights of `inputs` (a plan-view
// orientation). `picture` is the plan picture and `shown` the same with the drawings over it
// (the same buffer when there are none); where they differ in a cell a screen pixel covers,
// the screen pixel takes `shown`'s colour. Dots that cover no inner cell stay white, as the
// picture's outer ring does. Writes a white area when there are no heights.
void RenderReducedPlan(const RenderInputs& inputs, const PixelBuffer& picture, const PixelBuffer& shown,
                       ViewScale scale, const IntRect& area, PixelBuffer& out);

// The block as a grid of dots 1 / scale cells wide (scale at most one): each dot the lowest
// cell it covers, heights in the new dots, the top height the block's own at that dot size.
// The relief views are drawn from it with the picture's own renderer. False (and `coarse`
// left without heights) when the block has none or the dot size cannot be expressed.
bool ReduceWorkpiece(const Workpiece& fine, ViewScale scale, Workpiece& coarse);

}  // namespace kelvora
