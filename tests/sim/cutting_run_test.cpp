#include "sim/cutting_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/estimate.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"

namespace kelvora {
namespace {

using testing::FakeObserver;
using testing::M;
using testing::RunHarness;
using testing::SinkCall;

std::string Padded(std::string bytes, size_t length) {
  bytes.resize(length, ';');
  return bytes;
}

TEST(CuttingRun, ProgressRangeIsScaledToAtMost128) {
  struct Case {
    int32_t length;
    int32_t shift;
    int high;
  } cases[] = {{100, 0, 100}, {128, 0, 128}, {129, 1, 64}, {300, 2, 75}, {1000, 3, 125}, {100000, 10, 97}};
  for (const auto& c : cases) {
    RunHarness h;
    h.Run(Padded("^IN;Z0,0,0;", static_cast<size_t>(c.length)));
    EXPECT_EQ(ProgressShift(c.length), c.shift) << c.length;
    EXPECT_EQ(h.observer.caption, "Cutting...");
    EXPECT_EQ(h.observer.low, 0);
    EXPECT_EQ(h.observer.high, c.high) << c.length;
    EXPECT_EQ(h.observer.step, 1);
    EXPECT_EQ(h.observer.showStop, 1);
  }
  EXPECT_EQ(ProgressShift(std::numeric_limits<int32_t>::max()), 24);
}

TEST(CuttingRun, ProgressIsReportedOnlyWhenTheScaledPositionChanges) {
  std::string bytes = "^IN;";
  for (int i = 0; i < 200; ++i) bytes += "Z1,1,1;";
  RunHarness h;
  auto result = h.Run(bytes);
  const int32_t shift = ProgressShift(static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(result.movesExecuted, 200);
  ASSERT_FALSE(h.observer.positions.empty());
  EXPECT_LT(h.observer.positions.size(), 200u);
  for (size_t i = 1; i < h.observer.positions.size(); ++i)
    EXPECT_LT(h.observer.positions[i - 1], h.observer.positions[i]);
  EXPECT_EQ(h.observer.positions.back(), static_cast<int>(bytes.size()) >> shift);
}

// Each move is timed in float and the run sums the times in double, as the estimate does: a
// float sum of 0.03 s moves drifts by about 1% at 6000 s, and run and estimate part.
TEST(CuttingRun, TimeIsSummedInDoubleAndAgreesWithTheEstimate) {
  const struct {
    CommandSet set;
    std::string opening, there, back;
  } cases[] = {
      {kZCommandSet, "^IN;V 2.5;Z0,0,0;", "Z3,0,0;", "Z0,0,0;"},
      {kPlotterSet, "IN;VS 2.5;PU0,0;", "PD3,0;", "PD0,0;"},
  };
  constexpr int kRoundTrips = 100000;
  for (const auto& c : cases) {
    std::string bytes = c.opening;
    for (int i = 0; i < kRoundTrips; ++i) bytes += c.there + c.back;
    RunHarness h;
    const CuttingRunResult run = h.Run(bytes);
    EstimateSetup setup;
    setup.matZ = h.workpiece.matZ;
    const EstimateResult estimate = EstimateToolPath(c.set, bytes.data(), static_cast<int32_t>(bytes.size()), setup);
    const float move = 3.0f / 100.0f;
    float floatSum = 0.0f;
    for (int i = 0; i < 2 * kRoundTrips; ++i) floatSum += move;
    ASSERT_GT(std::fabs(floatSum - estimate.seconds), 0.001 * estimate.seconds) << "the fixture shows no drift";
    EXPECT_NEAR(estimate.seconds, 2.0 * kRoundTrips * static_cast<double>(move), 1e-6) << c.opening;
    EXPECT_NEAR(run.seconds, estimate.seconds, 1e-9 * estimate.seconds) << c.opening;
    EXPECT_EQ(h.observer.times.back(), NearestSecond(estimate.seconds)) << c.opening;
  }
}

TEST(CuttingRun, BracketAndMinuteMarksInOrder) {
  RunHarness h;
  // 80 steps/s: 70 s, then 100 s more.
  auto result = h.Run("^IN;Z0,0,0;Z5600,0,0;Z13600,0,0;");
  EXPECT_FLOAT_EQ(result.seconds, 170.0f);
  EXPECT_EQ(h.observer.events,
            (std::vector<std::string>{"time 0", "begin", "busy", "time 60", "time 120", "time 170", "end", "idle"}));
  EXPECT_EQ(h.state.resumeRemaining, 0);
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.needsFullRedraw);
}

TEST(CuttingRun, AbsurdCuttingTimeStillEnds) {
  RunHarness h;
  // 0.04 steps/s over a billion steps, twice.
  auto result = h.Run("^IN;V.001;Z0,0,0;Z999999999,0,0;Z-999999999,0,0;");
  EXPECT_EQ(result.movesExecuted, 3);
  EXPECT_GT(result.seconds, 1.0e10f);
  EXPECT_EQ(h.observer.times.back(), std::numeric_limits<int32_t>::max());
}

class CountingHooks : public CuttingRunHooks {
 public:
  void RunStarting() override { ++starting; }
  void RunFinished() override { ++finished; }
  int starting = 0;
  int finished = 0;
};

TEST(CuttingRun, NothingHappensWithoutACommandSet) {
  for (const char* bytes : {"V 15;Z0,0,100;", "", "^IN"}) {
    RunHarness h;
    CountingHooks hooks;
    CuttingRunRequest request{.workpiece = h.workpiece,
                              .profile = h.profile,
                              .data = bytes,
                              .length = static_cast<int32_t>(std::char_traits<char>::length(bytes)),
                              .sink = h.sink,
                              .observer = h.observer,
                              .hooks = &hooks};
    h.state.resumeRemaining = 7;
    auto result = RunCutting(h.state, request);
    EXPECT_FALSE(result.commandSet) << bytes;
    EXPECT_TRUE(h.observer.events.empty()) << bytes;
    EXPECT_EQ(h.sink.beginRuns, 0);
    EXPECT_EQ(hooks.starting + hooks.finished, 0);
    EXPECT_EQ(h.state.resumeRemaining, 7);
  }
}

class RecordingListener : public RunListener {
 public:
  void RunStarting(const Workpiece& workpiece, const SurfaceLook& look) override {
    ++starts;
    matX = workpiece.matX;
    objG = look.shading.objG;
  }
  void MoveDone(const MoveChange& change) override { changes.push_back(change); }
  void RunFinished(bool wasAnimated) override {
    ++finishes;
    animated = wasAnimated;
  }
  int starts = 0, finishes = 0, matX = 0, objG = 0;
  bool animated = false;
  std::vector<MoveChange> changes;
};

TEST(CuttingRun, ListenersHearEveryMoveOfAnAnimatedRun) {
  // The last move runs wholly off the grid: reported as off the grid, nothing changed.
  const char* bytes = "^IN;Z0,0,0;Z40,0,-4;Z-4000,0,0;Z-4400,0,0;";
  struct Case {
    int32_t animate;
    bool cellsChanged;
    size_t reported;
  } cases[] = {{1, true, 4}, {1, false, 4}, {0, true, 0}};
  for (const auto& c : cases) {
    RunHarness h;
    CountingHooks hooks;
    RecordingListener first, second;
    RunListener* listeners[] = {&first, &second};
    h.state.animateCutting = c.animate;
    h.sink.cellsChanged = c.cellsChanged;
    SurfaceLook look;
    look.shading.objG = 77;
    CuttingRunRequest request{.workpiece = h.workpiece,
                              .profile = h.profile,
                              .data = bytes,
                              .length = static_cast<int32_t>(std::char_traits<char>::length(bytes)),
                              .look = look,
                              .sink = h.sink,
                              .observer = h.observer,
                              .listeners = listeners,
                              .hooks = &hooks};
    auto result = RunCutting(h.state, request);
    EXPECT_EQ(result.needsFullRedraw, c.animate == 0);
    EXPECT_EQ(hooks.starting, 1);
    EXPECT_EQ(hooks.finished, 1);
    for (const RecordingListener* l : {&first, &second}) {
      EXPECT_EQ(l->starts, 1);
      EXPECT_EQ(l->finishes, 1);
      EXPECT_EQ(l->matX, h.workpiece.matX);
      EXPECT_EQ(l->objG, 77);
      EXPECT_EQ(l->animated, c.animate != 0);
      ASSERT_EQ(l->changes.size(), c.reported) << c.animate << c.cellsChanged;
    }
    if (c.reported == 0) continue;
    const std::vector<MoveChange>& moves = first.changes;
    // Plan view, scale 4, R = 3: cells 0..10 widened by 4, the tool at cell 10 one step deep.
    EXPECT_FALSE(moves[1].offGrid);
    EXPECT_EQ(moves[1].cells, (IntRect{-4, -4, 14, 4}));
    EXPECT_EQ(moves[1].toolColumn, 10);
    EXPECT_EQ(moves[1].toolRow, 0);
    EXPECT_EQ(moves[1].toolHeight, -1);
    EXPECT_EQ(moves[1].halfWidth, 3);
    EXPECT_EQ(moves[1].cellsChanged, c.cellsChanged);
    EXPECT_TRUE(moves[3].offGrid);
    EXPECT_FALSE(moves[3].cellsChanged);
  }
}

// Moves may be held back and cut on several threads only when no picture is repainted
// between them; every run, stopped or not, brings them in before it ends.
TEST(CuttingRun, ThreadsReachTheSinkOnlyWithoutAnimation) {
  struct Case {
    int32_t animate;
    int32_t threads;
    int32_t given;
  } cases[] = {{0, 8, 8}, {1, 8, 0}, {0, 1, 1}, {0, 0, 1}};
  for (const auto& c : cases) {
    for (int stopAt : {0, 1}) {
      RunHarness h;
      h.state.animateCutting = c.animate;
      h.observer.stopAtCheck = stopAt;
      const std::string bytes = "^IN;Z0,0,0;Z40,0,-4;";
      CuttingRunRequest request{.workpiece = h.workpiece,
                                .profile = h.profile,
                                .data = bytes.data(),
                                .length = static_cast<int32_t>(bytes.size()),
                                .threads = c.threads,
                                .sink = h.sink,
                                .observer = h.observer};
      RunCutting(h.state, request);
      EXPECT_EQ(h.sink.lastThreads, c.given) << c.animate << " " << c.threads;
      EXPECT_EQ(h.sink.finishRuns, 1);
    }
  }
}

TEST(CuttingRun, StopKeepsTheResumeFields) {
  RunHarness h;
  h.observer.stopAtCheck = 2;
  const std::string bytes = "^IN;Z0,0,0;Z100,20,-30;Z200,0,0;";
  auto result = h.Run(bytes);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.movesExecuted, 2);
  EXPECT_EQ(h.state.resumeX, 100);
  EXPECT_EQ(h.state.resumeY, 20);
  EXPECT_EQ(h.state.resumeZ, 770);
  EXPECT_FLOAT_EQ(h.state.resumeSeconds, result.seconds);
  EXPECT_EQ(h.state.resumeRemaining,
            static_cast<int32_t>(bytes.size() - std::string("^IN;Z0,0,0;Z100,20,-30;").size()));
  EXPECT_EQ(h.observer.events.back(), "idle");
}

// The view's own "Stops cutting" flag stops the run without polling the status bar, and a
// flag left over from an earlier run does not stop the next one.
class FlagSettingObserver : public FakeObserver {
 public:
  explicit FlagSettingObserver(CuttingRunState& state) : state_(state) {}
  void StepProgress(int position) override {
    FakeObserver::StepProgress(position);
    state_.stopRequested = 1;
  }

 private:
  CuttingRunState& state_;
};

TEST(CuttingRun, StopRequestedFlagIsPolledFirst) {
  RunHarness h;
  FlagSettingObserver observer(h.state);
  h.state.stopRequested = 1;
  const std::string bytes = "^IN;Z0,0,0;Z10,0,0;Z20,0,0;";
  CuttingRunRequest request{.workpiece = h.workpiece,
                            .profile = h.profile,
                            .data = bytes.data(),
                            .length = static_cast<int32_t>(bytes.size()),
                            .sink = h.sink,
                            .observer = observer};
  auto result = RunCutting(h.state, request);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.movesExecuted, 1);
  EXPECT_EQ(observer.stopChecks, 0);
}

// Stopping after any move and resuming must give exactly the moves and the time of one
// uninterrupted run: the fast-forward rebuilds the modal state, the resume fields the rest.
struct Recording {
  std::vector<SinkCall> calls;
  double seconds = 0.0;
  int runs = 0;
};

Recording RunInPieces(const std::string& bytes, bool zSmoothing, bool accounting, int firstStop, bool stopEveryMove,
                      float originMm = 0.0f) {
  RunHarness h;
  h.profile.originX = originMm;
  h.profile.originY = originMm / 2.0f;
  const auto length = static_cast<int32_t>(bytes.size());
  h.state.ResetForToolPath(1016, length);
  h.observer.stopAtCheck = firstStop;
  Recording recording;
  for (;;) {
    auto result = h.Run(bytes, zSmoothing, accounting);
    ++recording.runs;
    recording.seconds = result.seconds;
    if (!result.stopped || h.state.resumeRemaining == 0 || recording.runs > 10000) break;
    h.state.RequestResume(length);
    EXPECT_EQ(h.state.resumePending, 1);
    h.observer.stopAtCheck = stopEveryMove ? h.observer.stopChecks + 1 : 0;
  }
  recording.calls = h.sink.calls;
  return recording;
}

TEST(CuttingRun, StopAndResumeAnywhereMatchesAnUninterruptedRun) {
  const std::string streams[] = {
      "^IN;V5;Z0,0,0;Z100,0,-40,200,50,-40;^PR;Z10,10,-5,10,10,-5;V 2.5;^PA;Z0,0,0;;Z5,5,5;!ZZ7,7,7;",
      "^IN;^PR;Z10,10,-10;^VS3;Z5,0,0,5,0,0;^PA;Z0,0,0;",
      "IN;VS5;!VZ2;!PZ-40,20;PU100,100;PD200,100,200,200;PR;PD10,0,10,10;PU5,5;PA;PU0,0;!PZ-80,0;PD3,3;",
      "IN;PD10,0;PU20;PR;PD5,5,5,5;;PA;PU;",
      "%\nG90 F300.\nX0Y0Z0\nG1 Z-1.\nX10. Y5.\n(comment X9.)\nG91 X1. X1.\nY-2. F600.\nG90 Z2.\nX0Y0\n",
      "%\nG91 X1. Y1.\nZ-.5\nX2.F60.\nG90\nX0\n",
      // Negative positions and fractional relative coordinates: the stopped run's exact
      // tool-path coordinates, not their whole steps, are where the next run goes on.
      "^IN;Z-100,-50,-10;^PR;Z-3,-3,-1,-3,-3,-1;^PA;Z-7,-9,-2;",
      "IN;!PZ-20,10;PU-1000.3,-2000.6;PR;PD10.3,0.4;PD10.3,0.4;,0.3,-0.3;PU-0.5,-0.5;PA;PD-7.5,-3.5;",
      "%\nG91\nX-.0125Y-.0125\nX.0125\nX.0125\nZ-.0125\nX-.0375Y.0125\nZ.00625\nG90\nX-1.Y-.5\n",
  };
  for (const auto& bytes : streams) {
    for (bool accounting : {false, true}) {
      // -2.5125 mm is -100.5 steps: the origin rounds like every other position.
      for (float originMm : {0.0f, -2.5125f}) {
        const bool zSmoothing = accounting;
        const Recording whole = RunInPieces(bytes, zSmoothing, accounting, 0, false, originMm);
        ASSERT_EQ(whole.runs, 1);
        ASSERT_GT(whole.calls.size(), 3u) << bytes;
        // Stop at the N-th move, for every N, then run the rest.
        for (int n = 1; n <= 64; ++n) {
          const Recording pieces = RunInPieces(bytes, zSmoothing, accounting, n, false, originMm);
          EXPECT_EQ(pieces.calls, whole.calls) << bytes << " stop at " << n << " origin " << originMm;
          EXPECT_EQ(pieces.seconds, whole.seconds) << bytes << " stop at " << n << " origin " << originMm;
          if (pieces.runs == 1) break;
        }
        // Stop after every single move.
        const Recording everyMove = RunInPieces(bytes, zSmoothing, accounting, 1, true, originMm);
        EXPECT_GT(everyMove.runs, 2);
        EXPECT_EQ(everyMove.calls, whole.calls) << bytes << " origin " << originMm;
        EXPECT_EQ(everyMove.seconds, whole.seconds) << bytes << " origin " << originMm;
      }
    }
  }
}

TEST(CuttingRun, ResumeRestoresSpeedModeAndListByFastForward) {
  RunHarness h;
  const std::string bytes = "^IN;V 1;^PR;Z0,0,0,10,0,0,10,0,0;";
  h.state.ResetForToolPath(1016, static_cast<int32_t>(bytes.size()));
  h.observer.stopAtCheck = 2;
  h.Run(bytes);
  h.sink.calls.clear();
  h.state.RequestResume(static_cast<int32_t>(bytes.size()));
  h.observer.stopAtCheck = 0;
  auto result = h.Run(bytes);
  // Relative mode and the open list survive; 20 steps at 40 steps/s in all.
  EXPECT_EQ(h.sink.Moves(), std::vector<SinkCall>{M(10, 0, 800, 20, 0, 800)});
  EXPECT_FLOAT_EQ(result.seconds, 0.5f);
  EXPECT_EQ(h.state.resumePending, 0);
}

// The same runs against the real material removal: a 1 mm square end mill on a 100 x 100
// grid, scale 4, 800 steps thick (top height 200 dots).
class RealCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    workpiece_.matX = 100;
    workpiece_.matY = 100;
    workpiece_.matZ = 800;
    workpiece_.heights.assign(100 * 100, 200.0f);
    profile_.toolDiameter = 1.0f;
    ASSERT_TRUE(footprint_.Build(profile_, 40, workpiece_.scale, workpiece_.zoom));
  }

  CuttingRunResult Run(const std::string& bytes, bool zSmoothing = false) {
    NullRunObserver observer;
    return Run(bytes, observer, zSmoothing);
  }
  CuttingRunResult Run(const std::string& bytes, RunObserver& observer, bool zSmoothing = false,
                       bool accounting = false, bool standardGcode = false) {
    CuttingRunRequest request{.workpiece = workpiece_,
                              .profile = profile_,
                              .data = bytes.data(),
                              .length = static_cast<int32_t>(bytes.size()),
                              .zSmoothing = zSmoothing,
                              .accounting = accounting,
                              .sink = removal_,
                              .observer = observer,
                              .standardGcode = standardGcode};
    return RunCutting(state_, request);
  }

  Workpiece workpiece_;
  CuttingProfile profile_;
  Footprint footprint_;
  MaterialRemoval removal_{workpiece_, footprint_};
  CuttingRunState state_;
};

TEST_F(RealCutTest, PlungeThenLevelGroove) {
  auto result = Run("IN;!PZ-100,50;PD400,0;");
  EXPECT_FLOAT_EQ(result.seconds, 100.0f / 80.0f + 400.0f / 80.0f);
  // 100 steps below the top is 175 dots, all along row 0 from cell 0 to cell 100.
  EXPECT_FLOAT_EQ(workpiece_.At(0, 0), 175.0f);
  EXPECT_FLOAT_EQ(workpiece_.At(50, 0), 175.0f);
  EXPECT_FLOAT_EQ(workpiece_.At(99, 0), 175.0f);
  EXPECT_FLOAT_EQ(workpiece_.At(50, 50), 200.0f);
}

TEST_F(RealCutTest, FirstMoveOnlyPlacesTheTool) {
  Run("^IN;V 10;Z0,0,0;");
  for (float h : workpiece_.heights) ASSERT_EQ(h, 200.0f);
  Run("%\nG90 X1. Y1. Z-1.\nX2.\n");
  // Placed at (40, 40) steps without a slope down from anywhere else.
  EXPECT_FLOAT_EQ(workpiece_.At(5, 5), 200.0f);
  EXPECT_FLOAT_EQ(workpiece_.At(15, 10), 190.0f);  // the groove from 1 mm to 2 mm, 1 mm deep
}

TEST_F(RealCutTest, StopAfterEveryMoveCutsLikeOneRun) {
  const std::string streams[] = {
      "^IN;V5;Z0,0,0;Z100,0,-40,200,50,-40;^PR;Z10,10,-5,10,10,-5;^PA;Z300,300,-80;Z0,300,-20;",
      "IN;VS5;!PZ-40,20;PU100,100;PD200,100,200,200;PR;PD10,0,10,10;PA;PU0,0;!PZ-80,0;PD40,40;",
      "%\nG90 F300.\nX0Y0Z0\nG1 Z-1.\nX5. Y2.\nG91 X1. X1.\nY-2. F600.\nG90 Z-.3\nX0Y0\n",
      "%\nG90X.5Y.5Z0\nG91\nX.0125Y.0125Z-.1\nX.3125\nX.3125Y.0375\nZ-.05\nX-.3375Y.2875\nX.0125Z-.0125\n",
  };
  for (const auto& bytes : streams) {
    for (bool zSmoothing : {false, true}) {
      const auto length = static_cast<int32_t>(bytes.size());
      SetUp();
      state_.ResetForToolPath(1016, length);
      const double wholeSeconds = Run(bytes, zSmoothing).seconds;
      const std::vector<float> whole = workpiece_.heights;
      ASSERT_NE(whole, std::vector<float>(whole.size(), 200.0f)) << bytes;

      SetUp();
      state_ = CuttingRunState{};
      state_.ResetForToolPath(1016, length);
      testing::FakeObserver observer;
      CuttingRunResult result;
      int runs = 0;
      do {
        observer.stopAtCheck = observer.stopChecks + 1;
        state_.RequestResume(length);
        result = Run(bytes, observer, zSmoothing);
        ++runs;
      } while (result.stopped && state_.resumeRemaining > 0 && runs < 1000);
      EXPECT_GT(runs, 3);
      EXPECT_EQ(workpiece_.heights, whole) << bytes;
      EXPECT_EQ(result.seconds, wholeSeconds) << bytes;
    }
  }
}

// Plunges 120,000 steps deep in the accounting form stamp for a while: Stop is polled between
// their steps, and a resumed run does the stopped move again from its start, so the heights,
// the time and the move count come out as in one uninterrupted run.
TEST_F(RealCutTest, StopInsideALongMoveResumesToTheUninterruptedResult) {
  const struct {
    std::string bytes;
    bool standardGcode;
  } streams[] = {
      {"^IN;Z200,200,0;Z200,200,-120000;Z300,200,-120000;", false},
      {"%\nX5.Y5.Z0\nG1Z-3000.\nX6.\n", false},
      {"IN;!PZ-120000,0;PU200,200;PD200,200;PD300,200;", false},
      // Standard G-code resumes by counting moves: the stopped one counts as not made.
      {"G0 X5 Y5 Z0\nG1 Z-3000 F100\nG1 X6\n", true},
  };
  for (const auto& [bytes, standardGcode] : streams) {
    SCOPED_TRACE(bytes);
    const auto length = static_cast<int32_t>(bytes.size());
    SetUp();
    state_ = CuttingRunState{};
    state_.ResetForToolPath(1016, length);
    testing::FakeObserver counting;
    const CuttingRunResult whole = Run(bytes, counting, false, true, standardGcode);
    const std::vector<float> wholeHeights = workpiece_.heights;
    ASSERT_FALSE(whole.stopped);
    // Every poll: the after-move checks and those inside the plunge.
    const int checks = counting.stopChecks;
    ASSERT_GE(checks, whole.movesExecuted + 2);

    for (int first = 1; first <= checks; ++first) {
      SetUp();
      state_ = CuttingRunState{};
      state_.ResetForToolPath(1016, length);
      testing::FakeObserver observer;
      observer.stopAtCheck = first;
      CuttingRunResult result = Run(bytes, observer, false, true, standardGcode);
      int64_t moves = result.movesExecuted;
      if (first == 2 && bytes[0] == '^') {
        // The first poll inside the plunge: it is left where it began.
        ASSERT_TRUE(result.stopped);
        EXPECT_EQ(state_.resumeZ, 800);
        EXPECT_EQ(moves, 1);
      }
      for (int runs = 0; result.stopped && state_.resumeRemaining > 0 && runs < 100; ++runs) {
        observer.stopAtCheck = observer.stopChecks + 3;
        state_.RequestResume(length);
        result = Run(bytes, observer, false, true, standardGcode);
        moves += result.movesExecuted;
      }
      EXPECT_EQ(workpiece_.heights, wholeHeights) << "first stop at poll " << first;
      EXPECT_EQ(result.seconds, whole.seconds) << "first stop at poll " << first;
      EXPECT_EQ(moves, whole.movesExecuted) << "first stop at poll " << first;
    }
  }
}

}  // namespace
}  // namespace kelvora
