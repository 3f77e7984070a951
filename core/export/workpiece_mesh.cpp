#include "export/workpiece_mesh.h"

#include <algorithm>
#include <vector>

#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

// Where the surface meets the floor between a cell above the bottom and one that is not:
// this fraction of the way from the cell above towards the other. Short of the whole way,
// so that the edges of a hole never touch the cells beside it, and far enough from it that
// the points stay apart in single precision on the largest grids.
constexpr double kFloorMeeting = 1.0 - 1.0 / 256.0;

// A vertex of the surface: position in cells (the block spans 0..matX, 0..matY) and height in
// dots; `up` says it lies above the floor.
struct Vertex {
  double x, y, h;
  bool up;
};

// The lattice of surface vertices: one per cell centre and one on every edge of the block
// (extended index 0 and matX + 1 are the block's sides), each with the height of its cell.
class Lattice {
 public:
  explicit Lattice(const Workpiece& w) : w_(w), columns_(w.matX + 2), rows_(w.matY + 2) {}

  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }

  // The height that decides everything: cells at or below the bottom (and NaN) all read -1.
  float Level(int32_t i, int32_t j) const {
    const float h = w_.At(std::clamp(i - 1, 0, w_.matX - 1), std::clamp(j - 1, 0, w_.matY - 1));
    return h > 0.0f ? h : -1.0f;
  }
  double X(int32_t i) const { return i == 0 ? 0.0 : (i > w_.matX ? w_.matX : i - 0.5); }
  double Y(int32_t j) const { return j == 0 ? 0.0 : (j > w_.matY ? w_.matY : j - 0.5); }
  Vertex At(int32_t i, int32_t j) const {
    const float level = Level(i, j);
    return {X(i), Y(j), level > 0.0f ? level : 0.0, level > 0.0f};
  }

  // Kept vertices of row j, as column indices. The block's side columns are always kept. For
  // the surface a vertex may go when its 3 x 3 neighbourhood is level (one height, or all at
  // or below the bottom): every triangle it would have lies in that one plane. For the floor
  // it is enough that the neighbourhood is wholly above the bottom, or wholly not.
  void KeptColumns(int32_t j, bool floor, std::vector<int32_t>& kept) const {
    kept.clear();
    for (int32_t i = 0; i < columns_; ++i) {
      if (i == 0 || i == columns_ - 1 || !Droppable(i, j, floor)) kept.push_back(i);
    }
  }

 private:
  // Only for a vertex off the block's side columns, whose neighbours in x are cells.
  bool Droppable(int32_t i, int32_t j, bool floor) const {
    const float centre = Level(i, j);
    for (int32_t b = std::max(j - 1, 0); b <= std::min(j + 1, rows_ - 1); ++b) {
      const float* row = &w_.heights[static_cast<size_t>(std::clamp(b - 1, 0, w_.matY - 1)) * w_.matX];
      for (int32_t a = std::max(i - 2, 0); a <= std::min(i, w_.matX - 1); ++a) {
        const float level = row[a] > 0.0f ? row[a] : -1.0f;
        if (floor ? ((level > 0.0f) != (centre > 0.0f)) : level != centre) return false;
      }
    }
    return true;
  }

  const Workpiece& w_;
  const int32_t columns_;
  const int32_t rows_;
};

class MeshBuilder {
 public:
  MeshBuilder(const Workpiece& w, double dot, const TriangleSink& sink) : lattice_(w), dot_(dot), sink_(sink) {}

  int64_t Build() {
    std::vector<int32_t> lower, upper;
    for (const bool floor : {false, true}) {
      lattice_.KeptColumns(0, floor, upper);
      for (int32_t j = 0; j + 1 < lattice_.rows(); ++j) {
        std::swap(lower, upper);
        lattice_.KeptColumns(j + 1, floor, upper);
        Strip(j, lower, upper, floor);
      }
    }
    Walls();
    return count_;
  }

 private:
  MeshPoint Point(double x, double y, double h) const {
    return {static_cast<float>(x * dot_), static_cast<float>(y * dot_), static_cast<float>(h * dot_)};
  }
  MeshPoint Top(const Vertex& v) const { return Point(v.x, v.y, v.h); }
  MeshPoint Bottom(const Vertex& v) const { return Point(v.x, v.y, 0.0); }

  void Emit(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, bool flip) {
    if (flip) {
      sink_(a, c, b);
    } else {
      sink_(a, b, c);
    }
    ++count_;
  }

  // The floor meeting between `up` and `down`, from the vertex above the floor whichever
  // triangle asks, so that neighbours agree to the bit.
  static Vertex Meeting(const Vertex& up, const Vertex& down) {
    return {up.x + kFloorMeeting * (down.x - up.x), up.y + kFloorMeeting * (down.y - up.y), 0.0, false};
  }

  // One triangle of the surface (counter-clockwise from above), cut back to the part above
  // the floor; as a floor triangle it is laid on the floor, facing down.
  void SurfaceTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool floor) {
    if (!a.up && !b.up && !c.up) return;
    Vertex polygon[4];
    int n = 0;
    const Vertex corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const Vertex& p = corners[k];
      const Vertex& q = corners[(k + 1) % 3];
      if (p.up) polygon[n++] = p;
      if (p.up != q.up) polygon[n++] = p.up ? Meeting(p, q) : Meeting(q, p);
    }
    for (int k = 1; k + 1 < n; ++k) {
      if (floor) {
        Emit(Bottom(polygon[0]), Bottom(polygon[k]), Bottom(polygon[k + 1]), true);
      } else {
        Emit(Top(polygon[0]), Top(polygon[k]), Top(polygon[k + 1]), false);
      }
    }
  }

  // Triangles between two rows of kept vertices: each step moves along the row whose next
  // vertex comes first (the lower row on a tie), so that wherever all four corners of a cell
  // square are kept, the square is split along the same diagonal.
  void Strip(int32_t j, const std::vector<int32_t>& lower, const std::vector<int32_t>& upper, bool floor) {
    size_t i = 0, k = 0;
    while (i + 1 < lower.size() || k + 1 < upper.size()) {
      const bool advanceLower = k + 1 >= upper.size() || (i + 1 < lower.size() && lower[i + 1] <= upper[k + 1]);
      if (advanceLower) {
        SurfaceTriangle(lattice_.At(lower[i], j), lattice_.At(lower[i + 1], j), lattice_.At(upper[k], j + 1), floor);
        ++i;
      } else {
        SurfaceTriangle(lattice_.At(lower[i], j), lattice_.At(upper[k + 1], j + 1), lattice_.At(upper[k], j + 1),
                        floor);
        ++k;
      }
    }
  }

  // A wall: the band between the floor and the surface along one side of the block, given
  // as the side's surface vertices and floor vertices in order along it. Each stretch above
  // the floor is closed on its own; a stretch that begins or ends at a floor meeting shares
  // that point between its two rows.
  void Wall(const std::vector<Vertex>& top, const std::vector<Vertex>& bottom, bool flip) {
    std::vector<MeshPoint>& upper = wallUpper_;
    std::vector<MeshPoint>& lower = wallLower_;
    size_t t = 0, b = 0;
    while (t < top.size()) {
      if (!top[t].up) {
        ++t;
        continue;
      }
      // A stretch: from top[t] (or the meeting before it) to the last vertex above the floor.
      upper.clear();
      lower.clear();
      const bool sharedStart = t > 0;
      if (sharedStart) {
        const MeshPoint meeting = Bottom(Meeting(top[t], top[t - 1]));
        upper.push_back(meeting);
        lower.push_back(meeting);
      }
      const double from = top[t].x + top[t].y;  // position along the side (one of them is constant)
      size_t end = t;
      while (end < top.size() && top[end].up) upper.push_back(Top(top[end++]));
      const double to = top[end - 1].x + top[end - 1].y;
      while (b < bottom.size() && bottom[b].x + bottom[b].y < from) ++b;
      for (; b < bottom.size() && bottom[b].x + bottom[b].y <= to; ++b) lower.push_back(Bottom(bottom[b]));
      const bool sharedEnd = end < top.size();
      if (sharedEnd) {
        const MeshPoint meeting = Bottom(Meeting(top[end - 1], top[end]));
        upper.push_back(meeting);
        lower.push_back(meeting);
      }
      ZipWall(lower, upper, sharedStart, sharedEnd, flip);
      t = end;
    }
  }

  static bool Collinear(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return uy * vz - uz * vy == 0.0 && uz * vx - ux * vz == 0.0 && ux * vy - uy * vx == 0.0;
  }

  // Zips the floor row and the surface row of one stretch, both ordered along the side.
  void ZipWall(const std::vector<MeshPoint>& lower, const std::vector<MeshPoint>& upper, bool sharedStart,
               bool sharedEnd, bool flip) {
    auto along = [](const MeshPoint& p) { return p.x + p.y; };
    size_t i = 0, k = 0;
    size_t lowerLast = lower.size() - 1, upperLast = upper.size() - 1;
    if (sharedStart) {
      Emit(lower[0], lower[1], upper[1], flip);
      i = k = 1;
    }
    if (sharedEnd) {
      --lowerLast;
      --upperLast;
    }
    while (i < lowerLast || k < upperLast) {
      bool advanceLower = k >= upperLast || (i < lowerLast && along(lower[i + 1]) <= along(upper[k + 1]));
      // A floor point on the line of two surface points (a slope that would reach the floor
      // right there) gives a triangle without area; stepping along the floor first avoids it
      // and is as good a split, since that surface segment rises away from the point.
      if (!advanceLower && i < lowerLast && Collinear(lower[i], upper[k + 1], upper[k])) advanceLower = true;
      if (advanceLower) {
        Emit(lower[i], lower[i + 1], upper[k], flip);
        ++i;
      } else {
        Emit(lower[i], upper[k + 1], upper[k], flip);
        ++k;
      }
    }
    if (sharedEnd) Emit(lower[lowerLast], lower[lowerLast + 1], upper[upperLast], flip);
  }

  void Walls() {
    std::vector<int32_t> kept;
    std::vector<Vertex> top, bottom;
    const int32_t lastRow = lattice_.rows() - 1, lastColumn = lattice_.columns() - 1;
    // Front (y = 0) and back: along x. Seen from outside, the front runs left to right.
    for (const int32_t j : {0, lastRow}) {
      for (const bool floor : {false, true}) {
        std::vector<Vertex>& side = floor ? bottom : top;
        side.clear();
        lattice_.KeptColumns(j, floor, kept);
        for (int32_t i : kept) side.push_back(lattice_.At(i, j));
      }
      Wall(top, bottom, j == lastRow);
    }
    // Left (x = 0) and right: along y, every vertex kept.
    for (const int32_t i : {0, lastColumn}) {
      top.clear();
      for (int32_t j = 0; j <= lastRow; ++j) top.push_back(lattice_.At(i, j));
      Wall(top, top, i == 0);
    }
  }

  Lattice lattice_;
  const double dot_;
  const TriangleSink& sink_;
  int64_t count_ = 0;
  std::vector<MeshPoint> wallUpper_, wallLower_;
};

}  // namespace

int64_t BuildWorkpieceMesh(const Workpiece& workpiece, int32_t stepsPerMm, const TriangleSink& sink) {
  if (!workpiece.HasHeights() || workpiece.matX <= 0 || workpiece.matY <= 0 || stepsPerMm <= 0) return 0;
  if (workpiece.heights.size() < static_cast<size_t>(workpiece.matX) * static_cast<size_t>(workpiece.matY)) return 0;
  return MeshBuilder(workpiece, DotSizeMm(workpiece, stepsPerMm), sink).Build();
}

}  // namespace kelvora
