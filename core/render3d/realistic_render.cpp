#include "render3d/realistic_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "render2d/depth_colors.h"
#include "render3d/display_region.h"
#include "render3d/parallel_parts.h"
#include "render3d/picture.h"
#include "render3d/projection.h"
#include "render3d/realistic_tool.h"
#include "render3d/sample_raster.h"

namespace kelvora {

namespace {

using Vec3 = std::array<float, 3>;

Vec3 Normalized(const Vec3& v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(length > 0.0f)) return {0.0f, 0.0f, 1.0f};
  return {v[0] / length, v[1] / length, v[2] / length};
}

float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The height field of the region as the picture sees it: heights below 0 on the floor,
// reads outside the region taken from its nearest cell.
class Field {
 public:
  Field(const Workpiece& w, const DisplayRegion& r) : w_(w), r_(r) {}
  float H(int32_t column, int32_t row) const {
    return std::max(w_.At(std::clamp(column, r_.x0, r_.x1 - 1), std::clamp(row, r_.y0, r_.y1 - 1)), 0.0f);
  }
  float Raw(int32_t column, int32_t row) const {
    return w_.At(std::clamp(column, r_.x0, r_.x1 - 1), std::clamp(row, r_.y0, r_.y1 - 1));
  }
  // Normal of a cell from its four neighbours (central differences).
  Vec3 Normal(int32_t column, int32_t row) const {
    const float gx = 0.5f * (H(column + 1, row) - H(column - 1, row));
    const float gy = 0.5f * (H(column, row + 1) - H(column, row - 1));
    return {-gx, -gy, 1.0f};
  }
  const DisplayRegion& Region() const { return r_; }
  int32_t Column(float column) const { return std::clamp(static_cast<int32_t>(std::lround(column)), r_.x0, r_.x1 - 1); }
  int32_t Row(float row) const { return std::clamp(static_cast<int32_t>(std::lround(row)), r_.y0, r_.y1 - 1); }

 private:
  const Workpiece& w_;
  DisplayRegion r_;
};

// Means of block x block cells, sampled between block centres: how far a point lies below
// its surroundings at that scale says how enclosed it is.
class BlockMeans {
 public:
  // Means of the cells, and the lowest height seen (Lowest()).
  bool Build(const Field& field, int32_t block, int32_t threads) {
    if (!Size(field.Region(), block)) return false;
    const DisplayRegion& r = field.Region();
    const int32_t parts = std::clamp(threads, 1, std::max(rows_, 1));
    std::vector<float> lows(static_cast<size_t>(parts), std::numeric_limits<float>::infinity());
    RunParts(parts, [&](int32_t part) {
      float low = std::numeric_limits<float>::infinity();
      for (int32_t by = SliceStart(rows_, parts, part); by < SliceStart(rows_, parts, part + 1); ++by) {
        for (int32_t bx = 0; bx < columns_; ++bx) {
          double sum = 0.0;
          int32_t n = 0;
          for (int32_t y = r.y0 + by * block; y < std::min(r.y1, r.y0 + (by + 1) * block); ++y) {
            for (int32_t x = r.x0 + bx * block; x < std::min(r.x1, r.x0 + (bx + 1) * block); ++x) {
              const float h = field.H(x, y);
              sum += h;
              low = std::min(low, h);
              ++n;
            }
          }
          means_[static_cast<size_t>(by) * columns_ + bx] = n > 0 ? static_cast<float>(sum / n) : 0.0f;
        }
      }
      lows[static_cast<size_t>(part)] = low;
    });
    lowest_ = *std::min_element(lows.begin(), lows.end());
    return true;
  }
  // Means of `factor` x `factor` blocks of `finer` (the blocks at the region's far edges
  // count as whole ones: a shading term, not a measurement).
  bool BuildFrom(const BlockMeans& finer, const DisplayRegion& region, int32_t factor) {
    if (!Size(region, finer.block_ * factor)) return false;
    for (int32_t by = 0; by < rows_; ++by) {
      for (int32_t bx = 0; bx < columns_; ++bx) {
        double sum = 0.0;
        int32_t n = 0;
        for (int32_t y = by * factor; y < std::min(finer.rows_, (by + 1) * factor); ++y) {
          for (int32_t x = bx * factor; x < std::min(finer.columns_, (bx + 1) * factor); ++x) {
            sum += finer.means_[static_cast<size_t>(y) * finer.columns_ + x];
            ++n;
          }
        }
        means_[static_cast<size_t>(by) * columns_ + bx] = n > 0 ? static_cast<float>(sum / n) : 0.0f;
      }
    }
    lowest_ = finer.lowest_;
    return true;
  }
  float Lowest() const { return lowest_; }
  float At(float column, float row) const {
    const float fx =
        std::clamp((column - static_cast<float>(x0_) + 0.5f) / block_ - 0.5f, 0.0f, static_cast<float>(columns_ - 1));
    const float fy =
        std::clamp((row - static_cast<float>(y0_) + 0.5f) / block_ - 0.5f, 0.0f, static_cast<float>(rows_ - 1));
    const int32_t ix = std::min(static_cast<int32_t>(fx), columns_ - 1),
                  iy = std::min(static_cast<int32_t>(fy), rows_ - 1);
    const int32_t jx = std::min(ix + 1, columns_ - 1), jy = std::min(iy + 1, rows_ - 1);
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    const auto m = [&](int32_t x, int32_t y) { return means_[static_cast<size_t>(y) * columns_ + x]; };
    return (m(ix, iy) * (1.0f - tx) + m(jx, iy) * tx) * (1.0f - ty) + (m(ix, jy) * (1.0f - tx) + m(jx, jy) * tx) * ty;
  }

 private:
  bool Size(const DisplayRegion& r, int32_t block) {
    block_ = block;
    x0_ = r.x0;
    y0_ = r.y0;
    columns_ = (r.x1 - r.x0 + block - 1) / block;
    rows_ = (r.y1 - r.y0 + block - 1) / block;
    try {
      means_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0.0f);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  int32_t block_ = 1, x0_ = 0, y0_ = 0, columns_ = 0, rows_ = 0;
  float lowest_ = 0.0f;
  std::vector<float> means_;
};

// Vertex columns (or rows) of the mesh: every step-th cell from the first and always the last.
std::vector<int32_t> MeshLines(int32_t first, int32_t end, int32_t step) {
  std::vector<int32_t> lines;
  for (int32_t i = first; i < end - 1; i += step) lines.push_back(i);
  lines.push_back(end - 1);
  return lines;
}

class Renderer {
 public:
  Renderer(const Scene3D& scene, const Camera& camera, const RealisticOptions& options, PixelBuffer& picture)
      : scene_(scene),
        options_(options),
        picture_(picture),
        region_(ClampRegionToGrid(scene.region, scene.workpiece->matX, scene.workpiece->matY)),
        field_(*scene.workpiece, region_),
        projection_(camera, picture.width, picture.height,
                    PerspectiveDistance(scene.workpiece->matX, scene.workpiece->matY, scene.effectiveRangeOn, region_),
                    UnitLightOf(scene.look)),
        ss_(std::clamp(options.samplesPerAxis, 1, 4)),
        threads_(std::max(options.threads, 1)) {}

  bool Run() {
    // Sample coordinates stay far inside the rasterizer's corner limit.
    if (int64_t{picture_.width} * ss_ > (1 << 23) || int64_t{picture_.height} * ss_ > (1 << 23)) return false;
    if (!samples_.Reset(picture_.width * ss_, picture_.height * ss_)) return false;
    const float zoom = std::fabs(projection_.CameraValues().viewZoom);
    const float cellSamples = zoom * static_cast<float>(ss_);
    const int32_t step = cellSamples >= 1.0f ? 1 : std::clamp(static_cast<int32_t>(1.0f / cellSamples), 1, 64);
    // The cavity scales follow what a pixel shows, so that pockets read alike at any zoom.
    int32_t block = 4;
    while (block < 256 && static_cast<float>(block) * zoom < 3.0f) block *= 2;
    if (!nearMeans_.Build(field_, block, threads_) || !farMeans_.BuildFrom(nearMeans_, region_, 4)) return false;
    nearScale_ = static_cast<float>(block);
    try {
      columns_ = MeshLines(region_.x0, region_.x1, step);
      rows_ = MeshLines(region_.y0, region_.y1, step);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Prepare();
    if (!DrawMesh()) return false;
    DrawTool();
    Shade();
    const SurfaceColours& surface = *surface_;
    if (options_.depthColors && options_.mmPerDot > 0.0f && surface.depthLegendShown())
      DrawDepthLegend(picture_, deepest_ * options_.mmPerDot);
    if (surface.deviationShown()) DrawDeviationLegend(picture_, *options_.marks.deviation);
    if (surface.checksShown()) DrawChecksLegend(picture_, surface.checkKindsFound());
    return true;
  }

 private:
  void Prepare() {
    const Projection& p = projection_;
    cx_ = static_cast<float>(region_.CentreX());
    cy_ = static_cast<float>(region_.CentreY());
    base_ = static_cast<float>(scene_.baseHeight);
    top_ = scene_.workpiece->TopHeight();
    deepest_ = std::max(top_ - std::min(top_, nearMeans_.Lowest()), 0.0f);
    light_ = Normalized(UnitLightOf(scene_.look));
    viewer_ = Normalized({p.SinElevation() * p.SinAzimuth(), -p.SinElevation() * p.CosAzimuth(), p.CosElevation()});
    halfway_ = Normalized({light_[0] + viewer_[0], light_[1] + viewer_[1], light_[2] + viewer_[2]});
    const SurfaceLook& look = scene_.look;
    surface_.emplace(scene_, options_.depthColors, options_.marks, deepest_);
    plainWall_ = surface_->Wall(region_.x0, region_.y0, top_);
    keyWeight_ = 0.62f * std::clamp(static_cast<float>(look.shading.brightnessPrimary) / 950.0f, 0.0f, 1.3f);
  }

  SampleVertex ToSample(float x, float y, float z) const {
    const ViewPoint v = projection_.ProjectToView(x, y, z);
    const float s = static_cast<float>(ss_);
    return {(static_cast<float>(picture_.width / 2) + v.px + 0.5f) * s,
            (static_cast<float>(picture_.height / 2) + v.py + 0.5f) * s, v.pz};
  }

  bool DrawMesh() {
    const int32_t quadRows = static_cast<int32_t>(rows_.size()) - 1;
    const int32_t columnCount = static_cast<int32_t>(columns_.size());
    const int32_t parts = std::clamp(threads_, 1, std::max(quadRows, 1));
    bool failed = false;
    std::vector<std::vector<SampleVertex>> lows(static_cast<size_t>(parts)), highs(static_cast<size_t>(parts));
    try {
      for (int32_t i = 0; i < parts; ++i) {
        lows[static_cast<size_t>(i)].resize(static_cast<size_t>(columnCount));
        highs[static_cast<size_t>(i)].resize(static_cast<size_t>(columnCount));
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    if (failed) return false;
    const float floor = -base_;
    const auto project = [&](int32_t row, std::vector<SampleVertex>& out) {
      for (int32_t i = 0; i < columnCount; ++i) {
        const int32_t column = columns_[static_cast<size_t>(i)];
        out[static_cast<size_t>(i)] =
            ToSample(static_cast<float>(column) - cx_, static_cast<float>(row) - cy_, field_.H(column, row) - base_);
      }
    };
    const auto wall = [&](int32_t column0, int32_t row0, int32_t column1, int32_t row1, SampleKind kind) {
      const float xa = static_cast<float>(column0) - cx_, ya = static_cast<float>(row0) - cy_;
      const float xb = static_cast<float>(column1) - cx_, yb = static_cast<float>(row1) - cy_;
      const SampleVertex a = ToSample(xa, ya, field_.H(column0, row0) - base_);
      const SampleVertex b = ToSample(xb, yb, field_.H(column1, row1) - base_);
      const SampleVertex c = ToSample(xb, yb, floor);
      const SampleVertex d = ToSample(xa, ya, floor);
      samples_.Triangle(a, b, c, kind);
      samples_.Triangle(a, c, d, kind);
    };
    RunParts(parts, [&](int32_t part) {
      std::vector<SampleVertex>& low = lows[static_cast<size_t>(part)];
      std::vector<SampleVertex>& high = highs[static_cast<size_t>(part)];
      const int32_t first = SliceStart(quadRows, parts, part), end = SliceStart(quadRows, parts, part + 1);
      if (first >= end) return;
      project(rows_[static_cast<size_t>(first)], low);
      for (int32_t k = first; k < end; ++k) {
        const int32_t row0 = rows_[static_cast<size_t>(k)], row1 = rows_[static_cast<size_t>(k + 1)];
        project(row1, high);
        for (int32_t i = 0; i + 1 < columnCount; ++i) {
          const size_t a = static_cast<size_t>(i), b = a + 1;
          samples_.Triangle(low[a], low[b], high[b], SampleKind::kTop);
          samples_.Triangle(low[a], high[b], high[a], SampleKind::kTop);
        }
        wall(columns_.front(), row0, columns_.front(), row1, SampleKind::kSideLeft);
        wall(columns_.back(), row0, columns_.back(), row1, SampleKind::kSideRight);
        std::swap(low, high);
      }
      if (first == 0) {
        for (int32_t i = 0; i + 1 < columnCount; ++i) {
          wall(columns_[static_cast<size_t>(i)], rows_.front(), columns_[static_cast<size_t>(i + 1)], rows_.front(),
               SampleKind::kSideFront);
        }
      }
      if (end == quadRows) {
        for (int32_t i = 0; i + 1 < columnCount; ++i) {
          wall(columns_[static_cast<size_t>(i)], rows_.back(), columns_[static_cast<size_t>(i + 1)], rows_.back(),
               SampleKind::kSideBack);
        }
      }
    });
    return true;
  }

  void DrawTool() {
    const RealisticTool& tool = options_.tool;
    if (!tool.shown) return;
    toolX_ = tool.column - cx_;
    toolY_ = tool.row - cy_;
    toolZ_ = tool.tipHeight - base_;
    for (const ModelTriangle& t : ToolTriangles(tool, toolX_, toolY_, toolZ_)) {
      samples_.Triangle(ToSample(t.p[0][0], t.p[0][1], t.p[0][2]), ToSample(t.p[1][0], t.p[1][1], t.p[1][2]),
                        ToSample(t.p[2][0], t.p[2][1], t.p[2][2]), t.kind);
    }
  }

  // The model point a sample shows, from its place in the picture and its depth: the
  // projection run backwards.
  Vec3 ModelPoint(int32_t su, int32_t sv, float z) const {
    const Projection& p = projection_;
    const Camera& c = p.CameraValues();
    const float s = static_cast<float>(ss_);
    const float px = (static_cast<float>(su) + 0.5f) / s - 0.5f - static_cast<float>(picture_.width / 2);
    const float py = (static_cast<float>(sv) + 0.5f) / s - 0.5f - static_cast<float>(picture_.height / 2);
    const float zoom = c.viewZoom != 0.0f ? c.viewZoom : 1.0f;
    const float X = (px - static_cast<float>(c.panX)) / zoom, Y = (py - static_cast<float>(c.panY)) / zoom;
    const float Z = z / zoom;
    const float d = static_cast<float>(p.Distance());
    const float q = d * d / (Z + d);
    const float x1 = X * q / d, y2 = Y * q / d, z2 = d - q;
    const float y1 = y2 * p.CosElevation() - z2 * p.SinElevation();
    const float mz = y2 * p.SinElevation() + z2 * p.CosElevation();
    return {x1 * p.CosAzimuth() - y1 * p.SinAzimuth(), x1 * p.SinAzimuth() + y1 * p.CosAzimuth(), mz};
  }

  Vec3 SurfaceNormal(float column, float row) const {
    const int32_t i = static_cast<int32_t>(std::floor(column)), j = static_cast<int32_t>(std::floor(row));
    const float tx = column - static_cast<float>(i), ty = row - static_cast<float>(j);
    const Vec3 a = Normalized(field_.Normal(i, j)), b = Normalized(field_.Normal(i + 1, j));
    const Vec3 c = Normalized(field_.Normal(i, j + 1)), d = Normalized(field_.Normal(i + 1, j + 1));
    Vec3 n;
    for (size_t k = 0; k < 3; ++k) n[k] = (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty;
    return Normalized(n);
  }

  Vec3 Lit(const Vec3& base, const Vec3& n, float occlusion, float shine) const {
    const float key = std::max(Dot(n, light_), 0.0f);
    // The fill light wraps round, so walls seen edge-on still catch some of it.
    const float fill = std::max((Dot(n, viewer_) + 0.5f) / 1.5f, 0.0f);
    float highlight = std::max(Dot(n, halfway_), 0.0f);
    for (int32_t i = 0; i < 5; ++i) highlight *= highlight;  // ^32
    // Part of the ambient light reaches even a closed cavity, so nothing turns black.
    const float diffuse = 0.2f + (0.06f + keyWeight_ * key + 0.24f * fill) * occlusion;
    const float white = shine * highlight * 255.0f * occlusion;
    return {base[0] * diffuse + white, base[1] * diffuse + white, base[2] * diffuse + white};
  }

  Vec3 ShadeSample(int32_t su, int32_t sv, uint64_t key) const {
    if (key == kNoSample) return {255.0f, 255.0f, 255.0f};
    const Vec3 m = ModelPoint(su, sv, DepthOfKey(key));
    const float column = m[0] + cx_, row = m[1] + cy_;
    const SampleKind kind = KindOfKey(key);
    switch (kind) {
      case SampleKind::kTop: {
        const float height = m[2] + base_;
        const int32_t ci = field_.Column(column), ri = field_.Row(row);
        const float raw = field_.Raw(ci, ri);
        const Vec3 base = surface_->Top(ci, ri, raw, std::max(top_ - std::max(raw, 0.0f), 0.0f));
        const float nearCavity = std::clamp((nearMeans_.At(column, row) - height) / nearScale_, 0.0f, 1.0f);
        const float farCavity = std::clamp((farMeans_.At(column, row) - height) / (4.0f * nearScale_), 0.0f, 1.0f);
        const float occlusion = std::max(1.0f - 0.45f * nearCavity - 0.35f * farCavity, 0.25f);
        return Lit(base, SurfaceNormal(column, row), occlusion, 0.12f);
      }
      case SampleKind::kSideLeft:
        return Lit(WallBase(region_.x0, row, m[2]), {-1.0f, 0.0f, 0.0f}, 1.0f, 0.05f);
      case SampleKind::kSideRight:
        return Lit(WallBase(region_.x1 - 1, row, m[2]), {1.0f, 0.0f, 0.0f}, 1.0f, 0.05f);
      case SampleKind::kSideFront:
        return Lit(WallBase(column, region_.y0, m[2]), {0.0f, -1.0f, 0.0f}, 1.0f, 0.05f);
      case SampleKind::kSideBack:
        return Lit(WallBase(column, region_.y1 - 1, m[2]), {0.0f, 1.0f, 0.0f}, 1.0f, 0.05f);
      default:
        return ShadeTool(kind, m);
    }
  }

  // A side wall's colour at a point along it (model height z); the plain colour costs nothing
  // more than it did before textures.
  Vec3 WallBase(float column, float row, float z) const {
    if (!surface_->textured()) return plainWall_;
    return surface_->Wall(field_.Column(column), field_.Row(row), z + base_);
  }

  Vec3 ShadeTool(SampleKind kind, const Vec3& m) const {
    const RealisticTool& tool = options_.tool;
    const Vec3 radial = Normalized({m[0] - toolX_, m[1] - toolY_, 0.0f});
    Vec3 n{0.0f, 0.0f, 1.0f};
    Vec3 colour{190.0f, 192.0f, 198.0f};
    switch (kind) {
      case SampleKind::kCutter:
        n = radial;
        colour = {200.0f, 170.0f, 90.0f};  // a coated cutter, told apart from the shank
        break;
      case SampleKind::kCutterEnd:
        n = {0.0f, 0.0f, -1.0f};
        colour = {200.0f, 170.0f, 90.0f};
        break;
      case SampleKind::kCutterTip:
        colour = {200.0f, 170.0f, 90.0f};
        if (tool.end == ToolEnd::kBall) {
          n = Normalized({m[0] - toolX_, m[1] - toolY_, m[2] - (toolZ_ + tool.radius)});
        } else {
          const float rise = std::max(tool.radius - tool.tipRadius, 1.0e-6f);
          n = Normalized({radial[0] * tool.coneHeight, radial[1] * tool.coneHeight, -rise});
        }
        break;
      case SampleKind::kShank:
        n = radial;
        break;
      default:
        break;
    }
    return Lit(colour, n, 1.0f, 0.5f);
  }

  void Shade() {
    const int32_t parts = std::clamp(threads_, 1, std::max(picture_.height, 1));
    const int32_t area = ss_ * ss_;
    RunParts(parts, [&](int32_t part) {
      for (int32_t row = SliceStart(picture_.height, parts, part); row < SliceStart(picture_.height, parts, part + 1);
           ++row) {
        for (int32_t column = 0; column < picture_.width; ++column) {
          int32_t sum[3] = {0, 0, 0};
          for (int32_t b = 0; b < ss_; ++b) {
            for (int32_t a = 0; a < ss_; ++a) {
              const int32_t su = column * ss_ + a, sv = row * ss_ + b;
              const Vec3 c = ShadeSample(su, sv, samples_.At(su, sv));
              for (size_t k = 0; k < 3; ++k)
                sum[k] += static_cast<int32_t>(std::lround(std::clamp(c[k], 0.0f, 255.0f)));
            }
          }
          uint8_t* p = picture_.PixelAt(column, row);
          p[0] = static_cast<uint8_t>((sum[2] + area / 2) / area);
          p[1] = static_cast<uint8_t>((sum[1] + area / 2) / area);
          p[2] = static_cast<uint8_t>((sum[0] + area / 2) / area);
        }
      }
    });
  }

  const Scene3D& scene_;
  const RealisticOptions& options_;
  PixelBuffer& picture_;
  DisplayRegion region_;
  Field field_;
  Projection projection_;
  int32_t ss_;
  int32_t threads_;
  SampleGrid samples_;
  BlockMeans nearMeans_, farMeans_;
  float nearScale_ = 4.0f;
  std::vector<int32_t> columns_, rows_;
  float cx_ = 0, cy_ = 0, base_ = 0, top_ = 0, deepest_ = 0, keyWeight_ = 0.62f;
  float toolX_ = 0, toolY_ = 0, toolZ_ = 0;
  Vec3 light_{}, viewer_{}, halfway_{}, plainWall_{};
  std::optional<SurfaceColours> surface_;
};

}  // namespace

RealisticOutcome RenderRealistic(const Scene3D& scene, const Camera& camera, const RealisticOptions& options,
                                 PixelBuffer& picture) {
  ClearPicture(picture);
  if (picture.Empty() || scene.workpiece == nullptr || !scene.workpiece->HasHeights())
    return RealisticOutcome::kComplete;
  const DisplayRegion region = ClampRegionToGrid(scene.region, scene.workpiece->matX, scene.workpiece->matY);
  if (region.Empty()) return RealisticOutcome::kComplete;
  Renderer renderer(scene, camera, options, picture);
  if (!renderer.Run()) {
    ClearPicture(picture);
    return RealisticOutcome::kFailed;
  }
  return RealisticOutcome::kComplete;
}

void EnlargePicture(const PixelBuffer& reduced, int32_t divisor, PixelBuffer& picture) {
  if (picture.Empty()) return;
  const int32_t d = std::max(divisor, 1);
  // Both pictures are centred on (size div 2), so the blocks are laid out from the centre.
  const int32_t offsetX = picture.width / 2 - (reduced.width / 2) * d;
  const int32_t offsetY = picture.height / 2 - (reduced.height / 2) * d;
  for (int32_t row = 0; row < picture.height; ++row) {
    const int32_t sr = row - offsetY >= 0 ? (row - offsetY) / d : -1;
    uint8_t* out = picture.PixelAt(0, row);
    for (int32_t column = 0; column < picture.width; ++column, out += 3) {
      const int32_t sc = column - offsetX >= 0 ? (column - offsetX) / d : -1;
      if (sr < 0 || sc < 0 || sr >= reduced.height || sc >= reduced.width || reduced.Empty()) {
        out[0] = out[1] = out[2] = 255;
        continue;
      }
      const uint8_t* in = reduced.PixelAt(sc, sr);
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

Camera ReducedCamera(const Camera& camera, int32_t divisor) {
  if (divisor <= 1) return camera;
  Camera reduced = camera;
  reduced.viewZoom = camera.viewZoom / static_cast<float>(divisor);
  reduced.panX = camera.panX / divisor;
  reduced.panY = camera.panY / divisor;
  return reduced;
}

}  // namespace kelvora
