/*
 * Maps between spots in the picture and points on the drawn surface, in both directions. Each
 * function first asks Drawable and then builds a SceneFrame, which holds the region, projection
 * and heights. SpotOfSurfacePoint projects forward; PickSurface turns the spot back into a ray,
 * clips it to the box around the region and marches along it to the first crossing. Inside, x and
 * y count from the region's centre and z from the base height, while a SurfacePoint holds grid
 * coordinates and the unshifted height.
 */
#include "render3d/surface_pick.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render3d/display_region.h"
#include "render3d/projection.h"

namespace kelvora {

namespace {

using Vec = std::array<double, 3>;

// The scene's region and projection, and the surface between the cell centres as the
// picture's mesh spans it (heights below 0 on the floor, as drawn).
class SceneFrame {
 public:
  // Dereferences the workpiece, so Drawable must have passed. The workpiece and region are
  // declared before the projection because members are initialised in that order and the
  // projection reads both.
  SceneFrame(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height)
      : w_(*scene.workpiece),
        r_(ClampRegionToGrid(scene.region, w_.matX, w_.matY)),
        projection_(camera, width, height, PerspectiveDistance(w_.matX, w_.matY, scene.effectiveRangeOn, r_),
                    UnitLightOf(scene.look)),
        width_(width),
        height_(height),
        cx_(static_cast<float>(r_.CentreX())),
        cy_(static_cast<float>(r_.CentreY())),
        base_(static_cast<float>(scene.baseHeight)) {}

  const DisplayRegion& Region() const { return r_; }
  const Projection& Proj() const { return projection_; }
  float Cx() const { return cx_; }
  float Cy() const { return cy_; }
  float Base() const { return base_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  double H(int32_t column, int32_t row) const {
    // Holding the indices to the region lets Surface ask for the cell past the last one and get
    // the last one again. The region must not be empty, or the limits would be reversed.
    return std::max(w_.At(std::clamp(column, r_.x0, r_.x1 - 1), std::clamp(row, r_.y0, r_.y1 - 1)), 0.0f);
  }
  // Bilinear between the four cell centres around (column, row).
  double Surface(double column, double row) const {
    const double fx = std::floor(column), fy = std::floor(row);
    const int32_t i = static_cast<int32_t>(fx), j = static_cast<int32_t>(fy);
    const double tx = column - fx, ty = row - fy;
    // Between heights 10 and 20, a quarter of the way along a row gives 12.5.
    return (H(i, j) * (1 - tx) + H(i + 1, j) * tx) * (1 - ty) + (H(i, j + 1) * (1 - tx) + H(i + 1, j + 1) * tx) * ty;
  }
  float TopHeight() const { return w_.TopHeight(); }

 private:
  const Workpiece& w_;
  DisplayRegion r_;
  Projection projection_;
  int32_t width_, height_;
  float cx_, cy_, base_;
};

bool Drawable(const Scene3D& scene, int32_t width, int32_t height) {
  if (scene.workpiece == nullptr || !scene.workpiece->HasHeights() || width <= 0 || height <= 0) return false;
  return !ClampRegionToGrid(scene.region, scene.workpiece->matX, scene.workpiece->matY).Empty();
}

}  // namespace

GridCell SurfacePoint::Cell() const {
  // Cell centres lie at whole coordinates, so 3.4 belongs to cell 3 and 3.6 to cell 4.
  return {static_cast<int32_t>(std::lround(column)), static_cast<int32_t>(std::lround(row))};
}

std::optional<PictureSpot> SpotOfSurfacePoint(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height,
                                              const SurfacePoint& point) {
  if (!Drawable(scene, width, height)) return std::nullopt;
  const SceneFrame f(scene, camera, width, height);
  const Projection& p = f.Proj();
  const float x = point.column - f.Cx(), y = point.row - f.Cy(), z = point.height - f.Base();
  // In front of the viewer only: the perspective's divisor must stay positive.
  const float y1 = y * p.CosAzimuth() - x * p.SinAzimuth();
  const float z2 = z * p.CosElevation() - y1 * p.SinElevation();
  // Written negated, so that a NaN is turned away too.
  if (!(static_cast<float>(p.Distance()) - z2 > 0.0f)) return std::nullopt;
  const ViewPoint v = p.ProjectToView(x, y, z);
  // Pixel centres lie at px = column - width div 2 and py = row - height div 2, rows bottom-up.
  return PictureSpot{v.px + 0.5f + static_cast<float>(width / 2),
                     static_cast<float>(height) - 0.5f - static_cast<float>(height / 2) - v.py};
}

std::optional<SurfacePoint> PickSurface(const Scene3D& scene, const Camera& camera, int32_t width, int32_t height,
                                        PictureSpot spot) {
  if (!Drawable(scene, width, height)) return std::nullopt;
  const SceneFrame f(scene, camera, width, height);
  const Projection& p = f.Proj();
  const Camera& c = p.CameraValues();
  const double zoom = c.viewZoom != 0.0f ? c.viewZoom : 1.0;
  // Undoes the pixel shift of SpotOfSurfacePoint. In a picture 200 wide and 100 high, the spot
  // (100.5, 49.5) gives px = 0 and py = 0.
  const double px = spot.x - 0.5 - width / 2;
  const double py = height - 0.5 - height / 2 - spot.y;
  const double X = (px - c.panX) / zoom, Y = (py - c.panY) / zoom;
  const double d = p.Distance();
  const double ce = p.CosElevation(), se = p.SinElevation(), ca = p.CosAzimuth(), sa = p.SinAzimuth();
  // The view-space point at distance t in front of the eye (t = D - z2), turned back into
  // model coordinates: a straight line in t.
  const auto model = [&](double t) -> Vec {
    const double x1 = X * t / d, y2 = Y * t / d, z2 = d - t;
    // Takes back the elevation first and the azimuth second, the reverse of the order used when
    // projecting.
    const double y1 = y2 * ce - z2 * se;
    return {x1 * ca - y1 * sa, x1 * sa + y1 * ca, y2 * se + z2 * ce};
  };
  // Since the line is straight in t, two points fix it: the eye at 0 and the direction as the
  // difference to 1.
  const Vec eye = model(0.0), far = model(1.0);
  const Vec dir = {far[0] - eye[0], far[1] - eye[1], far[2] - eye[2]};
  const DisplayRegion& r = f.Region();
  const double lo[3] = {r.x0 - f.Cx(), r.y0 - f.Cy(), -f.Base()};
  // The sides stop at the last cell centres, as the region's upper limits are exclusive. The extra
  // dot on top keeps the box from being flat and lets a ray from above start over the surface.
  const double hi[3] = {r.x1 - 1 - f.Cx(), r.y1 - 1 - f.Cy(), std::max<double>(f.TopHeight(), 0.0) - f.Base() + 1.0};
  double enter = 0.0, leave = 1.0e30;
  // Narrows the ray to the stretch inside all three pairs of planes. Starting `enter` at 0 leaves
  // out what lies behind the eye, and a ray parallel to a pair either lies between its planes or
  // misses the box.
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(dir[k]) < 1.0e-12) {
      if (eye[k] < lo[k] || eye[k] > hi[k]) return std::nullopt;
      continue;
    }
    double a = (lo[k] - eye[k]) / dir[k], b = (hi[k] - eye[k]) / dir[k];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  if (!(enter <= leave)) return std::nullopt;
  // Height of the ray above the surface at t.
  const auto above = [&](double t) {
    const Vec m = model(t);
    return m[2] + f.Base() - f.Surface(m[0] + f.Cx(), m[1] + f.Cy());
  };
  if (above(enter) < 0.0) return std::nullopt;  // in through a side wall
  // The fastest axis sets the step, so that no coordinate moves more than a quarter of a dot at a
  // time. With a reach of 0.5 per unit of t the step is 0.5.
  const double reach = std::max({std::fabs(dir[0]), std::fabs(dir[1]), std::fabs(dir[2])});
  const double step = 0.25 / reach;
  double t0 = enter;
  for (double t1 = enter + step;; t1 += step) {
    // The last step is cut short, so the surface is also tested exactly where the ray leaves the
    // box.
    const double t = std::min(t1, leave);
    if (above(t) <= 0.0) {
      // The crossing lies between the previous step and this one. Each halving keeps a point on or
      // below the surface in b, and forty of them shrink the interval by a factor of 2^40.
      double a = t0, b = t;
      for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (a + b);
        (above(mid) > 0.0 ? a : b) = mid;
      }
      // The height is read from the surface at the crossing and not from the ray.
      const Vec m = model(b);
      const double column = m[0] + f.Cx(), row = m[1] + f.Cy();
      return SurfacePoint{static_cast<float>(column), static_cast<float>(row),
                          static_cast<float>(f.Surface(column, row))};
    }
    // The ray left the box without meeting the surface, so there is nothing under the spot.
    if (t >= leave) return std::nullopt;
    t0 = t;
  }
}

}  // namespace kelvora
