/*
 * Converts a cutter given in millimetres and a position given in machine steps into one tool
 * measured in dots, then builds that tool as a list of triangles. ToolAtSteps does the unit
 * conversion and picks the end shape. ToolTriangles stacks the parts upward from the tip: the end,
 * the straight cutter, then the shank, each starting at the height where the part below it
 * stopped. Every triangle carries the kind of its part, and no state is kept between calls.
 */
#include "render3d/realistic_tool.h"

#include <algorithm>
#include <cmath>

#include "sim/cutting_profile.h"
#include "sim/units.h"

namespace kelvora {

namespace {

// Both helpers divide the circle by this same count, 11.25 degrees per segment, so the rim of a
// disc meets the ring of a wall at identical corner points.
constexpr int32_t kSegments = 32;
constexpr int32_t kBallRings = 6;
constexpr float kTwoPi = 6.28318530717958647692f;

struct Ring {
  float radius;
  float z;
};

// A surface of revolution through the rings, bottom to top.
void AddRevolution(std::vector<ModelTriangle>& out, const std::vector<Ring>& rings, float x, float y, SampleKind kind) {
  // Written as r + 1 < size so that an empty ring list ends at once instead of wrapping below
  // zero. Each pair of rings gives 64 triangles.
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int32_t s = 0; s < kSegments; ++s) {
      const float a0 = kTwoPi * static_cast<float>(s) / kSegments;
      const float a1 = kTwoPi * static_cast<float>(s + 1) / kSegments;
      const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
      const Ring& lo = rings[r];
      const Ring& hi = rings[r + 1];
      // The corners run around the quad, and both triangles share the diagonal from 0 to 2. Where
      // the lower radius is 0, as at the bottom of a ball, corners 0 and 1 coincide and the first
      // triangle has no area; SampleGrid::Triangle drops such a triangle.
      const float q[4][3] = {{x + lo.radius * c0, y + lo.radius * s0, lo.z},
                             {x + lo.radius * c1, y + lo.radius * s1, lo.z},
                             {x + hi.radius * c1, y + hi.radius * s1, hi.z},
                             {x + hi.radius * c0, y + hi.radius * s0, hi.z}};
      out.push_back({{{q[0][0], q[0][1], q[0][2]}, {q[1][0], q[1][1], q[1][2]}, {q[2][0], q[2][1], q[2][2]}}, kind});
      out.push_back({{{q[0][0], q[0][1], q[0][2]}, {q[2][0], q[2][1], q[2][2]}, {q[3][0], q[3][1], q[3][2]}}, kind});
    }
  }
}

void AddDisc(std::vector<ModelTriangle>& out, float radius, float x, float y, float z, SampleKind kind) {
  for (int32_t s = 0; s < kSegments; ++s) {
    const float a0 = kTwoPi * static_cast<float>(s) / kSegments;
    const float a1 = kTwoPi * static_cast<float>(s + 1) / kSegments;
    out.push_back({{{x, y, z},
                    {x + radius * std::cos(a0), y + radius * std::sin(a0), z},
                    {x + radius * std::cos(a1), y + radius * std::sin(a1), z}},
                   kind});
  }
}

}  // namespace

std::vector<ModelTriangle> ToolTriangles(const RealisticTool& tool, float x, float y, float z) {
  std::vector<ModelTriangle> out;
  const float r = std::max(tool.radius, 0.01f);
  float bottom = z;  // where the straight part of the cutter starts
  switch (tool.end) {
    case ToolEnd::kBall: {
      std::vector<Ring> rings;
      for (int32_t i = 0; i <= kBallRings; ++i) {
        // The angle climbs from 0 to 90 degrees in steps of 15, so the rings go from the tip point
        // to the full radius at z + r. With r = 10, ring 2 has radius 5 at z + 1.34.
        const float a = 1.57079632679489661923f * static_cast<float>(i) / kBallRings;
        rings.push_back({r * std::sin(a), z + r - r * std::cos(a)});
      }
      AddRevolution(out, rings, x, y, SampleKind::kCutterTip);
      bottom = z + r;
      break;
    }
    case ToolEnd::kCone: {
      const float height = std::max(tool.coneHeight, 0.0f);
      AddRevolution(out, {{std::max(tool.tipRadius, 0.0f), z}, {r, z + height}}, x, y, SampleKind::kCutterTip);
      AddDisc(out, std::max(tool.tipRadius, 0.0f), x, y, z, SampleKind::kCutterEnd);
      bottom = z + height;
      break;
    }
    case ToolEnd::kFlat:
      AddDisc(out, r, x, y, z, SampleKind::kCutterEnd);
      break;
  }
  // The cutter length counts from the tip and includes the end. A cone 40 dots high on a cutter 30
  // long therefore leaves a straight part of height 0 rather than an inverted one.
  const float cutterTop = std::max(z + tool.cutterLength, bottom);
  AddRevolution(out, {{r, bottom}, {r, cutterTop}}, x, y, SampleKind::kCutter);
  const float shank = std::max(tool.shankRadius, 0.01f);
  // Covers the step where a wider shank overhangs the cutter. ToolAtSteps makes both radii equal
  // from 3 mm upward, and then there is no step.
  if (shank > r) AddDisc(out, shank, x, y, cutterTop, SampleKind::kShankTop);
  const float shankTop = cutterTop + std::max(tool.shankLength, 0.0f);
  AddRevolution(out, {{shank, cutterTop}, {shank, shankTop}}, x, y, SampleKind::kShank);
  AddDisc(out, shank, x, y, shankTop, SampleKind::kShankTop);
  return out;
}

RealisticTool ToolAtSteps(const Workpiece& workpiece, int32_t stepsPerMm, int32_t toolKind, float diameterMm,
                          float tipDiameterMm, float tipAngleDegrees, int32_t x, int32_t y, int32_t z) {
  RealisticTool tool;
  if (workpiece.scale <= 0 || stepsPerMm <= 0) return tool;
  // The sizes go through the same conversion as the position, so both follow the workpiece's zoom
  // and scale.
  const float dotsPerMm = DotsOfSteps(static_cast<float>(stepsPerMm), workpiece.zoom, workpiece.scale);
  tool.shown = true;
  tool.column = DotsOfSteps(static_cast<float>(x), workpiece.zoom, workpiece.scale);
  tool.row = DotsOfSteps(static_cast<float>(y), workpiece.zoom, workpiece.scale);
  tool.tipHeight = DotsOfSteps(static_cast<float>(z), workpiece.zoom, workpiece.scale);
  // A 2 mm cutter gets a radius of 1 mm, a length of 6 mm, and a shank of radius 1.5 mm and length
  // 12 mm, each times dotsPerMm.
  const float diameter = std::max(diameterMm, 0.1f);
  tool.radius = 0.5f * diameter * dotsPerMm;
  tool.cutterLength = 3.0f * diameter * dotsPerMm;
  tool.shankRadius = 0.5f * std::max(diameter, 3.0f) * dotsPerMm;
  tool.shankLength = 4.0f * std::max(diameter, 3.0f) * dotsPerMm;
  if (toolKind == kBallEndMill) {
    tool.end = ToolEnd::kBall;
  } else if (toolKind == kEngravingTool) {
    tool.end = ToolEnd::kCone;
    // Holding the tip to the diameter keeps the cone height below from turning negative.
    tool.tipRadius = 0.5f * std::clamp(tipDiameterMm, 0.0f, diameter) * dotsPerMm;
    // Half the full tip angle in radians; the limits keep it between 0.5 and 89.5 degrees, where
    // the tangent is positive and finite. A 6 mm tool with a 0 mm tip and 90 degrees has a cone 3
    // mm high.
    const float half = std::clamp(tipAngleDegrees, 1.0f, 179.0f) * 0.5f * 0.017453292519943f;
    tool.coneHeight = (tool.radius - tool.tipRadius) / std::tan(half);
  }
  return tool;
}

}  // namespace kelvora
