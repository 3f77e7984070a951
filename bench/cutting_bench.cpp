// Straight moves over the default workpiece: a 40 x 30 x 20 mm block at 1016 steps per inch
// and scale 4 (402 x 302 cells, 800 steps thick), cut with a 3 mm square end mill.
// items_per_second is moves per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "sim/footprint.h"
#include "sim/material_removal.h"

namespace kelvora {
namespace {

constexpr int32_t kMoves = 100000;
constexpr int32_t kTop = 800;
constexpr int32_t kDepth = kTop - 40;  // 1 mm deep

Workpiece DefaultBlock() {
  Workpiece workpiece;
  workpiece.matX = 402;
  workpiece.matY = 302;
  workpiece.matZ = kTop;
  workpiece.heights.assign(402 * 302, workpiece.TopHeight());
  return workpiece;
}

// Zig-zag over the block along X with a step-over of 4 steps (one dot): long passes joined
// by short moves along Y, 1 mm deep.
std::vector<StraightMove> AxisRaster() {
  std::vector<StraightMove> moves;
  int32_t x = 0, y = 0;
  for (int32_t k = 0; static_cast<int32_t>(moves.size()) < kMoves; ++k) {
    const int32_t nx = (k % 2 == 0) ? 1600 : 0;
    moves.push_back({x, y, kDepth, nx, y, kDepth});
    x = nx;
    const int32_t ny = (y + 4) % 1200;
    moves.push_back({x, y, kDepth, x, ny, kDepth});
    y = ny;
  }
  moves.resize(kMoves);
  return moves;
}

// Passes at 45 degrees, each from one edge of the block to the other.
std::vector<StraightMove> DiagonalRaster() {
  std::vector<StraightMove> moves;
  int32_t k = 0;
  while (static_cast<int32_t>(moves.size()) < kMoves) {
    const int32_t offset = (k * 8) % 1200;
    moves.push_back({0, offset, kDepth, 1200 - offset, 1200, kDepth});
    moves.push_back({1200 - offset, 1200, kDepth, 0, offset + 4, kDepth});
    ++k;
  }
  moves.resize(kMoves);
  return moves;
}

// Short moves along X whose depth changes every move (a relief), 8 steps each.
std::vector<StraightMove> ReliefRaster() {
  std::vector<StraightMove> moves;
  int32_t x = 0, y = 0, z = kDepth, k = 0;
  while (static_cast<int32_t>(moves.size()) < kMoves) {
    const bool forward = (y / 4) % 2 == 0;
    const int32_t nx = x + (forward ? 8 : -8);
    const int32_t nz = kDepth - 20 + ((k * 7) % 41);
    moves.push_back({x, y, z, nx, y, nz});
    x = nx, z = nz, ++k;
    if (x <= 0 || x >= 1600) {
      moves.push_back({x, y, z, x, y + 4, z});
      y = (y + 4) % 1200;
    }
  }
  moves.resize(kMoves);
  return moves;
}

void Run(benchmark::State& state, const std::vector<StraightMove>& moves, bool accounting) {
  CuttingProfile profile;
  Footprint footprint;
  footprint.Build(profile, 40, 4, 1);
  Workpiece workpiece = DefaultBlock();
  const std::vector<float> fresh = workpiece.heights;
  MaterialRemoval removal(workpiece, footprint);
  for (auto _ : state) {
    state.PauseTiming();
    workpiece.heights = fresh;
    removal.BeginRun(accounting, false);
    state.ResumeTiming();
    for (const StraightMove& move : moves) {
      removal.ClearCellsChanged();
      if (accounting) {
        removal.MoveWithAccounting(move, 1000.0f);
      } else {
        removal.Move(move);
      }
    }
    benchmark::DoNotOptimize(workpiece.heights.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moves.size()));
}

void BM_AxisRasterNormal(benchmark::State& state) { Run(state, AxisRaster(), false); }
void BM_AxisRasterAccounting(benchmark::State& state) { Run(state, AxisRaster(), true); }
void BM_DiagonalRasterNormal(benchmark::State& state) { Run(state, DiagonalRaster(), false); }
void BM_DiagonalRasterAccounting(benchmark::State& state) { Run(state, DiagonalRaster(), true); }
void BM_ReliefRasterNormal(benchmark::State& state) { Run(state, ReliefRaster(), false); }
void BM_ReliefRasterAccounting(benchmark::State& state) { Run(state, ReliefRaster(), true); }

// One plunge of the accounting form 1.6e8 steps (4 km) deep into the default block, the graph
// clock running: below the block most steps repeat an earlier step's account.
void BM_DeepPlungeAccounting(benchmark::State& state) {
  const std::vector<StraightMove> plunge = {{800, 600, kTop, 800, 600, kTop - 160000000}};
  Run(state, plunge, true);
}

BENCHMARK(BM_AxisRasterNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxisRasterAccounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagonalRasterNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiagonalRasterAccounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReliefRasterNormal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReliefRasterAccounting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepPlungeAccounting)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora

BENCHMARK_MAIN();
