#include "sim/run_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/footprint.h"
#include "sim/units.h"

namespace kelvora {
namespace {

constexpr const char* kNames[kCheckKindCount] = {"shank", "holder", "fixture", "table", "travel", "rapid"};
constexpr const char* kTitles[kCheckKindCount] = {"Shank", "Holder", "Fixture", "Table", "Travel", "Rapid move"};

// Where a part's raster holds no part. The footprint says kNoCut instead, which a part
// cannot use: a holder may stand higher than 32767 dots at a large zoom.
constexpr float kNoPart = std::numeric_limits<float>::infinity();

// Widest raster of a shank or holder, in cells (64 MB of levels).
constexpr double kWidestPart = 4096.0;

// Most cells one measurement looks at beyond the grid (a fixture box far larger than the
// block); a larger box is still checked for entry, its volume is not measured.
constexpr int64_t kMostLevelCells = int64_t{1} << 22;

// w and R of a raster for a part of diameter `b` dots, as the footprint sizes the tool's.
int32_t RasterWidth(double b) {
  b = std::max(b, 2.0);
  return (static_cast<int32_t>(std::ceil(b)) + 1) & ~1;
}

// Nearest whole number of a * j / m, halves away from zero (m > 0).
int64_t Nearest(int64_t a, int64_t j, int64_t m) {
  const __int128 p = static_cast<__int128>(a) * j;
  const __int128 q = ((p < 0 ? -p : p) * 2 + m) / (2 * static_cast<__int128>(m));
  return static_cast<int64_t>(p < 0 ? -q : q);
}

IntRect Intersect(const IntRect& a, const IntRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::max() / 2));
}

}  // namespace

const char* CheckKindName(CheckKind kind) { return kNames[static_cast<int>(kind)]; }
const char* CheckKindTitle(CheckKind kind) { return kTitles[static_cast<int>(kind)]; }

std::optional<CheckKind> CheckKindNamed(std::string_view name) {
  for (CheckKind kind : kCheckKinds) {
    if (name == CheckKindName(kind)) return kind;
  }
  return std::nullopt;
}

FixtureBox MakeFixtureBox(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{std::min(x0, x1), std::min(y0, y1), std::min(z0, z1)},
          {std::max(x0, x1), std::max(y0, y1), std::max(z0, z1)}};
}

RunChecks::RunChecks(const Workpiece& workpiece, const CuttingRunState& state, const MaterialRemoval& removal,
                     CuttingSink& next)
    : ForwardingCuttingSink(next), workpiece_(workpiece), state_(state), removal_(removal) {}

void RunChecks::Configure(const RunChecksSetup& setup) {
  setup_ = setup;
  assembly_ = setup.assembly;
  partsStale_ = true;
  active_ = AnyCheck();
  Reset();
}

void RunChecks::SetTableTools(bool shank, bool holder) {
  setup_.tableToolsCheckShank = shank;
  setup_.tableToolsCheckHolder = holder;
  active_ = AnyCheck();
}

void RunChecks::UseAssembly(const ToolAssembly& assembly) {
  if (assembly == assembly_) return;
  assembly_ = assembly;
  partsStale_ = true;
}

bool RunChecks::Checks(CheckKind kind) const {
  switch (kind) {
    case CheckKind::kShank:
      return setup_.assembly.ChecksShank() || setup_.tableToolsCheckShank;
    case CheckKind::kHolder:
      return setup_.assembly.ChecksHolder() || setup_.tableToolsCheckHolder;
    case CheckKind::kFixture:
      return !setup_.fixtures.empty();
    case CheckKind::kTable:
      return setup_.table;
    case CheckKind::kTravel:
      return setup_.travel.has_value();
    case CheckKind::kRapid:
      return true;
  }
  return false;
}

bool RunChecks::AnyCheck() const {
  for (CheckKind kind : kCheckKinds) {
    if (kind != CheckKind::kRapid && Checks(kind)) return true;
  }
  return false;
}

void RunChecks::Reset() {
  findings_ = {};
  hits_.clear();
  hits_.reserve(kMostHitsKept);
  const size_t cellCount =
      workpiece_.HasHeights() ? static_cast<size_t>(workpiece_.matX) * static_cast<size_t>(workpiece_.matY) : 0;
  cells_.assign(active_ ? cellCount : 0, 0);
}

void RunChecks::BeginRun(bool accounting, bool zSmoothing, int32_t threads) {
  next().BeginRun(accounting, zSmoothing, threads);
  if (!active_) return;
  // Heights only go down during a run: the highest now bounds every height the run meets.
  highest_ = -std::numeric_limits<float>::infinity();
  for (const float h : workpiece_.heights) highest_ = std::max(highest_, h);
  const size_t cellCount = static_cast<size_t>(std::max(workpiece_.matX, 0)) * std::max(workpiece_.matY, 0);
  if (workpiece_.HasHeights() && cells_.size() != cellCount) cells_.assign(cellCount, 0);
}

void RunChecks::NextMove(MoveKind kind, int32_t bytesRead) {
  bytesRead_ = bytesRead;
  next().NextMove(kind, bytesRead);
}

void RunChecks::Move(const StraightMove& move) {
  if (active_) {
    Check({move.x0, move.y0, move.x1, move.y1, static_cast<float>(move.z0), static_cast<float>(move.z1)});
  }
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  next().Move(move);
  NoteRapidCut(rapidMoves, rapidVolume);
}

int64_t RunChecks::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  // A move resumed inside was checked whole before its stop.
  if (active_ && firstStep == 0) {
    Check({move.x0, move.y0, move.x1, move.y1, static_cast<float>(move.z0), static_cast<float>(move.z1)});
  }
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  const int64_t stoppedAt = next().MoveWithAccounting(move, speed, firstStep);
  NoteRapidCut(rapidMoves, rapidVolume);
  return stoppedAt;
}

void RunChecks::Stamp(int32_t x, int32_t y, float z) {
  if (active_) Check({x, y, x, y, z, z});
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  next().Stamp(x, y, z);
  NoteRapidCut(rapidMoves, rapidVolume);
}

void RunChecks::NoteRapidCut(int64_t movesBefore, double volumeBefore) {
  if (meter_ != nullptr && meter_->moves() > movesBefore)
    KeepHit(CheckKind::kRapid, meter_->volumeDots() - volumeBefore);
}

void RunChecks::KeepHit(CheckKind kind, double volumeDots) {
  if (hits_.size() < kMostHitsKept) hits_.push_back({kind, bytesRead_, volumeDots});
}

float RunChecks::Dots(float steps) const { return DotsOfSteps(steps, workpiece_.zoom, workpiece_.scale); }

void RunChecks::BuildParts() {
  const Footprint& tool = removal_.footprint();
  partsFor_ = tool.generation();
  partsStale_ = false;
  const double dotsPerMm = static_cast<double>(tool.stepsPerMm()) * workpiece_.zoom / workpiece_.scale;
  auto fill = [](PartRaster& part, double outerDiameter, auto valueAt) {
    // A part wider than this many cells (a holder at a deep partial zoom) is not measured:
    // its raster alone would take more memory than the block.
    if (!(outerDiameter < kWidestPart)) return;
    part.w = RasterWidth(outerDiameter);
    part.values.assign(static_cast<size_t>(part.w) * part.w, kNoPart);
    part.lowest = kNoPart;
    const int32_t R = part.w / 2;
    for (int32_t i = 0; i < part.w; ++i) {
      for (int32_t j = 0; j < part.w; ++j) {
        const double d = std::hypot(j - R + 0.5, i - R + 0.5);
        const auto v = static_cast<float>(valueAt(d));
        part.values[static_cast<size_t>(i) * part.w + j] = v;
        part.lowest = std::min(part.lowest, v);
      }
    }
  };
  shank_ = {};
  holder_ = {};
  if (assembly_.ChecksShank()) {
    // Raised to 2 dots as the footprint raises the tool's, so that a thin shank still has cells.
    const double diameter = std::max(assembly_.shankDiameter.value_or(tool.toolDiameter()) * dotsPerMm, 2.0);
    const double flute = *assembly_.fluteLength * dotsPerMm;
    fill(shank_, diameter, [&](double d) { return d <= diameter / 2 ? flute : kNoPart; });
  }
  if (assembly_.ChecksHolder()) {
    double widest = 0.0;
    for (const HolderSection& s : assembly_.holder)
      widest = std::max({widest, double{s.bottomDiameter}, double{s.topDiameter}});
    fill(holder_, widest * dotsPerMm, [&](double d) {
      double base = *assembly_.stickOut * dotsPerMm, level = kNoPart;
      for (const HolderSection& s : assembly_.holder) {
        const double rb = s.bottomDiameter * dotsPerMm / 2, rt = s.topDiameter * dotsPerMm / 2;
        const double h = s.height * dotsPerMm;
        if (d <= rb) {
          level = std::min(level, base);
        } else if (d <= rt) {
          level = std::min(level, base + h * (d - rb) / (rt - rb));
        }
        base += h;
      }
      return level;
    });
  }
}

void RunChecks::Check(const Path& path) {
  if (!workpiece_.HasHeights() || workpiece_.scale <= 0) return;
  if (partsStale_ || partsFor_ != removal_.footprint().generation()) BuildParts();
  const float lowestTip = Dots(std::min(path.z0, path.z1));
  if (shank_.w > 0 && lowestTip + shank_.lowest < highest_) CheckPart(CheckKind::kShank, shank_, path);
  if (holder_.w > 0 && lowestTip + holder_.lowest < highest_) CheckPart(CheckKind::kHolder, holder_, path);
  // A move that ends below the bottom; the one that comes up again starts where it ended.
  if (setup_.table && path.z1 < 0.0f) CheckTable(path);
  if (!setup_.fixtures.empty()) CheckFixtures(path);
  if (setup_.travel) CheckTravel(path);
}

IntRect RunChecks::Reach(const Path& path, int32_t halfWidth) const {
  const int32_t zoom = workpiece_.zoom, scale = workpiece_.scale;
  const int64_t cx0 = CellOfStep(path.x0, zoom, scale), cx1 = CellOfStep(path.x1, zoom, scale);
  const int64_t cy0 = CellOfStep(path.y0, zoom, scale), cy1 = CellOfStep(path.y1, zoom, scale);
  return {Clamp32(std::min(cx0, cx1) - halfWidth), Clamp32(std::min(cy0, cy1) - halfWidth),
          Clamp32(std::max(cx0, cx1) + halfWidth + 1), Clamp32(std::max(cy0, cy1) + halfWidth + 1)};
}

bool RunChecks::Sweep(const float* raster, int32_t w, float noPart, const Path& path, const IntRect& clip) {
  if (clip.right <= clip.left || clip.bottom <= clip.top) return false;
  const int64_t area = static_cast<int64_t>(clip.Width()) * clip.Height();
  if (area > kMostLevelCells) return false;
  if (levels_.size() < static_cast<size_t>(area)) levels_.resize(static_cast<size_t>(area));
  levelClip_ = clip;
  std::fill(levels_.begin(), levels_.begin() + area, kNoPart);

  const int32_t zoom = workpiece_.zoom, scale = workpiece_.scale, R = w / 2;
  const int64_t cx0 = CellOfStep(path.x0, zoom, scale), cx1 = CellOfStep(path.x1, zoom, scale);
  const int64_t cy0 = CellOfStep(path.y0, zoom, scale), cy1 = CellOfStep(path.y1, zoom, scale);
  const int64_t dcx = cx1 - cx0, dcy = cy1 - cy0;
  const int64_t m = std::max(std::llabs(dcx), std::llabs(dcy));
  const float z0 = Dots(path.z0), z1 = Dots(path.z1);
  // The steps of the tip's cell whose raster can reach the clip, found along each axis.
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
  const int64_t jLow = m == 0 ? 0 : std::clamp<int64_t>(static_cast<int64_t>(std::floor(ta * m)) - 1, 0, m);
  const int64_t jHigh = m == 0 ? 0 : std::clamp<int64_t>(static_cast<int64_t>(std::ceil(tb * m)) + 1, 0, m);
  const int32_t clipWidth = clip.Width();
  for (int64_t j = jLow; j <= jHigh; ++j) {
    const int64_t cx = m == 0 ? cx0 : cx0 + Nearest(dcx, j, m);
    const int64_t cy = m == 0 ? cy0 : cy0 + Nearest(dcy, j, m);
    // The deepest the tip is while it is nearest to this cell: half a cell step either side.
    float z = std::min(z0, z1);
    if (m > 0) {
      const double before = std::max(j - 0.5, 0.0) / m, after = std::min(j + 0.5, static_cast<double>(m)) / m;
      z = static_cast<float>(std::min(z0 + (z1 - z0) * before, z0 + (z1 - z0) * after));
    }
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

void RunChecks::Record(CheckKind kind, double volumeDots) {
  CheckFinding& f = findings_[static_cast<int>(kind)];
  ++f.moves;
  f.volumeDots += volumeDots;
  if (!f.firstBytesRead) f.firstBytesRead = bytesRead_;
  KeepHit(kind, volumeDots);
}

void RunChecks::CheckPart(CheckKind kind, const PartRaster& part, const Path& path) {
  const int32_t zoom = workpiece_.zoom, scale = workpiece_.scale;
  const int64_t cx = CellOfStep(path.x0, zoom, scale), cy = CellOfStep(path.y0, zoom, scale);
  if (cx == CellOfStep(path.x1, zoom, scale) && cy == CellOfStep(path.y1, zoom, scale)) {
    CheckPartAt(kind, part, cx, cy, Dots(std::min(path.z0, path.z1)));
    return;
  }
  const IntRect grid{0, 0, workpiece_.matX, workpiece_.matY};
  if (!Sweep(part.values.data(), part.w, kNoPart, path, Intersect(Reach(path, part.w / 2), grid))) return;
  // The heights as every move before this one left them.
  next().BringInHeldMoves();
  const IntRect& clip = levelClip_;
  const auto bit = static_cast<uint8_t>(1u << static_cast<int>(kind));
  double met = 0.0;
  for (int32_t y = clip.top; y < clip.bottom; ++y) {
    const float* level = levels_.data() + static_cast<size_t>(y - clip.top) * clip.Width();
    const size_t rowStart = static_cast<size_t>(y) * workpiece_.matX;
    const float* height = workpiece_.heights.data() + rowStart + clip.left;
    // Most rows meet nothing: a test without branches (it vectorises) passes them by.
    int32_t meets = 0;
    for (int32_t i = 0; i < clip.Width(); ++i) meets |= static_cast<int32_t>(std::max(level[i], 0.0f) < height[i]);
    if (meets == 0) continue;
    for (int32_t x = clip.left; x < clip.right; ++x) {
      // Cells the part does not reach hold infinity and fail the test.
      const float l = std::max(level[x - clip.left], 0.0f);
      const float h = std::max(workpiece_.heights[rowStart + x], 0.0f);
      if (l < h) {
        met += static_cast<double>(h) - l;
        cells_[rowStart + x] |= bit;
      }
    }
  }
  if (met > 0.0) Record(kind, met);
}

void RunChecks::CheckPartAt(CheckKind kind, const PartRaster& part, int64_t cx, int64_t cy, float z) {
  // One placement of the raster: the levels are z + raster, in the cell order of the sweep.
  const int64_t left = cx - part.w / 2, bottom = cy - part.w / 2;
  const int64_t r0 = std::max<int64_t>(0, -bottom), r1 = std::min<int64_t>(part.w, workpiece_.matY - bottom);
  const int64_t c0 = std::max<int64_t>(0, -left), c1 = std::min<int64_t>(part.w, workpiece_.matX - left);
  if (r0 >= r1 || c0 >= c1) return;
  next().BringInHeldMoves();
  const auto bit = static_cast<uint8_t>(1u << static_cast<int>(kind));
  double met = 0.0;
  for (int64_t r = r0; r < r1; ++r) {
    const float* raster = part.values.data() + r * part.w + c0;
    // The first cell of the row the raster reaches (a part may stand out over the left edge:
    // no pointer is formed before the row).
    const auto first = static_cast<size_t>((bottom + r) * workpiece_.matX + left + c0);
    const float* height = workpiece_.heights.data() + first;
    const int64_t n = c1 - c0;
    int32_t meets = 0;
    for (int64_t c = 0; c < n; ++c) meets |= static_cast<int32_t>(std::max(z + raster[c], 0.0f) < height[c]);
    if (meets == 0) continue;
    for (int64_t c = 0; c < n; ++c) {
      const float l = std::max(z + raster[c], 0.0f);
      const float h = std::max(height[c], 0.0f);
      if (l < h) {
        met += static_cast<double>(h) - l;
        cells_[first + static_cast<size_t>(c)] |= bit;
      }
    }
  }
  if (met > 0.0) Record(kind, met);
}

void RunChecks::CheckTable(const Path& path) {
  const Footprint& tool = removal_.footprint();
  const IntRect grid{0, 0, workpiece_.matX, workpiece_.matY};
  double met = 0.0;
  if (Sweep(tool.Row(0), tool.w(), kNoCut, path, Intersect(Reach(path, tool.R()), grid))) {
    const IntRect& clip = levelClip_;
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(CheckKind::kTable));
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
      const float* level = levels_.data() + static_cast<size_t>(y - clip.top) * clip.Width();
      for (int32_t x = clip.left; x < clip.right; ++x) {
        if (level[x - clip.left] < 0.0f) {  // unreached cells hold infinity
          met -= level[x - clip.left];
          cells_[static_cast<size_t>(y) * workpiece_.matX + x] |= bit;
        }
      }
    }
  }
  Record(CheckKind::kTable, met);
}

void RunChecks::CheckFixtures(const Path& path) {
  const Footprint& tool = removal_.footprint();
  const double spm = state_.stepsPerMm;
  const double radius = tool.toolDiameter() * spm / 2;
  double met = 0.0;
  bool entered = false;
  for (const FixtureBox& box : setup_.fixtures) {
    // The box in the moves' steps: x and y from the grid corner, z above the block's bottom.
    const double low[3] = {box.low[0] * spm - state_.originStepsX, box.low[1] * spm - state_.originStepsY,
                           box.low[2] * spm + workpiece_.matZ - state_.originStepsZ};
    const double high[3] = {box.high[0] * spm - state_.originStepsX, box.high[1] * spm - state_.originStepsY,
                            box.high[2] * spm + workpiece_.matZ - state_.originStepsZ};
    // The tool stands on its tip and reaches up without end: it is in the box while the tip
    // is within its radius of the box's sides and below its top.
    const double start[3] = {static_cast<double>(path.x0), static_cast<double>(path.y0), path.z0};
    const double delta[3] = {static_cast<double>(path.x1) - path.x0, static_cast<double>(path.y1) - path.y0,
                             static_cast<double>(path.z1) - path.z0};
    double ta = 0.0, tb = 1.0;
    for (int axis = 0; axis < 3 && ta <= tb; ++axis) {
      const double lo = axis < 2 ? low[axis] - radius : -std::numeric_limits<double>::infinity();
      const double hi = axis < 2 ? high[axis] + radius : high[2];
      if (delta[axis] == 0.0) {
        if (start[axis] <= lo || start[axis] >= hi) tb = -1.0;
        continue;
      }
      double a = (lo - start[axis]) / delta[axis], b = (hi - start[axis]) / delta[axis];
      if (a > b) std::swap(a, b);
      ta = std::max(ta, a);
      tb = std::min(tb, b);
    }
    if (!(ta < tb) && !(ta == tb && delta[0] == 0.0 && delta[1] == 0.0 && delta[2] == 0.0)) continue;
    entered = true;
    // Material of the box the tool cuts: its cells whose centres lie in the box.
    const double cellsPerStep = static_cast<double>(workpiece_.zoom) / workpiece_.scale;
    const IntRect boxCells{Clamp32(static_cast<int64_t>(std::ceil(low[0] * cellsPerStep))),
                           Clamp32(static_cast<int64_t>(std::ceil(low[1] * cellsPerStep))),
                           Clamp32(static_cast<int64_t>(std::floor(high[0] * cellsPerStep)) + 1),
                           Clamp32(static_cast<int64_t>(std::floor(high[1] * cellsPerStep)) + 1)};
    if (!Sweep(tool.Row(0), tool.w(), kNoCut, path, Intersect(Reach(path, tool.R()), boxCells))) continue;
    const IntRect& clip = levelClip_;
    const float top = Dots(static_cast<float>(high[2])), bottom = Dots(static_cast<float>(low[2]));
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(CheckKind::kFixture));
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
      const float* level = levels_.data() + static_cast<size_t>(y - clip.top) * clip.Width();
      for (int32_t x = clip.left; x < clip.right; ++x) {
        const float l = std::max(level[x - clip.left], bottom);
        if (!(l < top)) continue;
        met += static_cast<double>(top) - l;
        if (x >= 0 && x < workpiece_.matX && y >= 0 && y < workpiece_.matY) {
          cells_[static_cast<size_t>(y) * workpiece_.matX + x] |= bit;
        }
      }
    }
  }
  if (entered) Record(CheckKind::kFixture, met);
}

void RunChecks::CheckTravel(const Path& path) {
  const double spm = state_.stepsPerMm;
  const std::array<float, 3>& travel = *setup_.travel;
  auto outside = [&](int32_t x, int32_t y, float z) {
    const double pathX = static_cast<double>(x) + state_.originStepsX;
    const double pathY = static_cast<double>(y) + state_.originStepsY;
    return pathX < 0.0 || pathX > travel[0] * spm || pathY < 0.0 || pathY > travel[1] * spm || z > travel[2] * spm;
  };
  // Where a move starts the move before it ended, and was checked there.
  if (outside(path.x1, path.y1, path.z1)) Record(CheckKind::kTravel, 0.0);
}

}  // namespace kelvora

namespace kelvora {

bool CheckedToolChanger::ChangeTool(int32_t number, std::string& error) {
  if (!changer_.ChangeTool(number, error)) return false;
  // A tool the table lacks (an empty table, T0 emptying the spindle) is the tool of Tool Setup.
  const auto entry = table_.find(number);
  checks_.UseAssembly(entry != table_.end() ? entry->second.assembly : checks_.setup().assembly);
  return true;
}

void CheckedToolChanger::RestoreSetupTool() {
  changer_.RestoreSetupTool();
  checks_.UseAssembly(checks_.setup().assembly);
}

}  // namespace kelvora
