#pragma once
// The strip-by-strip drawing that quick and detail rendering share: an opening floor strip,
// the real strips of the plan, a closing floor strip, and between each two consecutive strips
// the facets in painting order, shaded and filled. Only two strips are held at a time.
//
// The floor strips make the far and near walls, the skirt points at both ends of every strip
// the side walls; walls facing away are culled by the facet shading.

#include <cstdint>
#include <vector>

#include "render2d/texel_lookup.h"
#include "render3d/camera.h"
#include "render3d/facet_shading.h"
#include "render3d/mesh_traversal.h"
#include "render3d/projection.h"
#include "render3d/scene.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// One shaded drawing driven pass by pass; keeps its strips between drawings until Release().
class ShadedMesh {
 public:
  // Prepares a drawing into `picture` with mesh step 1 or 8: camera set-up, strip plan, the
  // two strips and the opening floor strip. `textured` uses the texel of each facet as its
  // base colour (only when the scene's texture mode is on). Returns false, drawing nothing,
  // when the strips cannot be allocated; an empty region or scene is ready at once (Done()).
  // The scene's workpiece, texture and the picture must stay alive until the last Step().
  bool Begin(const Scene3D& scene, const Camera& camera, PixelBuffer& picture, int32_t step, bool textured);

  // True when every pass has been drawn (or there was nothing to draw).
  bool Done() const { return pass_ >= passes_; }

  // Passes in all: the real strips plus the closing floor strip (0 for an empty region).
  int32_t Passes() const { return passes_; }

  // Passes drawn so far.
  int32_t PassesDone() const { return pass_; }

  // Draws the next pass: the next real strip or, last, the closing floor strip, with the facets
  // between it and the previous strip. Does nothing once Done().
  void Step();

  // Draws every remaining pass.
  void Finish();

  // For painters that share their strips (several meshes of one drawing, each with a row
  // band): the points of pass `pass` (0..Passes()-1) as Step() would compute them, the points
  // Step() starts from (the opening floor strip), and Step() with the two strips given. Every
  // strip has StripPoints() points.
  size_t StripPoints() const { return current_.size(); }
  void ProjectPass(int32_t pass, std::vector<ViewPoint>& strip) const;
  const std::vector<ViewPoint>& OpeningStrip() const { return current_; }
  void StepWith(const std::vector<ViewPoint>& previous, const std::vector<ViewPoint>& current);

  // The strip order of the current drawing.
  const StripPlan& Plan() const { return plan_; }

  // Paints only these rows from now on (all rows by default), so that meshes on several
  // threads can share one picture; each row comes out as a drawing of all rows paints it.
  void SetRowBand(const RowBand& band) { band_ = band; }

  // Releases the strips; the next Begin allocates them again.
  void Release();

 private:
  void FillStrip(std::vector<ViewPoint>& strip, int32_t position, bool floor) const;
  void VisitFacets(int32_t position, const std::vector<ViewPoint>& previous, const std::vector<ViewPoint>& current);
  int32_t PositionOfPass(int32_t pass) const;
  ViewPoint ModelPoint(int32_t along, int32_t across, bool floor) const;

  const Workpiece* workpiece_ = nullptr;
  PixelBuffer* picture_ = nullptr;
  Projection projection_{Camera{}, 0, 0, 0, {0.0f, 0.0f, 1.0f}};
  StripPlan plan_;
  FacetLight light_;
  FacetPalette palette_;
  uint32_t paletteBase_ = 0;
  int32_t paletteThreshold_ = 0;
  bool paletteBuilt_ = false;
  bool textured_ = false;
  RowBand band_;
  TexelLookup texel_;
  int32_t centreX_ = 0;
  int32_t centreY_ = 0;
  float floorZ_ = 0.0f;
  float baseZ_ = 0.0f;
  int32_t passes_ = 0;
  int32_t pass_ = 0;
  std::vector<ViewPoint> previous_;
  std::vector<ViewPoint> current_;
};

}  // namespace kelvora
