#pragma once
// Fakes for cutting-run tests: a sink that records every move it is handed and an observer
// that records the progress protocol and can stop the run at its N-th stop check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/cutting_run.h"
#include "sim/cutting_sink.h"
#include "sim/run_observer.h"

namespace kelvora::testing {

struct SinkCall {
  enum Kind { kMove, kAccounting, kStamp } kind;
  StraightMove move{};
  float speed = 0.0f;   // accounting form only
  float stampZ = 0.0f;  // stamps only
  bool operator==(const SinkCall&) const = default;
};

class RecordingSink : public CuttingSink {
 public:
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override {
    ++beginRuns;
    lastAccounting = accounting;
    lastZSmoothing = zSmoothing;
    lastThreads = threads;
  }
  void FinishRun() override { ++finishRuns; }
  void SetGraphScales() override { ++graphScaleCalls; }
  void ClearCellsChanged() override { ++clears; }
  bool CellsChanged() const override { return cellsChanged; }
  void Move(const StraightMove& move) override { calls.push_back({SinkCall::kMove, move}); }
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t) override {
    calls.push_back({SinkCall::kAccounting, move, speed});
    return -1;
  }
  void Stamp(int32_t x, int32_t y, float z) override {
    calls.push_back({SinkCall::kStamp, StraightMove{x, y, 0, x, y, 0}, 0.0f, z});
  }
  int32_t HalfWidth() const override { return halfWidth; }

  std::vector<SinkCall> Moves() const {
    std::vector<SinkCall> moves;
    for (const auto& c : calls)
      if (c.kind != SinkCall::kStamp) moves.push_back(c);
    return moves;
  }

  std::vector<SinkCall> calls;
  int beginRuns = 0;
  int finishRuns = 0;
  int32_t lastThreads = 0;
  int graphScaleCalls = 0;
  int clears = 0;
  bool lastAccounting = false;
  bool lastZSmoothing = false;
  bool cellsChanged = true;
  int32_t halfWidth = 3;
};

class FakeObserver : public RunObserver {
 public:
  int BeginProgress(std::string_view caption, int low, int high, int step, int showStop) override {
    events.push_back("begin");
    this->caption = std::string(caption);
    this->low = low;
    this->high = high;
    this->step = step;
    this->showStop = showStop;
    return 1;
  }
  void StepProgress(int position) override { positions.push_back(position); }
  int CheckStopRequest() override {
    ++stopChecks;
    if (stopAtCheck > 0 && stopChecks == stopAtCheck) return 1;
    return 0;
  }
  void EndProgress() override { events.push_back("end"); }
  void SetElapsedTime(int seconds) override {
    events.push_back("time " + std::to_string(seconds));
    times.push_back(seconds);
  }
  void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }

  std::vector<std::string> events;
  std::string caption;
  int low = -1, high = -1, step = -1, showStop = -1;
  std::vector<int> positions;
  std::vector<int> times;
  int stopChecks = 0;
  int stopAtCheck = 0;  // 0: never stop
};

// A 100 x 100 grid, 800 steps thick, scale 4, with 40 steps per mm and origin 0.
struct RunHarness {
  RunHarness() {
    workpiece.matX = 100;
    workpiece.matY = 100;
    workpiece.matZ = 800;
    state.stepsPerMm = 40;
  }

  CuttingRunResult Run(std::string_view bytes, bool zSmoothing = false, bool accounting = false) {
    CuttingRunRequest request{.workpiece = workpiece,
                              .profile = profile,
                              .data = bytes.data(),
                              .length = static_cast<int32_t>(bytes.size()),
                              .zSmoothing = zSmoothing,
                              .accounting = accounting,
                              .sink = sink,
                              .observer = observer};
    return RunCutting(state, request);
  }

  Workpiece workpiece;
  CuttingProfile profile;
  CuttingRunState state;
  RecordingSink sink;
  FakeObserver observer;
};

inline SinkCall M(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
  return {SinkCall::kMove, StraightMove{x0, y0, z0, x1, y1, z1}};
}

}  // namespace kelvora::testing
