#pragma once
// The cut workpiece as a closed triangle mesh: the height field's surface, the four walls of
// the block and its floor, in millimetres with the block's lower-left bottom corner at the
// origin. Made for export (STL), so that other programs can measure, slice or print the
// simulated part.
//
// The surface passes through the centre of every cell at the cell's height; along the
// block's edges it keeps the height of the outermost cells. Split along one diagonal
// direction throughout, such a surface encloses the volume of the cells taken as columns
// (the sum of their heights times the cell area, the volume the simulator reports) but for
// a twelfth of the four corner cells' columns. Where cells are cut through (height 0 or below) the surface comes down
// to the floor just short of them, leaving a hole; the small step that keeps the hole's edge
// apart from the cells beside it costs a few millionths of the volume.
//
// Flat areas are not split into two triangles per cell: a vertex whose neighbours all have
// its height is left out, and the rows on both sides of each line of vertices share the
// vertices that are kept, so the mesh stays closed (every edge belongs to exactly two
// triangles, once in each direction). An uncut 2000 x 2000 block needs about 16,000
// triangles instead of 16 million.

#include <cstdint>
#include <functional>

#include "sim/workpiece.h"

namespace kelvora {

struct MeshPoint {
  float x, y, z;  // mm
  bool operator==(const MeshPoint&) const = default;
};

// Receives the triangles one at a time, corners counter-clockwise seen from outside.
using TriangleSink = std::function<void(const MeshPoint&, const MeshPoint&, const MeshPoint&)>;

// Hands every triangle of the workpiece's closed surface to `sink`; returns how many. A
// workpiece without heights, or with no cell above the bottom, has none. `stepsPerMm`, with
// the workpiece's scale and zoom, gives the size of a cell.
int64_t BuildWorkpieceMesh(const Workpiece& workpiece, int32_t stepsPerMm, const TriangleSink& sink);

}  // namespace kelvora
