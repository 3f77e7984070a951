#include "sim/material_removal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "sim/removal_kernels.h"
#include "sim/units.h"

namespace kelvora {
namespace {

// Moves held back at most before they are cut, and the cell steps they may span in all: a
// batch is over in a moment even at the finest dot, so that Stop is answered soon.
constexpr size_t kBatchMoves = 4096;
constexpr int64_t kBatchSteps = int64_t{1} << 18;

// Footprints whose spans are kept: a run changing among a few tools derives each once.
constexpr size_t kKeptSpans = 4;

// Strips narrower than this are not worth cutting apart (nor are strips narrower than twice
// the footprint); each thread gets a few of them.
constexpr int64_t kStripCells = 64;
constexpr int32_t kStripsPerThread = 4;
// Footprints at least this many cells wide let a move's last placement wait for the next
// move's first.
constexpr int32_t kWideFootprint = 64;

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

MaterialRemoval::MaterialRemoval(Workpiece& workpiece, const Footprint& footprint)
    : workpiece_(workpiece), footprint_(&footprint) {
  spans_.push_back(std::make_unique<FootprintSpans>());
  cutters_.push_back(std::make_unique<FootprintCutter>(workpiece_, *footprint_, *spans_.front()));
  main().SetGraphs(&graphs_);
}

MaterialRemoval::~MaterialRemoval() { pool_.Stop(); }

void MaterialRemoval::AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval) {
  graphs_.Attach(volumeGraph, lengthGraph, samplingInterval);
}

void MaterialRemoval::Prepare() {
  if (fitted_ != 0 && fitted_ == footprint_->generation()) return;
  const FootprintSpans& spans = SpansOfFootprint();
  for (auto& cutter : cutters_) cutter->FitFootprint(spans);
  fitted_ = footprint_->generation();
}

void MaterialRemoval::BeginRun(bool accounting, bool zSmoothing, int32_t threads) {
  FinishRun();
  fitted_ = 0;  // the footprint may have been rebuilt in place
  Prepare();
  accounting_ = accounting;
  const Workpiece& wp = workpiece_;
  const double stepsPerMm = footprint_->stepsPerMm() > 0 ? footprint_->stepsPerMm() : 1;
  const double dotMm = wp.scale > 0 && wp.zoom > 0 ? static_cast<double>(wp.scale) / (wp.zoom * stepsPerMm) : 1.0;
  graphs_.BeginRun(accounting, dotMm);
  // The highest cell bounds every cell for the run: heights only go down while it lasts.
  const float highest = HighestHeight(wp.heights.data(), wp.heights.size());

  const int32_t wanted = std::clamp(threads, 1, kMostCuttingThreads);
  holding_ = !accounting && wanted > 1;
  // Nothing reads the cells between the moves but through BringInHeldMoves: a placement may
  // wait for the next move's first one. That pays only where a footprint is wide (a fine grid);
  // on a coarse one the moves are many and cheap, and the waiting costs more than it saves
  // (0.2 mm cells, 4.8 M moves: 2.5 s against 2.1 s).
  const bool holdLast = !accounting && threads >= 1 && footprint_->w() >= kWideFootprint;
  if (holding_) {
    const int32_t parts = pool_.Start(wanted) * kStripsPerThread;
    while (static_cast<int32_t>(cutters_.size()) < parts) {
      cutters_.push_back(std::make_unique<FootprintCutter>(workpiece_, *footprint_, *spans_.front()));
    }
    held_.reserve(kBatchMoves);
    held_.clear();
    heldSteps_ = 0;
  }
  for (auto& cutter : cutters_) {
    cutter->BeginRun(zSmoothing, highest);
    cutter->HoldLastPlacement(holdLast);
    cutter->SetLineRecord(lineRecord_);
  }
  heldChanged_ = false;
}

void MaterialRemoval::SetLineRecord(CutLineRecord* record) {
  lineRecord_ = record;
  for (auto& cutter : cutters_) cutter->SetLineRecord(record);
}

void MaterialRemoval::NextMove(MoveKind, int32_t bytesRead) {
  mark_ = static_cast<uint32_t>(std::max(bytesRead, 0)) + 1u;
  // A held move keeps the mark it was made with; the cutter alone takes it now.
  main().SetMark(mark_);
}

const FootprintSpans& MaterialRemoval::SpansOfFootprint() {
  const uint64_t generation = footprint_->generation();
  auto kept =
      std::find_if(spans_.begin(), spans_.end(), [&](const auto& spans) { return spans->generation() == generation; });
  if (kept == spans_.end()) {
    // A new entry, or the one unused longest (never the one the cutters hold now).
    if (spans_.size() < kKeptSpans) spans_.push_back(std::make_unique<FootprintSpans>());
    kept = spans_.end() - 1;
    (*kept)->Update(*footprint_);
  }
  std::rotate(spans_.begin(), kept, kept + 1);
  return *spans_.front();
}

void MaterialRemoval::UseFootprint(const Footprint& footprint) {
  // The held moves were made with the footprint before.
  CutHeld();
  footprint_ = &footprint;
  const FootprintSpans& spans = SpansOfFootprint();
  for (auto& cutter : cutters_) cutter->UseFootprint(footprint, spans);
  fitted_ = footprint.generation();
}

void MaterialRemoval::FinishRun() {
  if (holding_) {
    CutHeld();
    pool_.Stop();
    holding_ = false;
  }
  main().Settle();
}

void MaterialRemoval::BringInHeldMoves() {
  CutHeld();
  main().Settle();
}

void MaterialRemoval::SetGraphScales() {
  if (accounting_) graphs_.SetScales(footprint_->toolDiameter());
}

void MaterialRemoval::ClearCellsChanged() {
  if (holding_) return;  // held moves report their changes late
  main().Settle();       // its changes belong to the moves before
  main().ClearCellsChanged();
  heldChanged_ = false;
}

bool MaterialRemoval::CellsChanged() const {
  // The placement waiting for the next move is how the cells are lowered, not what: asking
  // brings it in (the cutter is not part of this object's constant state).
  if (!holding_) cutters_.front()->Settle();
  return heldChanged_ || main().cellsChanged();
}

void MaterialRemoval::Move(const StraightMove& move) {
  const int64_t tag = std::exchange(nextTag_, -1);
  Prepare();
  if (!holding_) {
    main().Move(move);
    return;
  }
  const int64_t dx = static_cast<int64_t>(move.x1) - move.x0, dy = static_cast<int64_t>(move.y1) - move.y0;
  Hold({move, 0.0f, false, mark_, tag, nextTagCells_}, move.x0, move.y0, move.x1, move.y1,
       std::max(Abs64(dx), Abs64(dy)));
}

void MaterialRemoval::Stamp(int32_t x, int32_t y, float z) {
  const int64_t tag = std::exchange(nextTag_, -1);
  Prepare();
  if (!holding_) {
    main().Stamp(x, y, z);
    return;
  }
  Hold({{x, y, 0, x, y, 0}, z, true, mark_, tag, nextTagCells_}, x, y, x, y, 0);
}

int64_t MaterialRemoval::MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep) {
  nextTag_ = -1;
  Prepare();
  CutHeld();
  return main().MoveWithAccounting(move, speed, firstStep);
}

StampAccount MaterialRemoval::StampWithAccounting(int32_t x, int32_t y, float z) {
  Prepare();
  CutHeld();
  return main().StampWithAccounting(x, y, z);
}

void MaterialRemoval::MakeRowWindowCurrent(int32_t y) {
  Prepare();
  CutHeld();
  main().MakeRowWindowCurrent(y);
}

void MaterialRemoval::MakeColumnWindowCurrent(int32_t x) {
  Prepare();
  CutHeld();
  main().MakeColumnWindowCurrent(x);
}

void MaterialRemoval::RowSweep(int32_t x, float z, SweepRange range) {
  Prepare();
  CutHeld();
  main().Sweep(false, x, z, range);
}

void MaterialRemoval::ColumnSweep(int32_t y, float z, SweepRange range) {
  Prepare();
  CutHeld();
  main().Sweep(true, y, z, range);
}

void MaterialRemoval::FillAlongRow(int32_t xa, int32_t xb) {
  Prepare();
  CutHeld();
  main().Fill(false, xa, xb);
}

void MaterialRemoval::FillAlongColumn(int32_t ya, int32_t yb) {
  Prepare();
  CutHeld();
  main().Fill(true, ya, yb);
}

void MaterialRemoval::ClearColumnKey() {
  CutHeld();
  main().ClearColumnKey();
}

void MaterialRemoval::ClearRowKey() {
  CutHeld();
  main().ClearRowKey();
}

void MaterialRemoval::Hold(const HeldMove& held, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t steps) {
  const Workpiece& wp = workpiece_;
  if (!main().Ready()) return;  // the cutters would do nothing with it
  auto cell = [&](int64_t p) { return FloorDiv(2 * p * wp.zoom + wp.scale, 2 * static_cast<int64_t>(wp.scale)); };
  const int64_t left = cell(std::min(x0, x1)), right = cell(std::max(x0, x1));
  const int64_t bottom = cell(std::min(y0, y1)), top = cell(std::max(y0, y1));
  if (held_.empty()) {
    heldLeft_ = left, heldRight_ = right, heldBottom_ = bottom, heldTop_ = top;
  } else {
    heldLeft_ = std::min(heldLeft_, left), heldRight_ = std::max(heldRight_, right);
    heldBottom_ = std::min(heldBottom_, bottom), heldTop_ = std::max(heldTop_, top);
  }
  held_.push_back(held);
  lastHeldTag_ = held.tag;
  // Cells a move's steps span: a hostile move far outside makes the batch end at once.
  const int64_t cells = steps > (int64_t{1} << 40) ? kBatchSteps : steps * wp.zoom / wp.scale + 1;
  heldSteps_ += cells;
  if (held_.size() >= kBatchMoves || heldSteps_ >= kBatchSteps) CutHeld();
}

void MaterialRemoval::CutHeld() {
  if (held_.empty()) return;
  const Workpiece& wp = workpiece_;
  const int64_t matX = wp.matX, matY = wp.matY;
  // Strips cover the whole grid; their borders are spread over the cells the moves span
  // (widened by the footprint and the cells of one step), so that each thread gets a share.
  const int64_t pad = static_cast<int64_t>(footprint_->w()) + (wp.scale > 0 ? wp.zoom / wp.scale : 0) + 2;
  const int64_t left = std::clamp<int64_t>(heldLeft_ - pad, 0, matX);
  const int64_t right = std::clamp<int64_t>(heldRight_ + pad + 1, 0, matX);
  const int64_t bottom = std::clamp<int64_t>(heldBottom_ - pad, 0, matY);
  const int64_t top = std::clamp<int64_t>(heldTop_ + pad + 1, 0, matY);
  const bool alongX = right - left >= top - bottom;
  const int64_t first = alongX ? left : bottom, extent = alongX ? right - left : top - bottom;
  // A few strips per thread, handed out as threads come free, so that a thread the system
  // holds up keeps the others waiting for one small strip at most.
  const int64_t most =
      std::min<int64_t>(static_cast<int64_t>(pool_.parts()) * kStripsPerThread, static_cast<int64_t>(cutters_.size()));
  // A strip narrower than twice the footprint would share most placements with its neighbours.
  const int64_t narrowest = std::max<int64_t>(kStripCells, 2 * static_cast<int64_t>(footprint_->w()));
  int64_t fitting = std::clamp<int64_t>(extent / narrowest, 1, most);
  // Whole rounds of strips: one strip over would keep one thread busy for twice as long.
  const int64_t parts = pool_.parts();
  if (fitting > parts) fitting -= fitting % parts;
  const auto strips = static_cast<int32_t>(fitting);
  clips_.resize(static_cast<size_t>(strips));
  for (int32_t t = 0; t < strips; ++t) {
    const int64_t from = t == 0 ? 0 : first + extent * t / strips;
    const int64_t to = t == strips - 1 ? (alongX ? matX : matY) : first + extent * (t + 1) / strips;
    FootprintCutter& cutter = *cutters_[static_cast<size_t>(t)];
    if (t > 0) {
      cutter.CopyDecisions(main());
      cutter.ClearCellsChanged();
    }
    clips_[static_cast<size_t>(t)] = alongX ? CellClip{from, 0, to, matY} : CellClip{0, from, matX, to};
    cutter.SetClip(clips_[static_cast<size_t>(t)]);
  }
  std::atomic<int32_t> next{0};
  auto work = [&](int32_t) {
    for (int32_t t = next.fetch_add(1, std::memory_order_relaxed); t < strips;
         t = next.fetch_add(1, std::memory_order_relaxed)) {
      FootprintCutter& cutter = *cutters_[static_cast<size_t>(t)];
      // A move that cannot reach the strip leaves only its decisions behind.
      for (const HeldMove& held : held_) {
        const CellClip& clip = clips_[static_cast<size_t>(t)];
        const CellClip& cells = held.tagCells;
        if (held.tag >= 0 && watcher_ != nullptr && cells.left < clip.right && clip.left < cells.right &&
            cells.bottom < clip.top && clip.bottom < cells.top) {
          watcher_->BeforeHeldMove(t, clip, held.tag);
        }
        const bool reaches = cutter.Reaches(held.move);
        cutter.SetMark(held.mark);
        if (held.stamp) {
          reaches ? cutter.Stamp(held.move.x0, held.move.y0, held.stampZ)
                  : cutter.PassOverStamp(held.move.x0, held.move.y0, held.stampZ);
        } else {
          reaches ? cutter.Move(held.move) : cutter.PassOver(held.move);
        }
      }
      cutter.Settle();
    }
  };
  pool_.Run(std::min(strips, pool_.parts()), work);
  for (int32_t t = 0; t < strips; ++t) heldChanged_ = heldChanged_ || cutters_[static_cast<size_t>(t)]->cellsChanged();
  main().SetClip({0, 0, matX, matY});
  main().SetMark(mark_);
  int64_t lastTag = -1;
  for (const HeldMove& held : held_) lastTag = std::max(lastTag, held.tag);
  held_.clear();
  heldSteps_ = 0;
  if (watcher_ != nullptr) watcher_->HeldMovesCut(lastTag);
}

}  // namespace kelvora
