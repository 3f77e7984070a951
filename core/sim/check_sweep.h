#pragma once
// The measuring arithmetic of the checks before the machine: a part of the tool (a shank, a
// holder, the cutting footprint) as a raster of heights above its tip, placed cell by cell
// along a move at the tip's depth, the lowest level over the path taken per cell, and the
// material of the height field above those levels.
//
// Measuring a shank or a holder is what most checked moves cost, and on most of them nothing
// is found. So it first compares, row by row, the heights the part's cells can reach with the
// lowest level the part can have anywhere on the move; only the rows where material may stand
// above are swept and measured cell by cell. What was found clear is remembered with its
// level (a little lower when the heights allow): heights only go down during a run, so the
// next move looks only at its cells outside that region, as long as its lowest level is not
// below the remembered one. The cells found and their volumes are exactly those of the
// plain sweep over the whole reach (`exact`), which the tests compare it with.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "sim/int_rect.h"
#include "sim/workpiece.h"

namespace kelvora {

// Where a part's raster holds no part. The footprint says kNoCut instead, which a part
// cannot use: a holder may stand higher than 32767 dots at a large zoom.
inline constexpr float kNoPart = std::numeric_limits<float>::infinity();

// A raster of heights above the tip in dots, kNoPart where the part is not.
struct PartRaster {
  int32_t w = 0;  // 0: no part
  std::vector<float> values;
  // Per row: the columns [first, second) outside which it holds no part (first == second: none).
  std::vector<std::pair<int32_t, int32_t>> spans;
  float lowest = 0.0f;  // smallest value
  // Cells of the part as runs of columns [c0, c1) of row r: all of them, and by the
  // direction (dx, dy) of one cell step, at index (dx + 1) + 3 * (dy + 1), those the part
  // covers that it did not cover one step before.
  struct Run {
    int32_t r, c0, c1;
  };
  std::vector<Run> all;
  std::array<std::vector<Run>, 9> fresh;

  // Fills the w x w raster with valueAt(distance of a cell's centre from the tip's axis in
  // cells), as the footprint sizes the tool's, and derives the spans and the lowest value.
  template <typename ValueAt>
  void Fill(int32_t width, ValueAt valueAt);
};

// A move in steps with float depths in steps above the block's bottom (a plotter plunge
// stamps at a fractional depth), and the cells of its ends (CellOfStep), which the measuring
// needs: CellsOfPath.
struct CheckPath {
  int32_t x0, y0, x1, y1;
  float z0, z1;
  int64_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  bool cellsKnown = false;
};

// Cells of steps along one axis, the last two asked for kept (a move starts where the one
// before ended).
class StepCells {
 public:
  int64_t Of(int32_t step, const Workpiece& workpiece);
  void Forget() { known_[0] = known_[1] = false; }

 private:
  int32_t step_[2] = {0, 0};
  int64_t cell_[2] = {0, 0};
  bool known_[2] = {false, false};
  int32_t older_ = 0;
};
void CellsOfPath(CheckPath& path, const Workpiece& workpiece, StepCells& xs, StepCells& ys);

// One cell where a part meets material: its row, its column and the material, dots^3.
struct CellMet {
  int32_t y, x;
  double volume;
};

IntRect IntersectRects(const IntRect& a, const IntRect& b);
// Cells a path's raster of half-width R can reach, not clamped.
IntRect ReachOfPath(const Workpiece& workpiece, const CheckPath& path, int32_t halfWidth);

// The work space of measurements on one thread.
class CheckSweep {
 public:
  // Most cells one sweep looks at; a larger clip is not swept (see Sweep).
  static constexpr int64_t kMostLevelCells = int64_t{1} << 22;

  // The lowest level of `raster` (w x w, `noPart` where the part is not) over the path for
  // every cell of `clip`, in levels() row by row; false when nothing of it is near or the
  // clip holds more than kMostLevelCells.
  bool Sweep(const Workpiece& workpiece, const float* raster, int32_t w, float noPart, const CheckPath& path,
             const IntRect& clip);
  const float* levels() const { return levels_.data(); }
  const IntRect& clip() const { return clip_; }

  // The cells of `within` where `part` placed along the path finds material above it in
  // the heights now, in row order, appended to `out`. `exact`: sweep the whole reach
  // without the test by rows first. `key` (not 0) names the part and a stretch of heights
  // that only went down since the last call with it: what a call found clear is remembered
  // for the next calls with the same key (0: nothing is remembered); keys that differ
  // in their lowest bit are remembered side by side.
  void Measure(const Workpiece& workpiece, const PartRaster& part, uint64_t key, const CheckPath& path,
               const IntRect& within, bool exact, std::vector<CellMet>& out);

 private:
  // Rows [top, bottom) of `within` whose columns [low, high) held no height above `level`.
  struct ClearRegion {
    uint64_t key = 0;
    IntRect within;
    int32_t top = 0, bottom = 0;
    std::vector<int32_t> low, high;
    float level = 0.0f;
  };

  // Placements (at most two) whose cells of `within` held no height above `level`.
  struct ClearPlacements {
    uint64_t key = 0;
    IntRect within;
    int32_t count = 0;
    int64_t x[2] = {0, 0}, y[2] = {0, 0};
    float level = 0.0f;
  };
  // A path of at most one cell step: true when the cells its part covers beyond the clear
  // placements remembered hold nothing above its lowest level (and remembers its own).
  bool ClearByStep(const Workpiece& workpiece, const PartRaster& part, uint64_t key, const IntRect& within,
                   const IntRect& clip, int64_t x0, int64_t y0, int64_t dx, int64_t dy, float lowestTip);

  std::vector<float> levels_;
  IntRect clip_;
  std::vector<int32_t> low_, high_;  // per row of a clip: the columns the part can reach
  ClearRegion clear_[2];             // by the key's lowest bit (a shank's and a holder's)
  ClearPlacements clearSteps_[2];    // likewise
  // Moves of one step in a row that found material near, and the moves to measure plainly.
  struct StepMisses {
    uint64_t key = 0;
    int32_t count = 0, wait = 0;
  };
  StepMisses stepMisses_[2];
};

template <typename ValueAt>
void PartRaster::Fill(int32_t width, ValueAt valueAt) {
  w = width;
  values.assign(static_cast<size_t>(w) * w, kNoPart);
  spans.assign(static_cast<size_t>(w), {0, 0});
  lowest = kNoPart;
  const int32_t R = w / 2;
  // An even raster is the same in its four quarters: one is worked out, the others mirror it.
  const bool even = w % 2 == 0;
  for (int32_t i = 0; i < (even ? R : w); ++i) {
    for (int32_t j = 0; j < (even ? R : w); ++j) {
      const auto v = static_cast<float>(valueAt(std::hypot(j - R + 0.5, i - R + 0.5)));
      values[static_cast<size_t>(i) * w + j] = v;
      if (even) {
        values[static_cast<size_t>(i) * w + (w - 1 - j)] = v;
        values[static_cast<size_t>(w - 1 - i) * w + j] = v;
        values[static_cast<size_t>(w - 1 - i) * w + (w - 1 - j)] = v;
      }
    }
  }
  for (int32_t i = 0; i < w; ++i) {
    int32_t first = w, last = -1;
    for (int32_t j = 0; j < w; ++j) {
      const float v = values[static_cast<size_t>(i) * w + j];
      lowest = std::min(lowest, v);
      if (v < kNoPart) first = std::min(first, j), last = j;
    }
    // A row with a gap (no part of Kelvora's has one) is taken whole: its run is then a
    // superset, which only makes the measuring look at more cells.
    if (last >= 0) spans[static_cast<size_t>(i)] = {first, last + 1};
  }
  // Each row's cells are one run (a part is round): the cells a step brings in are those of
  // the row's run outside the run one row over, shifted by the step.
  all.clear();
  for (std::vector<Run>& runs : fresh) runs.clear();
  for (int32_t i = 0; i < w; ++i) {
    const auto [first, last] = spans[static_cast<size_t>(i)];
    if (first >= last) continue;
    all.push_back({i, first, last});
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        std::vector<Run>& runs = fresh[static_cast<size_t>(dx + 1 + 3 * (dy + 1))];
        // One step before, the part stood at (-dx, -dy): its row i + dy covered these columns.
        int32_t a = 0, b = 0;
        if (i + dy >= 0 && i + dy < w &&
            spans[static_cast<size_t>(i + dy)].first < spans[static_cast<size_t>(i + dy)].second) {
          a = spans[static_cast<size_t>(i + dy)].first - dx;
          b = spans[static_cast<size_t>(i + dy)].second - dx;
        }
        if (a >= b || b <= first || a >= last) {
          runs.push_back({i, first, last});
          continue;
        }
        if (first < a) runs.push_back({i, first, a});
        if (b < last) runs.push_back({i, b, last});
      }
    }
  }
}

}  // namespace kelvora
