#include "render3d/shaded_mesh.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kelvora {

bool ShadedMesh::Begin(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, int32_t step, bool textured) {
  passes_ = 0;
  pass_ = 0;
  workpiece_ = scene.workpiece;
  picture_ = &picture;
  if (workpiece_ == nullptr || !workpiece_->HasHeights() || picture.Empty()) return true;
  const Workpiece& wp = *workpiece_;
  const DisplayRegion region = ClampRegionToGrid(scene.region, wp.matX, wp.matY);
  projection_ =
      Projection(camera, picture.width, picture.height,
                 PerspectiveDistance(wp.matX, wp.matY, scene.effectiveRangeOn, region), UnitLightOf(scene.look));
  plan_ = PlanStrips(camera.azimuth, region, step);
  if (plan_.count == 0) return true;
  const SurfaceLook& look = scene.look;
  light_ = {projection_.ViewLight(), look.shading.brightnessPrimary, look.shading.brightnessSecondary,
            look.shading.shadingThreshold};
  textured_ = textured && TextureModeOn(look.textureFlags, look.textureBitmap);
  const uint32_t base = WorkpieceColorOf(look);
  if (textured_) {
    texel_ = TexelLookup(*look.textureBitmap, look.textureFlags, wp.matX, wp.matY, wp.TopHeight());
  } else if (!paletteBuilt_ || paletteBase_ != base || paletteThreshold_ != light_.threshold) {
    palette_.Build(base, light_.threshold);
    paletteBase_ = base;
    paletteThreshold_ = light_.threshold;
    paletteBuilt_ = true;
  }
  centreX_ = region.CentreX();
  centreY_ = region.CentreY();
  baseZ_ = static_cast<float>(scene.baseHeight);
  floorZ_ = -baseZ_;
  const auto points = static_cast<size_t>(plan_.samples.Count()) + 2;
  try {
    previous_.resize(points);
    current_.resize(points);
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  FillStrip(current_, plan_.Position(0), true);
  passes_ = plan_.count + 1;
  return true;
}

void ShadedMesh::Release() {
  std::vector<ViewPoint>().swap(previous_);
  std::vector<ViewPoint>().swap(current_);
  passes_ = 0;
  pass_ = 0;
}

ViewPoint ShadedMesh::ModelPoint(int32_t along, int32_t across, bool floor) const {
  const bool rows = plan_.axis == StripAxis::kRows;
  const int32_t i = rows ? along : across;
  const int32_t j = rows ? across : along;
  float z = floorZ_;
  if (!floor) {
    const float h = workpiece_->At(i, j);
    // Cut-through cells (and NaN) stand on the floor.
    z = (h > 0.0f ? h : 0.0f) - baseZ_;
  }
  return projection_.ProjectToView(static_cast<float>(i - centreX_), static_cast<float>(j - centreY_), z);
}

void ShadedMesh::FillStrip(std::vector<ViewPoint>& strip, int32_t position, bool floor) const {
  const int32_t m = plan_.samples.Count();
  for (int32_t k = 0; k < m; ++k) strip[static_cast<size_t>(k) + 1] = ModelPoint(plan_.samples.At(k), position, floor);
  strip.front() = floor ? strip[1] : ModelPoint(plan_.samples.At(0), position, true);
  strip.back() = floor ? strip[static_cast<size_t>(m)] : ModelPoint(plan_.samples.At(m - 1), position, true);
}

void ShadedMesh::VisitFacets(int32_t position, const std::vector<ViewPoint>& previous,
                             const std::vector<ViewPoint>& current) {
  const int32_t pairs = static_cast<int32_t>(current.size()) - 1;
  const float sign = plan_.normalSign;
  const bool rows = plan_.axis == StripAxis::kRows;
  const Workpiece& wp = *workpiece_;
  for (int32_t n = 0; n < pairs; ++n) {
    const int32_t k = plan_.facetsFromLow ? n : pairs - 1 - n;
    const auto a = static_cast<size_t>(k);
    const ViewPoint& c0 = previous[a];
    const ViewPoint& c1 = previous[a + 1];
    const ViewPoint& c2 = current[a + 1];
    const ViewPoint& c3 = current[a];
    // A band painter passes over facets wholly above or below its rows at the cost of four
    // comparisons; PolygonCanPaint would skip them too, but only after the shading.
    const int32_t lowest = std::min({c0.screen.r, c1.screen.r, c2.screen.r, c3.screen.r});
    const int32_t highest = std::max({c0.screen.r, c1.screen.r, c2.screen.r, c3.screen.r});
    if (highest < band_.low || lowest >= band_.high) continue;
    if (!textured_) {
      ShadeAndFillFacet(c0, c1, c2, c3, sign, light_, palette_, *picture_, band_);
      continue;
    }
    // The texel of the cell at corner c2; the facet at the high-end skirt samples the cell just
    // past the region, which has height 0 where it lies off the grid.
    const int32_t along = k < plan_.samples.Count() ? plan_.samples.At(k) : plan_.samples.hi;
    const int32_t x = rows ? along : position;
    const int32_t y = rows ? position : along;
    const bool onGrid = x >= 0 && x < wp.matX && y >= 0 && y < wp.matY;
    const float h = onGrid ? wp.At(x, y) : 0.0f;
    ShadeAndFillFacet(c0, c1, c2, c3, sign, light_, texel_.Color(x, y, h), *picture_, band_);
  }
}

int32_t ShadedMesh::PositionOfPass(int32_t pass) const {
  return plan_.Position(pass == plan_.count ? plan_.count - 1 : pass);
}

void ShadedMesh::Step() {
  if (Done()) return;
  std::swap(previous_, current_);
  const int32_t position = PositionOfPass(pass_);
  FillStrip(current_, position, pass_ == plan_.count);
  VisitFacets(position, previous_, current_);
  ++pass_;
}

void ShadedMesh::ProjectPass(int32_t pass, std::vector<ViewPoint>& strip) const {
  strip.resize(current_.size());
  FillStrip(strip, PositionOfPass(pass), pass == plan_.count);
}

void ShadedMesh::StepWith(const std::vector<ViewPoint>& previous, const std::vector<ViewPoint>& current) {
  if (Done()) return;
  VisitFacets(PositionOfPass(pass_), previous, current);
  ++pass_;
}

void ShadedMesh::Finish() {
  while (!Done()) Step();
}

}  // namespace kelvora
