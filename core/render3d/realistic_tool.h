#pragma once
// The tool of the realistic picture as triangles in model coordinates: a cutting part with a
// flat, round or pointed end and a shank above it.

#include <vector>

#include "render3d/realistic_render.h"
#include "render3d/sample_raster.h"

namespace kelvora {

// A triangle of model points (x, y, z as the height field's model coordinates) and what it is.
struct ModelTriangle {
  float p[3][3];
  SampleKind kind;
};

// The tool's triangles with its axis at model x, y and its tip at model z.
std::vector<ModelTriangle> ToolTriangles(const RealisticTool& tool, float x, float y, float z);

}  // namespace kelvora
