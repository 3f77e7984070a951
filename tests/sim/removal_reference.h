#pragma once
// A literal, unhurried transcription of the footprint primitives and the two forms of a
// straight move: every step is stamped or swept cell by cell, nothing is skipped but what
// the footprint cache skips. Tests hold the real material removal (with its pruning, its
// vector loops and its threads) against it, bit for bit. Only for small grids and
// coordinates near them: it walks every step of a move.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/cutting_sink.h"
#include "sim/footprint.h"
#include "sim/graph_sink.h"
#include "sim/units.h"
#include "sim/workpiece.h"

namespace kelvora::testing {

class ReferenceRemoval : public CuttingSink {
 public:
  ReferenceRemoval(Workpiece& workpiece, const Footprint& footprint) : wp_(workpiece), fp_(footprint) {}

  void AttachGraphs(GraphSink* volume, GraphSink* length, float interval) {
    volumeGraph_ = volume;
    lengthGraph_ = length;
    interval_ = interval;
  }

  void BeginRun(bool accounting, bool zSmoothing, int32_t) override {
    accounting_ = accounting;
    smoothing_ = zSmoothing;
    colValid_ = rowValid_ = false;
    cachedDepth_ = static_cast<float>(wp_.matZ);
    rowWindow_.valid = colWindow_.valid = false;
    index_ = 0;
    P_ = Q_ = G_ = 0.0f;
    if (!accounting) return;
    for (GraphSink* g : {volumeGraph_, lengthGraph_}) {
      if (g != nullptr && g->IsVisible()) g->SetSamplingInterval(interval_);
    }
  }
  void FinishRun() override {}
  void SetGraphScales() override {
    if (!accounting_) return;
    const float d = fp_.toolDiameter();
    if (volumeGraph_ != nullptr && volumeGraph_->IsVisible()) volumeGraph_->SetScale(d * d * d);
    if (lengthGraph_ != nullptr && lengthGraph_->IsVisible()) lengthGraph_->SetScale(d);
  }
  void ClearCellsChanged() override { changed_ = false; }
  bool CellsChanged() const override { return changed_; }
  int32_t HalfWidth() const override { return fp_.R(); }

  void Stamp(int32_t x, int32_t y, float z) override { StampAt(x, y, z, false); }

  void Move(const StraightMove& m) override {
    if (!(m.z0 < wp_.matZ || m.z1 < wp_.matZ)) return;
    const bool still = m.x0 == m.x1, level = m.y0 == m.y1;
    if (still && level) {
      if (m.z1 < m.z0) Stamp(m.x1, m.y1, static_cast<float>(m.z1));
    } else if (level) {
      Axis(false, m);
    } else if (still) {
      Axis(true, m);
    } else {
      Line(m, false, 0.0f);
    }
  }

  // Whole moves only: no stop check stops it inside.
  int64_t MoveWithAccounting(const StraightMove& m, float speed, int64_t) override {
    const float dx = static_cast<float>(static_cast<int64_t>(m.x1) - m.x0);
    const float dy = static_cast<float>(static_cast<int64_t>(m.y1) - m.y0);
    const float dz = static_cast<float>(static_cast<int64_t>(m.z1) - m.z0);
    if (std::fabs(dx) < std::fabs(dy)) {
      const float a = dx / dy, b = dz / dy;
      Line(m, true, Seconds(std::sqrt(a * a + b * b + 1.0f), speed));
    } else if (m.x0 != m.x1) {
      const float a = dy / dx, b = dz / dx;
      Line(m, true, Seconds(std::sqrt(a * a + b * b + 1.0f), speed));
    } else {
      // Every whole step from z0 to z1; a footprint that cuts nothing anywhere is not stamped.
      const float seconds = Seconds(1.0f, speed);
      const int64_t step = m.z1 >= m.z0 ? 1 : -1;
      const bool cuts = fp_.SmallestValue() != kNoCut;
      for (int64_t z = m.z0, k = 0;; z += step, ++k) {
        if (cuts) {
          Step(m.x1, m.y1, static_cast<float>(z), k == 0 ? 0.0f : seconds);
        } else {
          G_ += k == 0 ? 0.0f : seconds;
          Samples();
        }
        if (z == m.z1) break;
      }
      if (!cuts) SetCache(Cell(m.x1) - fp_.R(), Cell(m.y1) - fp_.R(), static_cast<float>(m.z1));
    }
    return -1;
  }

  int32_t sampleIndex() const { return index_; }
  float timeAccumulator() const { return G_; }

 private:
  struct Window {
    bool valid = false;
    int32_t key = 0;
    int64_t firstGrid = 0;
    int32_t firstRaster = 0;
    int32_t count = 0;
  };

  int64_t Cell(int64_t p) const { return CellOfStep(p, wp_.zoom, wp_.scale); }
  float Dots(float z) const { return DotsOfSteps(z, wp_.zoom, wp_.scale); }
  static float Seconds(float length, float speed) {
    if (!(speed > 0.0f) || !std::isfinite(speed)) return 0.0f;
    const float s = length / speed;
    return std::isfinite(s) ? s : 0.0f;
  }
  static int64_t Rounded(int64_t a, int64_t i, int64_t n) {
    if (n == 0) return 0;
    const int64_t m = a < 0 ? -a : a;
    const int64_t q = (2 * m * i + n) / (2 * n);
    return a < 0 ? -q : q;
  }
  float Depth(int64_t z0, int64_t dz, int64_t i, int64_t n) const {
    if (smoothing_) {
      return static_cast<float>(z0) + static_cast<float>(i) * static_cast<float>(dz) / static_cast<float>(n);
    }
    return static_cast<float>(z0 + Rounded(dz, i, n));
  }

  bool CacheHit(int64_t col, int64_t row, float z) {
    if (colValid_ && rowValid_ && col == cacheCol_ && row == cacheRow_ && z >= cachedDepth_) {
      cachedDepth_ = z;
      return true;
    }
    SetCache(col, row, z);
    return false;
  }
  void SetCache(int64_t col, int64_t row, float z) {
    cacheCol_ = col;
    cacheRow_ = row;
    colValid_ = rowValid_ = true;
    cachedDepth_ = z;
  }

  // Lowers grid cell (gx, gy) to u if it lies inside the grid and above u.
  void Lower(int64_t gx, int64_t gy, float u) {
    if (gx < 0 || gy < 0 || gx >= wp_.matX || gy >= wp_.matY) return;
    float& h = wp_.At(static_cast<int32_t>(gx), static_cast<int32_t>(gy));
    if (u < h) {
      h = u;
      changed_ = true;
    }
  }

  // Returns the volume; used length into `used`.
  float StampAt(int32_t x, int32_t y, float z, bool account, float* used = nullptr) {
    const int64_t R = fp_.R(), w = fp_.w();
    const int64_t left = Cell(x) - R, bottom = Cell(y) - R;
    float volume = 0.0f;
    if (CacheHit(left, bottom, z)) return volume;
    const float zd = Dots(z);
    for (int64_t r = 0; r < w; ++r) {
      for (int64_t c = 0; c < w; ++c) {
        const int64_t gx = left + c, gy = bottom + r;
        if (gx < 0 || gy < 0 || gx >= wp_.matX || gy >= wp_.matY) continue;
        const float u = zd + fp_.At(static_cast<int32_t>(r), static_cast<int32_t>(c));
        float& h = wp_.At(static_cast<int32_t>(gx), static_cast<int32_t>(gy));
        if (u < h) {
          if (account) {
            volume += h - u;
            *used = std::max(*used, h - zd);
          }
          h = u;
          changed_ = true;
        }
      }
    }
    return volume;
  }

  void Step(int32_t x, int32_t y, float z, float seconds) {
    float used = 0.0f;
    const float volume = StampAt(x, y, z, true, &used);
    P_ += volume;
    Q_ = std::max(Q_, used);
    G_ += seconds;
    Samples();
  }

  // The intervals the clock has passed: the first takes the totals, the others are empty. Up
  // to sixteen are counted off by subtraction, more in one division.
  void Samples() {
    if (!(interval_ > 0.0f) || !std::isfinite(interval_) || !(G_ >= interval_)) return;
    int64_t due = 0;
    if (G_ < interval_ * 16.0f) {
      while (G_ >= interval_) {
        G_ -= interval_;
        ++due;
      }
    } else {
      const double g = G_, t = interval_;
      const double whole = std::isfinite(g) ? std::floor(g / t) : 9.0e18;
      due = whole < 9.0e18 ? static_cast<int64_t>(whole) : int64_t{9000000000000000000};
      G_ = std::isfinite(g) ? static_cast<float>(std::fmod(g, t)) : 0.0f;
    }
    if (due == 0) return;
    const double spm = fp_.stepsPerMm() > 0 ? fp_.stepsPerMm() : 1;
    const double dot = static_cast<double>(wp_.scale) / (wp_.zoom * spm);
    const auto first = static_cast<uint32_t>(index_) + 1u;
    index_ = static_cast<int32_t>(first + static_cast<uint32_t>(static_cast<uint64_t>(due - 1)));
    if (volumeGraph_ != nullptr && volumeGraph_->IsVisible()) {
      volumeGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(P_ * dot * dot * dot));
      if (due > 1) volumeGraph_->AddEmptySamples(static_cast<int32_t>(first + 1u), due - 1);
      P_ = 0.0f;
    }
    if (lengthGraph_ != nullptr && lengthGraph_->IsVisible()) {
      lengthGraph_->AddSample(static_cast<int32_t>(first), static_cast<float>(Q_ * dot));
      if (due > 1) lengthGraph_->AddEmptySamples(static_cast<int32_t>(first + 1u), due - 1);
      Q_ = 0.0f;
    }
  }

  void MakeWindow(Window& win, int32_t position, int32_t cells) {
    if (win.valid && win.key == position) return;
    const int64_t R = fp_.R(), w = fp_.w(), center = Cell(position);
    const int64_t firstRaster = std::clamp<int64_t>(R - center, 0, w);
    win.valid = true;
    win.key = position;
    win.firstRaster = static_cast<int32_t>(firstRaster);
    win.count = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(w, cells - center + R) - firstRaster));
    win.firstGrid = center - R + firstRaster;
  }

  void Range(int range, int32_t& first, int32_t& end) const {
    const int32_t w = fp_.w(), R = fp_.R(), band = fp_.bandWidth();
    const int32_t firsts[] = {0, 0, band, R, R}, ends[] = {w, R, R, w, w - band};
    first = firsts[range];
    end = ends[range];
  }
  enum { kFull, kLowerHalf, kLowerBand, kUpperHalf, kUpperBand };

  void Sweep(bool alongY, int64_t position, float z, int range) {
    const Window& win = alongY ? colWindow_ : rowWindow_;
    const int64_t R = fp_.R();
    const int64_t d0 = Cell(position) - R;
    const bool hit = alongY ? CacheHit(win.firstGrid, d0, z) : CacheHit(d0, win.firstGrid, z);
    if (hit || !win.valid || win.count <= 0) return;
    int32_t first, end;
    Range(range, first, end);
    const int64_t dEnd = std::max(d0, Cell(position + 1) - R - 1);
    const float zd = Dots(z);
    for (int64_t d = d0; d <= dEnd; ++d) {
      for (int64_t k = first; k < end; ++k) {
        for (int32_t j = 0; j < win.count; ++j) {
          if (alongY) {
            Lower(win.firstGrid + j, d + k, zd + fp_.At(static_cast<int32_t>(k), win.firstRaster + j));
          } else {
            Lower(d + k, win.firstGrid + j, zd + fp_.At(win.firstRaster + j, static_cast<int32_t>(k)));
          }
        }
      }
    }
  }

  void Fill(bool alongY, int64_t a, int64_t b) {
    const Window& win = alongY ? colWindow_ : rowWindow_;
    if (!win.valid || win.count <= 0) return;
    const int64_t along = alongY ? wp_.matY : wp_.matX;
    const int64_t last = wp_.zoom > wp_.scale ? Cell(b) - 1 : Cell(b - 1);
    const int64_t from = std::max<int64_t>(0, Cell(a)), to = std::min<int64_t>(last, along - 1);
    const float zc = Dots(cachedDepth_);
    for (int64_t p = from; p <= to; ++p) {
      for (int32_t j = 0; j < win.count; ++j) {
        const float v = zc + fp_.CrossSection(win.firstRaster + j);
        if (alongY) {
          Lower(win.firstGrid + j, p, v);
        } else {
          Lower(p, win.firstGrid + j, v);
        }
      }
    }
  }

  void Axis(bool alongY, const StraightMove& m) {
    if (alongY) {
      MakeWindow(colWindow_, m.x1, wp_.matX);
    } else {
      MakeWindow(rowWindow_, m.y1, wp_.matY);
    }
    if ((alongY ? colWindow_ : rowWindow_).count <= 0) return;
    const int64_t a0 = alongY ? m.y0 : m.x0, a1 = alongY ? m.y1 : m.x1;
    const int64_t z0 = m.z0, dz = static_cast<int64_t>(m.z1) - m.z0;
    const int64_t n = a1 > a0 ? a1 - a0 : a0 - a1, sign = a1 > a0 ? 1 : -1;
    const bool forward = sign > 0;
    const float slope = fp_.flankSlope();
    auto clearKey = [&] { (alongY ? rowValid_ : colValid_) = false; };
    auto run = [&](int64_t from, int64_t to, int range) {
      for (int64_t i = from; i <= to; ++i) Sweep(alongY, a0 + sign * i, Depth(z0, dz, i, n), range);
    };
    const auto z1 = static_cast<float>(m.z1);
    if (dz == 0) {
      clearKey();
      Sweep(alongY, a0, static_cast<float>(z0), forward ? kLowerHalf : kUpperHalf);
      Fill(alongY, std::min(a0, a1), std::max(a0, a1));
      Sweep(alongY, a1, z1, forward ? kUpperHalf : kLowerHalf);
    } else if (dz < 0) {
      const bool steep = static_cast<float>(-dz) > static_cast<float>(n) * slope;
      run(0, n - 1, forward ? (steep ? kLowerHalf : kLowerBand) : (steep ? kUpperHalf : kUpperBand));
      clearKey();
      Sweep(alongY, a1, z1, kFull);
    } else {
      const bool steep = static_cast<float>(dz) > static_cast<float>(n) * slope;
      clearKey();
      Sweep(alongY, a0, static_cast<float>(z0), kFull);
      run(1, n, forward ? (steep ? kUpperHalf : kUpperBand) : (steep ? kLowerHalf : kLowerBand));
    }
  }

  void Line(const StraightMove& m, bool account, float seconds) {
    const int64_t dx = static_cast<int64_t>(m.x1) - m.x0, dy = static_cast<int64_t>(m.y1) - m.y0;
    const bool alongY = (dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy);
    const int64_t a0 = alongY ? m.y0 : m.x0, b0 = alongY ? m.x0 : m.y0;
    const int64_t da = alongY ? dy : dx, db = alongY ? dx : dy;
    const int64_t n = da < 0 ? -da : da, sign = da > 0 ? 1 : -1;
    const int64_t dz = static_cast<int64_t>(m.z1) - m.z0;
    for (int64_t i = 0; i <= n; ++i) {
      const int64_t major = a0 + sign * i, minor = b0 + Rounded(db, i, n);
      const auto x = static_cast<int32_t>(alongY ? minor : major);
      const auto y = static_cast<int32_t>(alongY ? major : minor);
      const float z = Depth(m.z0, dz, i, n);
      if (account) {
        Step(x, y, z, i == 0 ? 0.0f : seconds);
      } else {
        Stamp(x, y, z);
      }
    }
  }

  Workpiece& wp_;
  const Footprint& fp_;
  bool accounting_ = false;
  bool smoothing_ = false;
  bool changed_ = false;
  int64_t cacheCol_ = -1, cacheRow_ = -1;
  bool colValid_ = false, rowValid_ = false;
  float cachedDepth_ = 0.0f;
  Window rowWindow_, colWindow_;
  GraphSink* volumeGraph_ = nullptr;
  GraphSink* lengthGraph_ = nullptr;
  float interval_ = 1.0f;
  int32_t index_ = 0;
  float P_ = 0.0f, Q_ = 0.0f, G_ = 0.0f;
};

// Connected moves of every kind the interpreters hand over: along X and Y going down, up
// and level (long and short, so that both sweep kinds and the engraving tool's bands occur),
// diagonals, plunges and lifts, moves that stand still, leave the grid or pass above it.
inline std::vector<StraightMove> MixedPath(const Workpiece& wp, int32_t reach, uint32_t seed, int32_t count) {
  uint32_t state = seed;
  auto next = [&](int32_t lo, int32_t hi) {
    state = state * 1664525u + 1013904223u;
    return lo + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  const int32_t spanX = wp.matX * wp.scale / wp.zoom, spanY = wp.matY * wp.scale / wp.zoom;
  const int32_t deep = 12 * wp.scale / wp.zoom + 2;
  std::vector<StraightMove> moves;
  int32_t x = spanX / 2, y = spanY / 2, z = wp.matZ - deep / 2;
  while (static_cast<int32_t>(moves.size()) < count) {
    int32_t nx = x, ny = y, nz = z;
    const int32_t kind = next(0, 9);
    const int32_t length = next(0, 3) == 0 ? next(1, 4) : next(1, 3 * reach);
    const int32_t sign = next(0, 1) == 0 ? -1 : 1;
    if (kind <= 2) nx = x + sign * length;
    if (kind >= 3 && kind <= 5) ny = y + sign * length;
    if (kind == 6) {
      nx = x + sign * length;
      ny = y + next(-length, length);
    }
    if (kind <= 6 && next(0, 2) != 0) nz = z + next(-deep / 3 - 1, deep / 3 + 1);
    if (kind == 7) nz = z + next(-deep, deep);
    if (kind == 9) nz = next(0, 3) == 0 ? wp.matZ + next(0, 4) : wp.matZ - next(0, deep);
    nx = std::clamp(nx, -2 * reach, spanX + 2 * reach);
    ny = std::clamp(ny, -2 * reach, spanY + 2 * reach);
    nz = std::clamp(nz, wp.matZ - deep, wp.matZ + 4);
    moves.push_back({x, y, z, nx, ny, nz});
    x = nx, y = ny, z = nz;
  }
  return moves;
}

}  // namespace kelvora::testing
