#pragma once
// The camera set-up of one drawing and the projection of model points onto the picture.
//
// Model coordinates: x along increasing columns, y along increasing rows, z upward, with the
// region's centre cell at x = y = 0 and the base height at z = 0. The block is turned about
// the vertical axis by the azimuth, tilted by the elevation and seen in perspective from
// distance D on the positive z axis. Every step is a single-precision operation stored as a
// float, so the projected numbers are the same on every machine.

#include <array>
#include <cstdint>

#include "render3d/camera.h"

namespace kelvora {

// A point after the perspective step: X, Y in model units, Z towards the viewer.
struct ProjectedPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A point of the picture: column sx from the left, row r from the bottom (bottom-up rows).
// Coordinates are held to +-2^29 so that the fill's edge arithmetic cannot overflow.
struct ScreenPoint {
  int32_t x = 0;
  int32_t r = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A mesh point as the shaded renderers keep it: zoom * X + panX, zoom * Y + panY, zoom * Z
// (the facet normals are taken from these) and where it lands on the picture.
struct ViewPoint {
  float px = 0.0f;
  float py = 0.0f;
  float pz = 0.0f;
  ScreenPoint screen;
};

// Bound of screen coordinates: far enough out for any picture, near enough for exact edge sums.
inline constexpr int32_t kScreenLimit = 1 << 29;

class Projection {
 public:
  // Camera set-up for a picture of width x height pixels: the four trigonometric values from
  // the whole-degree angles, the viewer distance D in cells, and the view-space light vector
  // (the document's unit light vector passed through Project, not normalised again).
  Projection(const Camera& camera, int32_t width, int32_t height, int32_t perspectiveDistance,
             const std::array<float, 3>& unitLight);

  // Turn, tilt and perspective of a model point.
  ProjectedPoint Project(float x, float y, float z) const;

  // Zoom and pan of a projected point, and its screen point.
  ViewPoint ToView(const ProjectedPoint& p) const;

  // Screen point of px = zoom X + panX, py = zoom Y + panY: sx = trunc(width div 2 + px + 0.5),
  // r = trunc(height div 2 + py + 0.5), both held to +-2^29; NaN gives 0.
  ScreenPoint ToScreen(float px, float py) const;

  // Project and ToView in one.
  ViewPoint ProjectToView(float x, float y, float z) const { return ToView(Project(x, y, z)); }

  // The stored trigonometric values (the light drag turns by the azimuth's), D, the view-space
  // light vector, and what the set-up was made for.
  float CosElevation() const { return cosElevation_; }
  float SinElevation() const { return sinElevation_; }
  float CosAzimuth() const { return cosAzimuth_; }
  float SinAzimuth() const { return sinAzimuth_; }
  int32_t Distance() const { return distance_; }
  const std::array<float, 3>& ViewLight() const { return viewLight_; }
  const Camera& CameraValues() const { return camera_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  Camera camera_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t distance_ = 0;
  float distanceF_ = 0.0f;
  float cosElevation_ = 1.0f;
  float sinElevation_ = 0.0f;
  float cosAzimuth_ = 1.0f;
  float sinAzimuth_ = 0.0f;
  float zoom_ = 1.0f;
  float panX_ = 0.0f;
  float panY_ = 0.0f;
  float halfWidth_ = 0.0f;
  float halfHeight_ = 0.0f;
  std::array<float, 3> viewLight_{0.0f, 0.0f, 1.0f};
};

}  // namespace kelvora
