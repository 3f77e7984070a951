// Standard G-code inside the run frame: moves, timing, progress, Stop and resume, faults, and
// the material a table of small programs removes, worked out from their geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/cutting_run.h"
#include "sim/estimate.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/units.h"

namespace kelvora {
namespace {

using testing::M;
using testing::RunHarness;
using testing::SinkCall;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

CuttingRunResult RunStandard(RunHarness& h, const std::string& bytes, bool accounting = false) {
  CuttingRunRequest request{.workpiece = h.workpiece,
                            .profile = h.profile,
                            .data = bytes.data(),
                            .length = static_cast<int32_t>(bytes.size()),
                            .accounting = accounting,
                            .sink = h.sink,
                            .observer = h.observer,
                            .standardGcode = true};
  return RunCutting(h.state, request);
}

// 40 steps per mm, origin 0, matZ 800: machine (x, y, z) mm is (40x, 40y, 800 + 40z) steps.
TEST(GcodeCuttingRun, MovesStartAtMachineZeroWhichIsTheBlockCornerOnTheTop) {
  RunHarness h;
  const std::string bytes = Upper("g1 x1 z-.5 f60\ng0 z1\ng2 x2 y1 i1 (a quarter)\nm2\n");
  auto result = RunStandard(h, bytes);
  ASSERT_EQ(result.commandSet, kStandardGcodeSet);
  EXPECT_FALSE(result.gcodeError);
  const std::vector<SinkCall> moves = h.sink.Moves();
  ASSERT_GT(moves.size(), 3u);
  // Unlike the classic readers, the first move is a real one from the corner.
  EXPECT_EQ(moves[0], M(0, 0, 800, 40, 0, 780));
  EXPECT_EQ(moves[1], M(40, 0, 780, 40, 0, 840));
  EXPECT_EQ(moves.back().move.x1, 80);
  EXPECT_EQ(moves.back().move.y1, 40);
  // 1 mm/s for the feed moves; the G0 at the default rapid speed of 60 mm/s.
  const double feedLength = std::sqrt(1.0 + 0.25);
  const double arc = std::numbers::pi / 2.0;
  EXPECT_NEAR(result.seconds, feedLength + 1.0 / 60.0 + arc, 0.01);
}

// With the block loaded elsewhere (its corner 5, 2, -1 mm from machine zero), the tool still
// starts at machine zero, where the program's first incremental move and a G28 with nothing
// stored refer to, as on the controller.
TEST(GcodeCuttingRun, TheToolStartsAtMachineZeroWhereverTheBlockLies) {
  RunHarness h;
  h.profile.originX = 5.0f;
  h.profile.originY = 2.0f;
  h.profile.originZ = -1.0f;
  auto result = RunStandard(h, "G91 G1 X1 F60\nG28\nG90 G0 X5 Y2 Z-1\nM2\n");
  EXPECT_FALSE(result.gcodeError);
  EXPECT_EQ(h.sink.Moves(), (std::vector<SinkCall>{M(-200, -80, 840, -160, -80, 840), M(-160, -80, 840, -200, -80, 840),
                                                   M(-200, -80, 840, 0, 0, 800)}));
}

// Positions round to the nearest step with halves away from zero, below zero as above it.
TEST(GcodeCuttingRun, HalfStepsRoundAwayFromZero) {
  RunHarness h;
  RunStandard(h, "G0 X-.0125 Y-1 Z-.0125\nG0 X.0125 Y.0375 Z.0125\n");
  EXPECT_EQ(h.sink.Moves(), (std::vector<SinkCall>{M(0, 0, 800, -1, -40, 799), M(-1, -40, 799, 1, 2, 801)}));
}

TEST(GcodeCuttingRun, RapidsAtTheMachineSpeedAndDwellsCount) {
  RunHarness h;
  h.profile.maxSpeed = 10.0f;
  const std::string bytes = "G0 X10\nG4 P2.5\nG1 X20 F300\n";
  auto result = RunStandard(h, bytes);
  EXPECT_FLOAT_EQ(result.seconds, 1.0f + 2.5f + 2.0f);
}

TEST(GcodeCuttingRun, AFaultStopsTheRunWithItsLineAndNothingIsLeftToResume) {
  RunHarness h;
  const std::string bytes = "G1 X5 F60\nG1 Y5\nG1 X[1/0]\nG1 X0\n";
  h.state.ResetForToolPath(1016, static_cast<int32_t>(bytes.size()));
  auto result = RunStandard(h, bytes);
  ASSERT_TRUE(result.gcodeError);
  EXPECT_EQ(result.gcodeError->line, 3);
  EXPECT_EQ(h.sink.Moves().size(), 2u);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(h.state.resumeRemaining, 0);
  // Start/Resume afterwards finds the program done.
  h.sink.calls.clear();
  h.state.RequestResume(static_cast<int32_t>(bytes.size()));
  result = RunStandard(h, bytes);
  EXPECT_FALSE(result.gcodeError);
  EXPECT_TRUE(h.sink.Moves().empty());
}

TEST(GcodeCuttingRun, ProgressFollowsTheLineBeingRun) {
  RunHarness h;
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "G0 X" + std::to_string(i % 7) + "\n";
  bytes += "M2\n";
  auto result = RunStandard(h, bytes);
  EXPECT_FALSE(result.gcodeError);
  ASSERT_FALSE(h.observer.positions.empty());
  EXPECT_EQ(h.observer.high, static_cast<int>(bytes.size()) >> ProgressShift(static_cast<int32_t>(bytes.size())));
  // The last line's move shows the end of the file.
  EXPECT_EQ(h.observer.positions.back(), h.observer.high);
  EXPECT_EQ(h.observer.events.back(), "idle");
}

struct Pieces {
  std::vector<SinkCall> calls;
  float seconds = 0.0f;
  int runs = 0;
};

// Runs `bytes` stopping at the `stopAt`-th stop check of each run (0: never), resuming until done.
Pieces RunInPieces(const std::string& text, int stopAt, bool accounting) {
  const std::string bytes = Upper(text);
  RunHarness h;
  const auto length = static_cast<int32_t>(bytes.size());
  h.state.ResetForToolPath(1016, length);
  Pieces pieces;
  h.observer.stopAtCheck = stopAt;
  for (;;) {
    auto result = RunStandard(h, bytes, accounting);
    EXPECT_FALSE(result.gcodeError) << result.gcodeError->message;
    ++pieces.runs;
    pieces.seconds = result.seconds;
    if (!result.stopped || pieces.runs > 10000) break;
    h.state.RequestResume(length);
    EXPECT_EQ(h.state.resumePending, 1);
    h.observer.stopAtCheck = stopAt == 0 ? 0 : h.observer.stopChecks + stopAt;
  }
  pieces.calls = h.sink.calls;
  return pieces;
}

TEST(GcodeCuttingRun, StopAndResumeAnywhereMatchesAnUninterruptedRun) {
  const std::string programs[] = {
      // A loop over grooves with a sub, arcs and a drilling cycle: the resume must find the
      // same loop pass, the same chord of the arc and the same hole.
      "G21 G90 F120\n#1=0\no10 sub\nG1 X[#1*2] Y#2 Z-.5\nG3 X[#1*2+1] Y[#2+1] R1\no10 endsub\n"
      "o1 while [#1 LT 3]\no10 call [#1] [1]\n#1=[#1+1]\no1 endwhile\n"
      "G0 Z1\nG99 G83 X5 Y5 Z-2 R.5 Q.5\nX6\nG80\nG91 G0 X1\nG2 I1 F60\nM2\nG1 X50\n",
      "G20 G0 X.1 Y.1\nG1 Z-.02 F10\no2 repeat [3]\nG91 X.05\nG90\no2 endrepeat\nG4 P.5\nG93 G1 Y.2 F30\n"
      "G94 F20\nG2 X.35 Y.2 I.05\nM2\n",
  };
  for (const auto& program : programs) {
    for (bool accounting : {false, true}) {
      const Pieces whole = RunInPieces(program, 0, accounting);
      ASSERT_EQ(whole.runs, 1);
      ASSERT_GT(whole.calls.size(), 10u) << program;
      for (int n : {1, 2, 3, 5, 8, 13, 21}) {
        const Pieces pieces = RunInPieces(program, n, accounting);
        if (n < static_cast<int>(whole.calls.size())) {
          EXPECT_GT(pieces.runs, 1) << n;
        }
        EXPECT_EQ(pieces.calls, whole.calls) << program << " stopping every " << n;
        EXPECT_FLOAT_EQ(pieces.seconds, whole.seconds) << program << " stopping every " << n;
      }
    }
  }
}

TEST(GcodeCuttingRun, StopIsPolledInALoopThatDoesNotMove) {
  RunHarness h;
  const std::string bytes = "O1 WHILE [1]\nO1 ENDWHILE\n";
  h.observer.stopAtCheck = 2;
  auto result = RunStandard(h, bytes);
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(result.gcodeError);
  EXPECT_EQ(h.observer.stopChecks, 2);
}

TEST(GcodeCuttingRun, EstimateCoversStandardGcode) {
  CuttingProfile profile;
  EstimateSetup setup = MakeEstimateSetup(profile, 800, 0, 0);
  setup.standardGcode = true;
  // 40 steps per mm: a rapid of 10 mm at 60 mm/s, a plunge of 1 mm and a half circle of
  // radius 5 at 600 mm/min, a dwell of 1 s.
  const std::string bytes = "G0 X10 Y0\nG1 Z-1 F600\nG2 X20 R5\nG4 P1\nM2\n";
  auto result = EstimateCuttingTime(bytes.data(), static_cast<int32_t>(bytes.size()), setup);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->gcodeError);
  const double arc = std::numbers::pi * 5.0;
  EXPECT_NEAR(result->seconds, 10.0 / 60.0 + 1.0 / 10.0 + arc / 10.0 + 1.0, 0.01);
  EXPECT_NEAR(result->distance, (10.0 + 1.0 + arc) * 40.0, 0.01 * arc * 40.0);
  EXPECT_EQ(result->minX, 0);
  EXPECT_EQ(result->maxX, 800);
  EXPECT_EQ(result->maxY, 200);  // the arc's top
  EXPECT_EQ(result->minZ, 760);
  EXPECT_EQ(result->maxZ, 800);

  // Without a Stop button, the estimate ends a program that moves without end.
  EstimateSetup bounded = setup;
  bounded.gcodeMoveLimit = 1000;
  const std::string endless = "G91 F600\nO1 WHILE [1]\nG1 X1\nO1 ENDWHILE\n";
  result = EstimateCuttingTime(endless.data(), static_cast<int32_t>(endless.size()), bounded);
  ASSERT_TRUE(result && result->gcodeError);
  EXPECT_EQ(*result->gcodeError, (gcode::GcodeError{3, "more than 1000 moves: the estimate ends here"}));
  EXPECT_EQ(result->maxX, 1000 * 40);

  const std::string faulty = "G0 X10\nG1 X20\n";
  result = EstimateCuttingTime(faulty.data(), static_cast<int32_t>(faulty.size()), setup);
  ASSERT_TRUE(result && result->gcodeError);
  EXPECT_EQ(result->gcodeError->line, 2);
  EXPECT_EQ(result->maxX, 400);
}

// An arc is timed and measured by its length, not by its chords, which fall short of it: a
// full circle of R 0.25 mm takes seven chords and 3.3% less way. The run times it alike.
TEST(GcodeCuttingRun, ArcsCountByTheirLengthInTheEstimateAndTheRun) {
  const double pi = std::numbers::pi;
  const struct {
    std::string program;  // after "G1 X<r> F600": r mm at 10 mm/s from the corner
    double radius;
    double length;   // mm of the arcs, or 0 when `seconds` is given
    double seconds;  // of the arcs under inverse time
  } cases[] = {
      {"G2 X0.25 Y0 I-0.25 J0\n", 0.25, 2 * pi * 0.25, 0},
      {"G3 X1 Y0 I-1 J0\n", 1.0, 2 * pi, 0},
      {"G2 X5 Y0 I-5 J0 P3\n", 5.0, 3 * 2 * pi * 5, 0},
      {"G2 X0 Y5 R5\n", 5.0, pi * 5 / 2, 0},
      {"G2 X1 Y0 Z-2 I-1 J0\n", 1.0, std::hypot(2 * pi, 2.0), 0},
      {"G18 G2 X1 Z0 I-1 K0\n", 1.0, 2 * pi, 0},
      // Inverse time: each arc takes 1/F minutes, whatever its chords.
      {"G93 G2 X0.25 Y0 I-0.25 J0 F60\n", 0.25, 0, 1.0},
  };
  for (const auto& c : cases) {
    char start[64];
    std::snprintf(start, sizeof start, "G1 X%g F600\n", c.radius);
    const std::string bytes = start + c.program + "M2\n";
    SCOPED_TRACE(bytes);
    CuttingProfile profile;
    EstimateSetup setup = MakeEstimateSetup(profile, 800, 0, 0);
    setup.standardGcode = true;
    const auto estimate = EstimateCuttingTime(bytes.data(), static_cast<int32_t>(bytes.size()), setup);
    ASSERT_TRUE(estimate);
    ASSERT_FALSE(estimate->gcodeError);
    const double seconds = c.radius / 10.0 + (c.length > 0 ? c.length / 10.0 : c.seconds);
    EXPECT_NEAR(estimate->seconds, seconds, 1e-5 * seconds);
    if (c.length > 0) {
      EXPECT_NEAR(estimate->distance, (c.radius + c.length) * 40.0, 1e-5 * c.length * 40.0);
    }
    RunHarness h;
    const CuttingRunResult run = RunStandard(h, bytes);
    EXPECT_NEAR(run.seconds, estimate->seconds, 1e-9 * seconds);
  }
}

// A 20 x 20 x 5 mm block at scale 1: cells and dots of 0.025 mm, fine enough that the volume
// removed matches the geometry of the cut within about a percent.
class GcodeVolumeTest : public ::testing::Test {
 protected:
  GcodeVolumeTest() {
    workpiece_.scale = 1;
    workpiece_.matX = GridCells(40, 20.0f, 1);
    workpiece_.matY = GridCells(40, 20.0f, 1);
    workpiece_.matZ = ThicknessSteps(40, 5.0f);
    workpiece_.heights.assign(static_cast<size_t>(workpiece_.matX) * workpiece_.matY, workpiece_.TopHeight());
    state_.stepsPerMm = 40;
    footprint_.Build(profile_, 40, 1, 1);
  }

  // Cuts the program fragment `text`, ended with an M2; with `stopEvery` > 0 the run is stopped
  // at every stopEvery-th move and resumed until it is done.
  CuttingRunResult Cut(const std::string& text, const gcode::ToolTable& table = {}, int stopEvery = 0) {
    const std::string bytes = Upper(text + "M2\n");
    gcode::FootprintToolChanger changer(table, profile_, footprint_, removal_, 40, 1, 1);
    testing::FakeObserver observer;
    observer.stopAtCheck = stopEvery;
    CuttingRunRequest request{.workpiece = workpiece_,
                              .profile = profile_,
                              .data = bytes.data(),
                              .length = static_cast<int32_t>(bytes.size()),
                              .sink = removal_,
                              .observer = observer,
                              .standardGcode = true,
                              .toolChanger = &changer};
    request.toolTable = &table;
    state_.ResetForToolPath(1016, request.length);
    CuttingRunResult result = RunCutting(state_, request);
    EXPECT_EQ(&removal_.footprint(), &footprint_);  // the Tool Setup tool again after the run
    for (int runs = 1; result.stopped && runs < 10000; ++runs) {
      observer.stopAtCheck = observer.stopChecks + stopEvery;
      state_.RequestResume(request.length);
      result = RunCutting(state_, request);
      EXPECT_EQ(&removal_.footprint(), &footprint_);
    }
    return result;
  }
  // mm^3 below the top surface.
  double RemovedVolume() const {
    double dots = 0.0;
    for (float h : workpiece_.heights) dots += workpiece_.TopHeight() - h;
    const double dot = 1.0 / 40.0;
    return dots * dot * dot * dot;
  }
  // Depth of the cut at (x, y) mm.
  double DepthAt(double x, double y) const {
    const auto cx = static_cast<int32_t>(std::lround(x * 40.0)), cy = static_cast<int32_t>(std::lround(y * 40.0));
    return (workpiece_.TopHeight() - workpiece_.At(cx, cy)) / 40.0;
  }

  CuttingProfile profile_;  // a 3 mm square end mill
  Workpiece workpiece_;
  Footprint footprint_;
  MaterialRemoval removal_{workpiece_, footprint_};
  CuttingRunState state_;
};

constexpr double kPi = std::numbers::pi;

// A slot of length L and depth d cut by a square end mill of radius r: a rectangle and two
// half discs.
double Slot(double length, double r, double depth) { return (2.0 * length * r + kPi * r * r) * depth; }

// A ring of mean radius R cut by a tool of radius r: the part of a turn `fraction`, with half a
// disc at each end unless it is closed.
double Ring(double R, double r, double depth, double fraction) {
  const double band = kPi * ((R + r) * (R + r) - (R - r) * (R - r)) * fraction;
  return (band + (fraction < 1.0 ? kPi * r * r : 0.0)) * depth;
}

double Hole(double r, double depth) { return kPi * r * r * depth; }

// The footprint takes in every cell the tool touches, so a cut is up to one cell (0.025 mm)
// wider on each side than the tool: each volume lies between the geometry of the tool and that
// of a tool one cell larger in radius.
TEST_F(GcodeVolumeTest, RemovedVolumeMatchesTheGeometry) {
  gcode::ToolTableEntry small, wide;
  small.diameter = 2.0f;
  wide.diameter = 4.0f;
  const gcode::ToolTable twoTools{{1, small}, {2, wide}};
  struct Case {
    const char* name;
    std::string program;
    std::function<double(double)> volume;  // of the tools grown by the argument, mm
    gcode::ToolTable table;
  } cases[] = {
      {"inch groove",
       "g20 g0 x.2 y.4 z.1\ng1 z-.04 f10\nx.6\ng0 z.1\n",
       [](double e) { return Slot(0.4 * 25.4, 1.5 + e, 0.04 * 25.4); },
       {}},
      {"numbers without a point",
       "G21 G0 X5 Y10 Z1\nG1 Z-2 F100\nG1 X15\nG0 Z1\n",
       [](double e) { return Slot(10.0, 1.5 + e, 2.0); },
       {}},
      {"full circle by I only",
       "G0 X5 Y10 Z1\nG1 Z-1 F100\nG2 I5\nG0 Z1\n",
       [](double e) { return Ring(5.0, 1.5 + e, 1.0, 1.0); },
       {}},
      {"half circle by R",
       "G0 X5 Y10 Z1\nG1 Z-1 F100\nG2 X15 R5\nG0 Z1\n",
       [](double e) { return Ring(5.0, 1.5 + e, 1.0, 0.5); },
       {}},
      {"parameter loop",
       "#<row>=0\no100 while [#<row> lt 3]\nG0 X5 Y[5 + #<row> * 4] Z1\nG1 Z-1 F100\nG1 X15\nG0 Z1\n"
       "#<row>=[#<row>+1]\no100 endwhile\n",
       [](double e) { return 3.0 * Slot(10.0, 1.5 + e, 1.0); },
       {}},
      {"tool change with a table",
       "T1 M6\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG1 X15\nG0 Z1\nT2 M6\nG0 X5 Y14\nG1 Z-1\nG1 X15\nG0 Z1\n",
       [](double e) { return Slot(10.0, 1.0 + e, 1.0) + Slot(10.0, 2.0 + e, 1.0); }, twoTools},
      {"drilling cycle",
       "G0 X5 Y5 Z5\nG99 G81 X5 Y5 Z-2 R1 F100\nX15\nY15\nG80\nG0 Z5\n",
       [](double e) { return 3.0 * Hole(1.5 + e, 2.0); },
       {}},
      {"peck drilling", "G0 X5 Y5 Z5\nG98 G83 Z-2 R1 Q.7 F100\nG80\n", [](double e) { return Hole(1.5 + e, 2.0); }, {}},
      {"work offset",
       "G10 L2 P2 X10 Y5\nG55\nG0 X0 Y0 Z1\nG1 Z-1 F100\nG1 X5\nG0 Z1\n",
       [](double e) { return Slot(5.0, 1.5 + e, 1.0); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
    auto result = Cut(c.program, c.table);
    ASSERT_FALSE(result.gcodeError) << result.gcodeError->message;
    EXPECT_GE(RemovedVolume(), c.volume(0.0));
    EXPECT_LE(RemovedVolume(), c.volume(0.025));
  }
}

TEST_F(GcodeVolumeTest, CutsLandWhereTheProgramSays) {
  // The half circle by R (clockwise from the left) runs over the top of its centre.
  Cut("G0 X5 Y10 Z1\nG1 Z-1 F100\nG2 X15 R5\nG0 Z1\n");
  EXPECT_NEAR(DepthAt(10.0, 15.0), 1.0, 0.03);
  EXPECT_NEAR(DepthAt(10.0, 5.0), 0.0, 1e-6);
  EXPECT_NEAR(DepthAt(10.0, 10.0), 0.0, 1e-6);

  // G55 from G10 L2 P2 X10 Y5: the groove lies from (10, 5) to (15, 5).
  workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
  Cut("G10 L2 P2 X10 Y5\nG55\nG0 X0 Y0 Z1\nG1 Z-1 F100\nG1 X5\nG0 Z1\n");
  EXPECT_NEAR(DepthAt(12.5, 5.0), 1.0, 1e-6);
  EXPECT_NEAR(DepthAt(2.5, 0.5), 0.0, 1e-6);

  // The tool of the table is 4 mm wide: 1.9 mm beside the groove is cut, with the 3 mm tool
  // of Tool Setup it would not be.
  workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
  gcode::ToolTableEntry wide;
  wide.diameter = 4.0f;
  Cut("T7 M6\nG0 X5 Y10 Z1\nG1 Z-1 F100\nX15\n", {{7, wide}});
  EXPECT_NEAR(DepthAt(10.0, 11.9), 1.0, 1e-6);
  workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
  Cut("T7 M6\nG0 X5 Y10 Z1\nG1 Z-1 F100\nX15\n");
  EXPECT_NEAR(DepthAt(10.0, 11.9), 0.0, 1e-6);
}

TEST_F(GcodeVolumeTest, ResumingAfterAToolChangeCutsWithTheNewTool) {
  gcode::ToolTableEntry small, wide;
  small.diameter = 1.0f;
  wide.kind = kBallEndMill;
  wide.diameter = 4.0f;
  const gcode::ToolTable table{{1, small}, {2, wide}};
  const std::string program =
      "T1 M6\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG2 I3\nG0 Z1\nT2 M6\nG0 X4 Y15\nG1 Z-1.5\nG3 X16 R6\nG0 Z1\n";
  Cut(program, table);
  const std::vector<float> whole = workpiece_.heights;
  for (int stopEvery : {1, 7, 40}) {
    workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
    Cut(program, table, stopEvery);
    EXPECT_EQ(workpiece_.heights, whole) << "stopping every " << stopEvery;
  }
}

TEST_F(GcodeVolumeTest, WhatWasCutBeforeAFaultStays) {
  auto result = Cut("G0 X5 Y10 Z1\nG1 Z-1 F100\nG1 X15\nG1 X5 Y12 E1\nG1 X15\n");
  ASSERT_TRUE(result.gcodeError);
  EXPECT_EQ(*result.gcodeError, (gcode::GcodeError{4, "unknown word \"E\""}));
  EXPECT_GE(RemovedVolume(), Slot(10.0, 1.5, 1.0));
  EXPECT_LE(RemovedVolume(), Slot(10.0, 1.525, 1.0));
  // A tool that is not in the table is a fault too.
  gcode::ToolTableEntry small;
  small.diameter = 2.0f;
  result = Cut("T1 M6\nG0 X1\nT2 M6\n", {{1, small}});
  ASSERT_TRUE(result.gcodeError);
  EXPECT_EQ(*result.gcodeError, (gcode::GcodeError{3, "tool 2 is not in the tool table"}));
  // T0 that the table lacks changes nothing, as on the controller: tool 1 goes on cutting.
  workpiece_.heights.assign(workpiece_.heights.size(), workpiece_.TopHeight());
  result = Cut("T1 M6\nG0 X5 Y10 Z1\nT0 M6\nG1 Z-1 F100\nG1 X15\n", {{1, small}});
  EXPECT_FALSE(result.gcodeError);
  EXPECT_GE(RemovedVolume(), Slot(10.0, 1.0, 1.0));
  EXPECT_LE(RemovedVolume(), Slot(10.0, 1.025, 1.0));
}

}  // namespace
}  // namespace kelvora
