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

// Widest raster of a shank or holder, in cells (64 MB of levels).
constexpr double kWidestPart = 4096.0;

// w and R of a raster for a part of diameter `b` dots, as the footprint sizes the tool's.
int32_t RasterWidth(double b) {
  b = std::max(b, 2.0);
  return (static_cast<int32_t>(std::ceil(b)) + 1) & ~1;
}

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::max() / 2));
}

uint8_t BitOf(CheckKind kind) { return static_cast<uint8_t>(1u << static_cast<int>(kind)); }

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

RunChecks::RunChecks(const Workpiece& workpiece, const CuttingRunState& state, MaterialRemoval& removal,
                     CuttingSink& next)
    : ForwardingCuttingSink(next), workpiece_(workpiece), state_(state), removal_(removal) {}

RunChecks::~RunChecks() { removal_.WatchHeldMoves(nullptr); }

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
  ++heightsSeen_;
  cellsX_.Forget();
  cellsY_.Forget();
  pending_.clear();
  head_ = 0;
  thens_.clear();
  thenHead_ = 0;
  noted_.clear();
  movePending_ = false;
  for (Strip& strip : strips_) strip.found.clear();
  findings_ = {};
  hits_.clear();
  hits_.reserve(kMostHitsKept);
  const size_t cellCount =
      workpiece_.HasHeights() ? static_cast<size_t>(workpiece_.matX) * static_cast<size_t>(workpiece_.matY) : 0;
  cells_.assign(active_ ? cellCount : 0, 0);
}

void RunChecks::BeginRun(bool accounting, bool zSmoothing, int32_t threads) {
  next().BeginRun(accounting, zSmoothing, threads);
  ++heightsSeen_;    // the heights may have been put back between runs
  cellsX_.Forget();  // and the cells resized
  cellsY_.Forget();
  removal_.WatchHeldMoves(active_ && !exact_ ? this : nullptr);
  if (!active_) return;
  removal_.LowerEachMoveAtOnce();  // the material a move meets is measured before it cuts
  // Heights only go down during a run: the highest now bounds every height the run meets.
  highest_ = -std::numeric_limits<float>::infinity();
  for (const float h : workpiece_.heights) highest_ = std::max(highest_, h);
  const size_t cellCount = static_cast<size_t>(std::max(workpiece_.matX, 0)) * std::max(workpiece_.matY, 0);
  if (workpiece_.HasHeights() && cells_.size() != cellCount) cells_.assign(cellCount, 0);
  if (strips_.size() < static_cast<size_t>(removal_.MostStrips())) strips_.resize(removal_.MostStrips());
}

void RunChecks::FinishRun() {
  next().FinishRun();
  BringInPending();
}

void RunChecks::NextMove(MoveKind kind, int32_t bytesRead) {
  bytesRead_ = bytesRead;
  next().NextMove(kind, bytesRead);
}

void RunChecks::Move(const StraightMove& move) {
  const int64_t tag = active_ ? Check(PathOf(move)) : -1;
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  next().Move(move);
  if (active_) AfterPassedOn(tag);
  NoteRapidCut(rapidMoves, rapidVolume);
}

int64_t RunChecks::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  // A move resumed inside was checked whole before its stop.
  const bool checked = active_ && firstStep == 0;
  const int64_t tag = checked ? Check(PathOf(move)) : -1;
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  const int64_t stoppedAt = next().MoveWithAccounting(move, speed, firstStep);
  if (checked) AfterPassedOn(tag);
  NoteRapidCut(rapidMoves, rapidVolume);
  return stoppedAt;
}

void RunChecks::Stamp(int32_t x, int32_t y, float z) {
  const int64_t tag = active_ ? Check(PathOf({x, y, 0, x, y, 0}, z)) : -1;
  const int64_t rapidMoves = meter_ != nullptr ? meter_->moves() : 0;
  const double rapidVolume = meter_ != nullptr ? meter_->volumeDots() : 0.0;
  next().Stamp(x, y, z);
  if (active_) AfterPassedOn(tag);
  NoteRapidCut(rapidMoves, rapidVolume);
}

void RunChecks::NoteRapidCut(int64_t movesBefore, double volumeBefore) {
  if (meter_ == nullptr || meter_->moves() <= movesBefore) return;
  // The rapid move is listed after every finding of the moves before it and of its own.
  BringInPending();
  KeepHit(CheckKind::kRapid, meter_->volumeDots() - volumeBefore, bytesRead_);
}

void RunChecks::KeepHit(CheckKind kind, double volumeDots, int32_t bytesRead) {
  if (hits_.size() < kMostHitsKept) hits_.push_back({kind, bytesRead, volumeDots});
}

void RunChecks::KnowCells(CheckPath& path) { CellsOfPath(path, workpiece_, cellsX_, cellsY_); }

void RunChecks::BuildParts() {
  // The moves waiting for their strips are measured with the parts they were checked with.
  BringInPending();
  ++heightsSeen_;
  const Footprint& tool = removal_.footprint();
  partsFor_ = tool.generation();
  partsStale_ = false;
  const double dotsPerMm = static_cast<double>(tool.stepsPerMm()) * workpiece_.zoom / workpiece_.scale;
  shank_ = {};
  holder_ = {};
  // A part wider than kWidestPart cells (a holder at a deep partial zoom) is not measured:
  // its raster alone would take more memory than the block.
  if (assembly_.ChecksShank()) {
    // Raised to 2 dots as the footprint raises the tool's, so that a thin shank still has cells.
    const double diameter = std::max(assembly_.shankDiameter.value_or(tool.toolDiameter()) * dotsPerMm, 2.0);
    const double flute = *assembly_.fluteLength * dotsPerMm;
    if (diameter < kWidestPart) {
      shank_.Fill(RasterWidth(diameter), [&](double d) { return d <= diameter / 2 ? flute : kNoPart; });
    }
  }
  if (assembly_.ChecksHolder()) {
    double widest = 0.0;
    for (const HolderSection& s : assembly_.holder)
      widest = std::max({widest, double{s.bottomDiameter}, double{s.topDiameter}});
    if (widest * dotsPerMm < kWidestPart) {
      holder_.Fill(RasterWidth(widest * dotsPerMm), [&](double d) {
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
}

int64_t RunChecks::Check(CheckPath path) {
  movePending_ = false;
  if (!workpiece_.HasHeights() || workpiece_.scale <= 0) return -1;
  if (partsStale_ || partsFor_ != removal_.footprint().generation()) BuildParts();
  const float lowestTip = Dots(std::min(path.z0, path.z1));
  const bool shank = shank_.w > 0 && lowestTip + shank_.lowest < highest_;
  const bool holder = holder_.w > 0 && lowestTip + holder_.lowest < highest_;
  int64_t tag = -1;
  if (shank || holder) KnowCells(path);
  if ((shank || holder) && !exact_ && removal_.Holding()) {
    // Measured by the strips when the removal cuts this move.
    tag = nextSerial_++;
    Pending& p = pending_.emplace_back();
    p.serial = tag;
    p.tagged = true;
    p.path = path;
    p.bytesRead = bytesRead_;
    p.shank = shank;
    p.holder = holder;
    movePending_ = true;
    // The strips that hold some cell of either part's reach.
    const int32_t R = std::max(shank_.w, holder_.w) / 2;
    const IntRect reach = IntersectRects(ReachOfPath(workpiece_, path, R), {0, 0, workpiece_.matX, workpiece_.matY});
    removal_.TagNextMove(tag, {reach.left, reach.top, reach.right, reach.bottom});
  } else {
    if (shank) {
      const double met = MeasureNow(0, path);
      if (met > 0.0) Record(CheckKind::kShank, met);
    }
    if (holder) {
      const double met = MeasureNow(1, path);
      if (met > 0.0) Record(CheckKind::kHolder, met);
    }
  }
  // A move that ends below the bottom; the one that comes up again starts where it ended.
  if (setup_.table && path.z1 < 0.0f) CheckTable(path);
  if (!setup_.fixtures.empty()) CheckFixtures(path);
  if (setup_.travel) CheckTravel(path);
  return tag;
}

void RunChecks::AfterPassedOn(int64_t tag) {
  movePending_ = false;
  if (tag < 0 || removal_.LastHeldTag() == tag) return;
  // The removal did not hold the move (it cuts nothing with the footprint it has): the
  // heights are those of the moves before it once they are in.
  removal_.TagNextMove(-1);
  next().BringInHeldMoves();
  for (size_t i = head_; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    if (p.serial != tag) continue;
    p.met[0] = p.shank ? MeasureNow(0, p.path) : 0.0;
    p.met[1] = p.holder ? MeasureNow(1, p.path) : 0.0;
    p.measured = true;
    noted_.push_back(p.serial);
  }
  AddPending();
}

double RunChecks::MeasureNow(int32_t part, const CheckPath& path) {
  if (removal_.Holding()) next().BringInHeldMoves();
  met_.clear();
  sweep_.Measure(workpiece_, Part(part), Key(part), path, {0, 0, workpiece_.matX, workpiece_.matY}, exact_, met_);
  const uint8_t bit = BitOf(part == 0 ? CheckKind::kShank : CheckKind::kHolder);
  double met = 0.0;
  for (const CellMet& c : met_) {
    met += c.volume;
    cells_[static_cast<size_t>(c.y) * workpiece_.matX + c.x] |= bit;
  }
  return met;
}

void RunChecks::BeforeHeldMove(int32_t strip, const CellClip& clip, int64_t tag) {
  // Runs on the cutting threads: reads the pending list (the calling thread waits for the
  // batch), writes only this strip's cells and work space.
  const Pending& p = pending_[head_ + static_cast<size_t>(tag - pending_[head_].serial)];
  Strip& s = strips_[static_cast<size_t>(strip)];
  const IntRect within{Clamp32(clip.left), Clamp32(clip.bottom), Clamp32(clip.right), Clamp32(clip.top)};
  for (int32_t part = 0; part < 2; ++part) {
    if (!(part == 0 ? p.shank : p.holder)) continue;
    const IntRect reach = ReachOfPath(workpiece_, p.path, Part(part).w / 2);
    if (reach.right <= within.left || within.right <= reach.left || reach.bottom <= within.top ||
        within.bottom <= reach.top) {
      continue;  // the strip is out of the part's reach
    }
    s.cells.clear();
    s.sweep.Measure(workpiece_, Part(part), Key(part), p.path, within, false, s.cells);
    const uint8_t bit = BitOf(part == 0 ? CheckKind::kShank : CheckKind::kHolder);
    for (const CellMet& c : s.cells) {
      s.found.push_back({tag, part, c});
      cells_[static_cast<size_t>(c.y) * workpiece_.matX + c.x] |= bit;
    }
  }
}

void RunChecks::HeldMovesCut(int64_t lastTag) {
  cutThrough_ = std::max(cutThrough_, lastTag);
  found_.clear();
  for (Strip& s : strips_) {
    found_.insert(found_.end(), s.found.begin(), s.found.end());
    s.found.clear();
  }
  // Each move's cells in the order one thread finds them: by part, then row by row.
  std::sort(found_.begin(), found_.end(), [](const StripCell& a, const StripCell& b) {
    if (a.tag != b.tag) return a.tag < b.tag;
    if (a.part != b.part) return a.part < b.part;
    if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
    return a.cell.x < b.cell.x;
  });
  for (const StripCell& f : found_) {
    pending_[head_ + static_cast<size_t>(f.tag - pending_[head_].serial)].met[f.part] += f.cell.volume;
    if (noted_.empty() || noted_.back() != f.tag) noted_.push_back(f.tag);
  }
  AddPending();
}

void RunChecks::AddPending() {
  // All pending moves are complete but, at most, the last: handed on and not yet held.
  size_t end = pending_.size();
  auto complete = [&](const Pending& p) { return !p.tagged || p.measured || p.serial <= cutThrough_; };
  if (end > head_ && !complete(pending_[end - 1])) --end;
  // Only the moves that found something are looked at, in move order.
  std::sort(noted_.begin(), noted_.end());
  noted_.erase(std::unique(noted_.begin(), noted_.end()), noted_.end());
  size_t kept = 0;
  if (head_ >= pending_.size()) noted_.clear();
  for (const int64_t serial : noted_) {
    const size_t i = head_ + static_cast<size_t>(serial - pending_[head_].serial);
    if (i >= end) {
      noted_[kept++] = serial;
      continue;
    }
    const Pending& p = pending_[i];
    if (p.shank && p.met[0] > 0.0) Add(CheckKind::kShank, p.met[0], p.bytesRead);
    if (p.holder && p.met[1] > 0.0) Add(CheckKind::kHolder, p.met[1], p.bytesRead);
    for (int32_t k = 0; k < p.then; ++k, ++thenHead_) {
      Add(thens_[thenHead_].first, thens_[thenHead_].second, p.bytesRead);
    }
  }
  noted_.resize(kept);
  head_ = end;
  if (head_ == pending_.size()) {
    pending_.clear();  // the capacity stays for the next moves
    head_ = 0;
    thens_.clear();
    thenHead_ = 0;
  }
}

void RunChecks::BringInPending() {
  if (head_ == pending_.size()) return;
  next().BringInHeldMoves();
  // Every move handed over is in now; one the strips never saw (none should be) is measured
  // against the heights as they are rather than left out.
  for (size_t i = head_; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    if (p.tagged && p.serial <= cutThrough_) p.measured = true;
    if (p.measured) continue;
    p.met[0] = p.shank ? MeasureNow(0, p.path) : 0.0;
    p.met[1] = p.holder ? MeasureNow(1, p.path) : 0.0;
    p.measured = true;
    noted_.push_back(p.serial);
  }
  AddPending();
}

void RunChecks::Record(CheckKind kind, double volumeDots) {
  if (!movePending_ && head_ < pending_.size()) {
    // After the findings of the moves before, which wait for their strips.
    Pending& p = pending_.emplace_back();
    p.serial = nextSerial_++;
    p.bytesRead = bytesRead_;
    p.measured = true;
    movePending_ = true;
  }
  if (movePending_) {
    thens_.emplace_back(kind, volumeDots);
    ++pending_.back().then;
    noted_.push_back(pending_.back().serial);
  } else {
    Add(kind, volumeDots, bytesRead_);
  }
}

void RunChecks::Add(CheckKind kind, double volumeDots, int32_t bytesRead) {
  CheckFinding& f = findings_[static_cast<int>(kind)];
  ++f.moves;
  f.volumeDots += volumeDots;
  if (!f.firstBytesRead) f.firstBytesRead = bytesRead;
  KeepHit(kind, volumeDots, bytesRead);
}

void RunChecks::CheckTable(CheckPath& path) {
  KnowCells(path);
  const Footprint& tool = removal_.footprint();
  const IntRect grid{0, 0, workpiece_.matX, workpiece_.matY};
  double met = 0.0;
  if (sweep_.Sweep(workpiece_, tool.Row(0), tool.w(), kNoCut, path,
                   IntersectRects(ReachOfPath(workpiece_, path, tool.R()), grid))) {
    const IntRect& clip = sweep_.clip();
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(CheckKind::kTable));
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
      const float* level = sweep_.levels() + static_cast<size_t>(y - clip.top) * clip.Width();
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

void RunChecks::CheckFixtures(CheckPath& path) {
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
    // Wholly beyond a side or above the top: the times below would hold no time inside either.
    if (std::max(path.x0, path.x1) <= low[0] - radius || std::min(path.x0, path.x1) >= high[0] + radius ||
        std::max(path.y0, path.y1) <= low[1] - radius || std::min(path.y0, path.y1) >= high[1] + radius ||
        std::min(path.z0, path.z1) >= high[2]) {
      continue;
    }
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
    KnowCells(path);
    const IntRect boxCells{Clamp32(static_cast<int64_t>(std::ceil(low[0] * cellsPerStep))),
                           Clamp32(static_cast<int64_t>(std::ceil(low[1] * cellsPerStep))),
                           Clamp32(static_cast<int64_t>(std::floor(high[0] * cellsPerStep)) + 1),
                           Clamp32(static_cast<int64_t>(std::floor(high[1] * cellsPerStep)) + 1)};
    if (!sweep_.Sweep(workpiece_, tool.Row(0), tool.w(), kNoCut, path,
                      IntersectRects(ReachOfPath(workpiece_, path, tool.R()), boxCells))) {
      continue;
    }
    const IntRect& clip = sweep_.clip();
    const float top = Dots(static_cast<float>(high[2])), bottom = Dots(static_cast<float>(low[2]));
    const auto bit = static_cast<uint8_t>(1u << static_cast<int>(CheckKind::kFixture));
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
      const float* level = sweep_.levels() + static_cast<size_t>(y - clip.top) * clip.Width();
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

void RunChecks::CheckTravel(const CheckPath& path) {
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
