#include "render3d/wire_frame.h"

#include <algorithm>
#include <new>

#include "render3d/mesh_traversal.h"
#include "render3d/projection.h"

namespace kelvora {

namespace {

class RasterSink : public PolylineSink {
 public:
  explicit RasterSink(PixelBuffer& picture) : picture_(picture) {}
  void Polyline(const PicturePoint* points, int32_t count) override { DrawPolyline(picture_, points, count); }

 private:
  PixelBuffer& picture_;
};

// Maps cells to picture points and collects the filtered points of one polyline.
class LineTracer {
 public:
  LineTracer(const Scene3D& scene, const DisplayRegion& region, const Projection& projection,
             std::vector<PicturePoint>& points, PolylineSink& sink)
      : wp_(*scene.workpiece),
        projection_(projection),
        centreX_(region.CentreX()),
        centreY_(region.CentreY()),
        baseZ_(static_cast<float>(scene.baseHeight)),
        points_(points),
        sink_(sink) {}

  void Start() { count_ = 0; }
  void Add(int32_t i, int32_t j, bool floor) {
    float z = -baseZ_;
    if (!floor) {
      const float h = wp_.At(i, j);
      z = (h > 0.0f ? h : 0.0f) - baseZ_;
    }
    const ViewPoint v =
        projection_.ProjectToView(static_cast<float>(i - centreX_), static_cast<float>(j - centreY_), z);
    const PicturePoint p{v.screen.x, projection_.Height() - v.screen.r};
    if (p.x < kPolylineMin || p.x > kPolylineMax || p.y < kPolylineMin || p.y > kPolylineMax) return;
    points_[static_cast<size_t>(count_++)] = p;
  }
  void End() { sink_.Polyline(points_.data(), count_); }

 private:
  const Workpiece& wp_;
  const Projection& projection_;
  int32_t centreX_;
  int32_t centreY_;
  float baseZ_;
  std::vector<PicturePoint>& points_;
  PolylineSink& sink_;
  int32_t count_ = 0;
};

}  // namespace

void WireFramePoints::Allocate(WireFrameKind kind, int32_t matX, int32_t matY) {
  const int32_t side = std::max({matX, matY, 4});
  const int32_t needed = kind == WireFrameKind::kFull ? side : (side + 7) / 8 + 1;
  points.assign(static_cast<size_t>(std::max(needed, 4)), PicturePoint{});
}

bool TraceWireFrame(const Scene3D& scene, const Camera& camera, WireFrameKind kind, int32_t width, int32_t height,
                    WireFramePoints& buffer, PolylineSink& sink) {
  if (scene.workpiece == nullptr || !scene.workpiece->HasHeights()) return true;
  const Workpiece& wp = *scene.workpiece;
  const DisplayRegion region = ClampRegionToGrid(scene.region, wp.matX, wp.matY);
  if (region.Empty()) return true;
  const Projection projection(camera, width, height,
                              PerspectiveDistance(wp.matX, wp.matY, scene.effectiveRangeOn, region),
                              UnitLightOf(scene.look));
  const int32_t step = kind == WireFrameKind::kFull ? kDetailStep : kMeshStep;
  const SamplePositions rowLines{region.y0, region.y1, kMeshStep};
  const SamplePositions columnLines{region.x0, region.x1, kMeshStep};
  const SamplePositions alongRow{region.x0, region.x1, step};
  const SamplePositions alongColumn{region.y0, region.y1, step};
  const auto needed = static_cast<size_t>(std::max({alongRow.Count(), alongColumn.Count(), 4}));
  if (buffer.points.size() < needed) {
    try {
      buffer.points.resize(needed);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  LineTracer line(scene, region, projection, buffer.points, sink);
  for (int32_t n = 0; n < rowLines.Count(); ++n) {
    line.Start();
    for (int32_t k = 0; k < alongRow.Count(); ++k) line.Add(alongRow.At(k), rowLines.At(n), false);
    line.End();
  }
  for (int32_t n = 0; n < columnLines.Count(); ++n) {
    line.Start();
    for (int32_t k = 0; k < alongColumn.Count(); ++k) line.Add(columnLines.At(n), alongColumn.At(k), false);
    line.End();
  }
  const int32_t x0 = region.x0, y0 = region.y0, xe = region.x1 - 1, ye = region.y1 - 1;
  for (const int32_t y : {y0, ye}) {
    line.Start();
    line.Add(x0, y, false);
    line.Add(x0, y, true);
    line.Add(xe, y, true);
    line.Add(xe, y, false);
    line.End();
  }
  for (const int32_t x : {x0, xe}) {
    line.Start();
    line.Add(x, y0, true);
    line.Add(x, ye, true);
    line.End();
  }
  return true;
}

bool DrawWireFrame(const Scene3D& scene, const Camera& camera, WireFrameKind kind, PixelBuffer& picture,
                   WireFramePoints& buffer) {
  if (picture.Empty()) return true;
  FillWhiteWithBlackFrame(picture);
  RasterSink sink(picture);
  return TraceWireFrame(scene, camera, kind, picture.width, picture.height, buffer, sink);
}

}  // namespace kelvora
