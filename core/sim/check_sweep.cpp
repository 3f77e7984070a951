#include "sim/check_sweep.h"

#include <cstdlib>

#include "sim/units.h"

namespace kelvora {
namespace {

// Nearest whole number of a * j / m, halves away from zero (m > 0).
int64_t Nearest(int64_t a, int64_t j, int64_t m) {
  const __int128 p = static_cast<__int128>(a) * j;
  const __int128 q = ((p < 0 ? -p : p) * 2 + m) / (2 * static_cast<__int128>(m));
  return static_cast<int64_t>(p < 0 ? -q : q);
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::max() / 2));
}

bool Empty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Dots below its bound that a clear region is remembered at when its heights allow, so that
// it serves the next moves also where the tip goes a little deeper.
constexpr float kLowerLevel = 1.0f;

// The tip's cells along a path: placement j of 0..m is at (cx0, cy0) + nearest of j/m of
// the way, at the deepest the tip is while it is nearest to that cell (half a cell step
// either side).
struct Placements {
  int64_t cx0, cy0, dcx, dcy, m;
  float z0, z1;

  Placements(const Workpiece& wp, const CheckPath& path) {
    cx0 = path.cx0;
    cy0 = path.cy0;
    dcx = path.cx1 - cx0;
    dcy = path.cy1 - cy0;
    m = std::max(std::llabs(dcx), std::llabs(dcy));
    z0 = DotsOfSteps(path.z0, wp.zoom, wp.scale);
    z1 = DotsOfSteps(path.z1, wp.zoom, wp.scale);
  }
  int64_t X(int64_t j) const { return m == 0 ? cx0 : cx0 + Nearest(dcx, j, m); }
  int64_t Y(int64_t j) const { return m == 0 ? cy0 : cy0 + Nearest(dcy, j, m); }
  float Z(int64_t j) const {
    if (m == 0) return std::min(z0, z1);
    const double before = std::max(j - 0.5, 0.0) / m, after = std::min(j + 0.5, static_cast<double>(m)) / m;
    return static_cast<float>(std::min(z0 + (z1 - z0) * before, z0 + (z1 - z0) * after));
  }
  // The placements whose raster (w wide, R = w / 2) can reach `clip`: false when none.
  bool Reaching(int32_t w, const IntRect& clip, int64_t& jLow, int64_t& jHigh) const {
    const int32_t R = w / 2;
    double ta = 0.0, tb = 1.0;
    auto limit = [&](int64_t start, int64_t delta, int64_t low, int64_t high) {
      if (delta == 0) {
        if (start < low || start > high) tb = -1.0;
        return;
      }
      double a = static_cast<double>(low - start) / delta, b = static_cast<double>(high - start) / delta;
      if (a > b) std::swap(a, b);
      ta = std::max(ta, a);
      tb = std::min(tb, b);
    };
    limit(cx0, dcx, int64_t{clip.left} + R - w - 1, int64_t{clip.right} + R + 1);
    limit(cy0, dcy, int64_t{clip.top} + R - w - 1, int64_t{clip.bottom} + R + 1);
    if (ta > tb) return false;
    jLow = m == 0 ? 0 : std::clamp<int64_t>(static_cast<int64_t>(std::floor(ta * m)) - 1, 0, m);
    jHigh = m == 0 ? 0 : std::clamp<int64_t>(static_cast<int64_t>(std::ceil(tb * m)) + 1, 0, m);
    return true;
  }
};

// The cells of `clip` where the part meets material, by the plain arithmetic: one placement
// for a path within one cell, else the sweep's levels.
void MeasureCells(CheckSweep& sweep, const Workpiece& wp, const PartRaster& part, const CheckPath& path,
                  const Placements& at, const IntRect& clip, std::vector<CellMet>& out) {
  const float* heights = wp.heights.data();
  if (at.m == 0) {
    const float z = at.Z(0);
    const int64_t left = at.cx0 - part.w / 2, bottom = at.cy0 - part.w / 2;
    const int64_t r0 = std::max<int64_t>(0, clip.top - bottom), r1 = std::min<int64_t>(part.w, clip.bottom - bottom);
    const int64_t c0 = std::max<int64_t>(0, clip.left - left), c1 = std::min<int64_t>(part.w, clip.right - left);
    for (int64_t r = r0; r < r1; ++r) {
      const float* raster = part.values.data() + r * part.w;
      // The row's cells from the first the raster reaches (a part may stand out over the
      // left edge: no pointer is formed before the row).
      const int64_t y = bottom + r;
      const float* height = heights + (y * wp.matX + left + c0);
      const int64_t n = c1 - c0;
      int32_t meets = 0;
      for (int64_t c = 0; c < n; ++c) meets |= static_cast<int32_t>(std::max(z + raster[c0 + c], 0.0f) < height[c]);
      if (meets == 0) continue;
      for (int64_t c = 0; c < n; ++c) {
        const float l = std::max(z + raster[c0 + c], 0.0f);
        const float h = std::max(height[c], 0.0f);
        if (l < h)
          out.push_back({static_cast<int32_t>(y), static_cast<int32_t>(left + c0 + c), static_cast<double>(h) - l});
      }
    }
    return;
  }
  if (!sweep.Sweep(wp, part.values.data(), part.w, kNoPart, path, clip)) return;
  const IntRect& swept = sweep.clip();
  for (int32_t y = swept.top; y < swept.bottom; ++y) {
    const float* level = sweep.levels() + static_cast<size_t>(y - swept.top) * swept.Width();
    const float* height = heights + static_cast<size_t>(y) * wp.matX + swept.left;
    // Most rows meet nothing: a test without branches (it vectorises) passes them by.
    int32_t meets = 0;
    for (int32_t i = 0; i < swept.Width(); ++i) meets |= static_cast<int32_t>(std::max(level[i], 0.0f) < height[i]);
    if (meets == 0) continue;
    for (int32_t i = 0; i < swept.Width(); ++i) {
      // Cells the part does not reach hold infinity and fail the test.
      const float l = std::max(level[i], 0.0f);
      const float h = std::max(height[i], 0.0f);
      if (l < h) out.push_back({y, swept.left + i, static_cast<double>(h) - l});
    }
  }
}

}  // namespace

IntRect IntersectRects(const IntRect& a, const IntRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

int64_t StepCells::Of(int32_t step, const Workpiece& wp) {
  for (int32_t k = 0; k < 2; ++k) {
    if (known_[k] && step_[k] == step) return cell_[k];
  }
  const int32_t k = older_;
  older_ = 1 - older_;
  step_[k] = step;
  cell_[k] = CellOfStep(step, wp.zoom, wp.scale);
  known_[k] = true;
  return cell_[k];
}

void CellsOfPath(CheckPath& path, const Workpiece& wp, StepCells& xs, StepCells& ys) {
  if (path.cellsKnown) return;
  path.cx0 = xs.Of(path.x0, wp);
  path.cy0 = ys.Of(path.y0, wp);
  path.cx1 = xs.Of(path.x1, wp);
  path.cy1 = ys.Of(path.y1, wp);
  path.cellsKnown = true;
}

IntRect ReachOfPath(const Workpiece&, const CheckPath& path, int32_t halfWidth) {
  const int64_t cx0 = path.cx0, cx1 = path.cx1, cy0 = path.cy0, cy1 = path.cy1;
  return {Clamp32(std::min(cx0, cx1) - halfWidth), Clamp32(std::min(cy0, cy1) - halfWidth),
          Clamp32(std::max(cx0, cx1) + halfWidth + 1), Clamp32(std::max(cy0, cy1) + halfWidth + 1)};
}

bool CheckSweep::Sweep(const Workpiece& wp, const float* raster, int32_t w, float noPart, const CheckPath& path,
                       const IntRect& clip) {
  if (Empty(clip)) return false;
  const int64_t area = static_cast<int64_t>(clip.Width()) * clip.Height();
  if (area > kMostLevelCells) return false;
  if (levels_.size() < static_cast<size_t>(area)) levels_.resize(static_cast<size_t>(area));
  clip_ = clip;
  std::fill(levels_.begin(), levels_.begin() + area, kNoPart);

  const Placements at(wp, path);
  int64_t jLow = 0, jHigh = 0;
  if (!at.Reaching(w, clip, jLow, jHigh)) return false;
  const int32_t R = w / 2, clipWidth = clip.Width();
  for (int64_t j = jLow; j <= jHigh; ++j) {
    const int64_t cx = at.X(j), cy = at.Y(j);
    const float z = at.Z(j);
    const int64_t left = cx - R, bottom = cy - R;
    const int64_t r0 = std::max<int64_t>(0, clip.top - bottom), r1 = std::min<int64_t>(w, clip.bottom - bottom);
    const int64_t c0 = std::max<int64_t>(0, clip.left - left), c1 = std::min<int64_t>(w, clip.right - left);
    for (int64_t r = r0; r < r1; ++r) {
      const float* row = raster + r * w;
      float* out = levels_.data() + (bottom + r - clip.top) * clipWidth + (left - clip.left);
      if (noPart == kNoPart) {
        // z + infinity is infinity: no test needed, and the loop vectorises.
        for (int64_t c = c0; c < c1; ++c) out[c] = std::min(out[c], z + row[c]);
      } else {
        for (int64_t c = c0; c < c1; ++c) {
          if (row[c] < noPart) out[c] = std::min(out[c], z + row[c]);
        }
      }
    }
  }
  return true;
}

bool CheckSweep::ClearByStep(const Workpiece& wp, const PartRaster& part, uint64_t key, const IntRect& within,
                             const IntRect& clip, int64_t x0, int64_t y0, int64_t dx, int64_t dy, float lowestTip) {
  // As in Measure: no level of the part is below this; a little lower serves a deeper tip.
  const float bound = std::max(lowestTip + part.lowest, 0.0f);
  const float lower = bound - kLowerLevel;
  ClearPlacements& kept = clearSteps_[key & 1];
  const bool valid = kept.key == key && kept.within == within && bound >= kept.level;
  int64_t coveredX[3], coveredY[3];
  int32_t covered = 0;
  for (int32_t k = 0; valid && k < kept.count; ++k) coveredX[covered] = kept.x[k], coveredY[covered++] = kept.y[k];
  int32_t above = 0, aboveLower = 0;
  auto look = [&](const std::vector<PartRaster::Run>& runs, int64_t px, int64_t py) {
    const int64_t left = px - part.w / 2, bottom = py - part.w / 2;
    // Local flags: the loops keep them in registers.
    int32_t over = 0, overLower = 0;
    if (left >= clip.left && left + part.w <= clip.right && bottom >= clip.top && bottom + part.w <= clip.bottom) {
      // All of the raster in the clip, the usual case: no run needs cutting to it.
      const float* corner = wp.heights.data() + bottom * wp.matX + left;
      for (const PartRaster::Run& run : runs) {
        const float* height = corner + static_cast<int64_t>(run.r) * wp.matX;
        for (int32_t x = run.c0; x < run.c1; ++x) {
          over |= static_cast<int32_t>(height[x] > bound);
          overLower |= static_cast<int32_t>(height[x] > lower);
        }
      }
    } else {
      for (const PartRaster::Run& run : runs) {
        const int64_t y = bottom + run.r;
        if (y < clip.top || y >= clip.bottom) continue;
        const int64_t a = std::max<int64_t>(left + run.c0, clip.left);
        const int64_t b = std::min<int64_t>(left + run.c1, clip.right);
        const float* height = wp.heights.data() + y * wp.matX;
        for (int64_t x = a; x < b; ++x) {
          over |= static_cast<int32_t>(height[x] > bound);
          overLower |= static_cast<int32_t>(height[x] > lower);
        }
      }
    }
    above |= over;
    aboveLower |= overLower;
  };
  // The cells of the part at (px, py) that no covered placement's part covers, or a superset.
  auto lookAt = [&](int64_t px, int64_t py) {
    int32_t next = -1;
    for (int32_t k = 0; k < covered; ++k) {
      const int64_t ex = px - coveredX[k], ey = py - coveredY[k];
      if (ex == 0 && ey == 0) return;
      if (std::llabs(ex) <= 1 && std::llabs(ey) <= 1) next = k;
    }
    if (next < 0) {
      look(part.all, px, py);
    } else {
      const int64_t ex = px - coveredX[next], ey = py - coveredY[next];
      look(part.fresh[static_cast<size_t>(ex + 1 + 3 * (ey + 1))], px, py);
    }
  };
  lookAt(x0, y0);
  coveredX[covered] = x0, coveredY[covered++] = y0;
  if (dx != 0 || dy != 0) lookAt(x0 + dx, y0 + dy);
  if (above != 0) {
    kept.key = 0;
    return false;
  }
  kept.level = std::max(valid ? kept.level : -kNoPart, aboveLower != 0 ? bound : lower);
  kept.key = key;
  kept.within = within;
  kept.count = dx != 0 || dy != 0 ? 2 : 1;
  kept.x[0] = x0, kept.y[0] = y0, kept.x[1] = x0 + dx, kept.y[1] = y0 + dy;
  return true;
}

void CheckSweep::Measure(const Workpiece& wp, const PartRaster& part, uint64_t key, const CheckPath& path,
                         const IntRect& within, bool exact, std::vector<CellMet>& out) {
  if (part.w <= 0 || !wp.HasHeights() || wp.scale <= 0) return;
  const Placements at(wp, path);
  const IntRect grid{0, 0, wp.matX, wp.matY};
  const IntRect reach = IntersectRects(ReachOfPath(wp, path, part.w / 2), grid);
  if (Empty(reach)) return;
  // A sweep of more cells than a sweep may hold is not measured, wherever it is cut apart.
  if (at.m > 0 && static_cast<int64_t>(reach.Width()) * reach.Height() > kMostLevelCells) return;
  const IntRect clip = IntersectRects(reach, within);
  if (Empty(clip)) return;
  if (exact) {
    MeasureCells(*this, wp, part, path, at, clip, out);
    return;
  }
  if (key != 0 && at.m <= 1) {
    // After a move that found material near, the next few are measured as the plain sweep
    // does (a part that stays in the material would look at all its cells each time), the
    // more the longer it stays.
    StepMisses& misses = stepMisses_[key & 1];
    if (misses.key != key) misses = {key, 0, 0};
    if (misses.wait > 0) {
      --misses.wait;
      MeasureCells(*this, wp, part, path, at, clip, out);
      return;
    }
    const float lowestTip = at.m == 0 ? at.Z(0) : std::min(at.Z(0), at.Z(1));
    if (ClearByStep(wp, part, key, within, clip, at.cx0, at.cy0, at.dcx, at.dcy, lowestTip)) {
      misses.count = 0;
      return;
    }
    misses.count = std::min(misses.count + 1, 6);
    misses.wait = (1 << misses.count) - 1;
    MeasureCells(*this, wp, part, path, at, clip, out);
    return;
  }

  // Per row of the clip, the columns any placement's raster reaches, and the tip's lowest
  // depth over the placements: no level of the part is below that depth plus its lowest
  // value (float addition keeps the order).
  int64_t jLow = 0, jHigh = 0;
  if (!at.Reaching(part.w, clip, jLow, jHigh)) return;
  const int32_t R = part.w / 2, rows = clip.Height();
  low_.assign(static_cast<size_t>(rows), std::numeric_limits<int32_t>::max());
  high_.assign(static_cast<size_t>(rows), std::numeric_limits<int32_t>::min());
  float zLowest = kNoPart;
  for (int64_t j = jLow; j <= jHigh; ++j) {
    const auto left = static_cast<int32_t>(at.X(j) - R), bottom = static_cast<int32_t>(at.Y(j) - R);
    zLowest = std::min(zLowest, at.Z(j));
    const int32_t r0 = std::max(0, clip.top - bottom), r1 = std::min(part.w, clip.bottom - bottom);
    for (int32_t r = r0; r < r1; ++r) {
      const auto [first, last] = part.spans[static_cast<size_t>(r)];
      const auto i = static_cast<size_t>(bottom + r - clip.top);
      if (first < last) low_[i] = std::min(low_[i], left + first), high_[i] = std::max(high_[i], left + last);
    }
  }
  // A cell meets material where max(level, 0) < max(height, 0): not where the height is at
  // most this.
  const float bound = std::max(zLowest + part.lowest, 0.0f);

  // The rows where some height the part can reach stands above the bound: only they can
  // meet material. Of a row that lies in the region the last call with this key found clear
  // at a level not above the bound, only the cells outside that region are looked at: heights
  // only went down since.
  const float lower = bound - kLowerLevel;
  ClearRegion& c = clear_[key & 1];
  const bool kept = key != 0 && c.key == key && c.within == within && bound >= c.level;
  IntRect near{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
               std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  int32_t aboveLower = 0;
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    const auto i = static_cast<size_t>(y - clip.top);
    const int32_t a = std::max(low_[i], clip.left), b = std::min(high_[i], clip.right);
    low_[i] = a, high_[i] = b;
    if (a >= b) continue;
    const float* height = wp.heights.data() + static_cast<size_t>(y) * wp.matX;
    int32_t above = 0;
    auto look = [&](int32_t from, int32_t to) {
      for (int32_t x = from; x < to; ++x) {
        above |= static_cast<int32_t>(height[x] > bound);
        aboveLower |= static_cast<int32_t>(height[x] > lower);
      }
    };
    const int32_t cl = kept && y >= c.top && y < c.bottom ? c.low[static_cast<size_t>(y - c.top)] : 0;
    const int32_t ch = kept && y >= c.top && y < c.bottom ? c.high[static_cast<size_t>(y - c.top)] : 0;
    if (cl < ch && cl < b && a < ch) {
      look(a, std::min(b, cl));
      look(std::max(a, ch), b);
    } else {
      look(a, b);
    }
    if (above != 0) near = {std::min(near.left, a), std::min(near.top, y), std::max(near.right, b), y + 1};
  }
  if (Empty(near)) {
    if (key != 0) {
      // The move's cells are clear: at `lower` where all it looked at was, else at the bound.
      c.level = std::max(kept ? c.level : -kNoPart, aboveLower != 0 ? bound : lower);
      c.key = key;
      c.within = within;
      c.top = clip.top;
      c.bottom = clip.bottom;
      c.low.assign(low_.begin(), low_.end());
      c.high.assign(high_.begin(), high_.end());
    }
    return;
  }
  c.key = 0;
  MeasureCells(*this, wp, part, path, at, IntersectRects(near, clip), out);
}

}  // namespace kelvora
