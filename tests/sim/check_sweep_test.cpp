// The checks' usual measuring (rows compared first, clear regions remembered, strips measuring
// held moves while they are cut) against the plain sweep of every shank and holder on one
// thread: the same findings, the same listed hits and the same marked cells, bit for bit, over
// a program that mixes fine raster steps, one-cell steps in every direction, long diagonals,
// plunges through the table, rapid moves through the block and moves outside the travel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"
#include "sim/run_checks.h"

namespace kelvora {
namespace {

// A 12 x 10 x 3 mm block at 40 steps per mm.
std::string VariedProgram() {
  std::string text = "G21 G90\nG0 X0 Y0 Z2\nG1 Z-0.4 F600\n";
  char line[96];
  auto add = [&](const char* format, double a, double b, double c) {
    std::snprintf(line, sizeof line, format, a, b, c);
    text += line;
  };
  // Passes along X in steps of 0.03 and 0.11 mm, the depth a wave reaching 2.2 mm.
  for (int pass = 0; pass < 24; ++pass) {
    const double y = pass * 0.4, step = pass % 3 == 0 ? 0.11 : 0.03;
    for (double i = 0; i <= 12.0; i += step) {
      const double x = pass % 2 == 0 ? i : 12.0 - i;
      add("G1 X%.3f Y%.3f Z%.3f\n", x, y, -1.2 - std::sin(x * 0.9 + pass) * std::cos(y * 0.7));
    }
  }
  // One-cell steps along both diagonals and back along Y.
  for (int k = 0; k < 300; ++k)
    add("G1 X%.3f Y%.3f Z%.3f\n", 2.0 + k * 0.1, 1.0 + (k % 60) * 0.1, -1.5 - (k % 9) * 0.2);
  for (int k = 0; k < 300; ++k) add("G1 X%.3f Y%.3f Z%.3f\n", 11.0 - k * 0.03, 9.0 - k * 0.025, -2.0 + (k % 5) * 0.1);
  // Long diagonals, a plunge through the table, a rapid move through the block, a move out of
  // the travel and back.
  text += "G1 X1 Y9 Z-2.5\nG1 X11 Y1 Z-0.6\nG1 X6 Y5\nG1 Z-3.4\nG1 X7 Y6 Z-3.1\nG0 Z-1\nG0 X2 Y2\n";
  text += "G1 X14 Y3 Z-1\nG1 X8 Y4\nG0 Z5\nG0 X3 Y8\nG1 Z-2.8\nG1 X3.05\nG1 X3.05 Y8.02 Z-2.9\nG0 Z5\n";
  return text;
}

struct Outcome {
  std::vector<float> heights;
  std::vector<CheckFinding> findings;
  std::vector<CheckHit> hits;
  std::vector<uint8_t> cells;
};

Outcome CheckedRun(const std::string& program, int32_t scale, bool exact, int32_t threads) {
  CuttingProfile profile;
  Workpiece workpiece;
  workpiece.scale = scale;
  workpiece.matX = 480 / scale + 2;
  workpiece.matY = 400 / scale + 2;
  workpiece.matZ = 120;
  workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
  Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  MaterialRemoval removal(workpiece, footprint);
  RapidCutMeter meter(workpiece, removal);
  meter.Reset();
  CuttingRunState run;
  run.ResetForToolPath(1016, static_cast<int32_t>(program.size()));
  run.animateCutting = 0;
  RunChecks checks(workpiece, run, removal, meter);
  checks.WatchRapidCuts(&meter);
  checks.SetExactMeasuring(exact);
  RunChecksSetup setup;
  setup.assembly.fluteLength = 0.8f;
  setup.assembly.shankDiameter = 3.2f;
  setup.assembly.stickOut = 1.5f;
  setup.assembly.holder = {{4, 8, 3}, {12, 12, 10}};
  setup.fixtures = {MakeFixtureBox(9, 6, -2, 11, 8, 1)};
  setup.travel = std::array<float, 3>{13, 20, 8};
  setup.table = true;
  checks.Configure(setup);
  NullRunObserver observer;
  CuttingRunRequest request{.workpiece = workpiece,
                            .profile = profile,
                            .data = program.data(),
                            .length = static_cast<int32_t>(program.size()),
                            .threads = threads,
                            .sink = checks,
                            .observer = observer,
                            .standardGcode = true,
                            .gcodeSubroutines = {}};
  RunCutting(run, request);
  Outcome outcome{workpiece.heights, {}, checks.hits(), checks.cells()};
  for (CheckKind kind : kCheckKinds) outcome.findings.push_back(checks.finding(kind));
  return outcome;
}

TEST(CheckSweep, TheUsualMeasuringFindsWhatThePlainSweepFinds) {
  const std::string program = VariedProgram();
  for (int32_t scale : {4, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const Outcome plain = CheckedRun(program, scale, true, 1);
    // The program is worth comparing: every kind finds something, shank and holder often.
    EXPECT_GT(plain.findings[static_cast<int>(CheckKind::kShank)].moves, 50);
    EXPECT_GT(plain.findings[static_cast<int>(CheckKind::kHolder)].moves, 3);
    for (CheckKind kind : {CheckKind::kFixture, CheckKind::kTable, CheckKind::kTravel}) {
      EXPECT_GT(plain.findings[static_cast<int>(kind)].moves, 0) << CheckKindName(kind);
    }
    EXPECT_FALSE(plain.hits.empty());
    for (const auto& [exact, threads] : {std::pair{false, 1}, std::pair{false, 8}, std::pair{true, 8}}) {
      SCOPED_TRACE(std::string(exact ? "plain" : "usual") + " on " + std::to_string(threads) + " threads");
      const Outcome other = CheckedRun(program, scale, exact, threads);
      EXPECT_EQ(other.heights, plain.heights);
      for (CheckKind kind : kCheckKinds) {
        SCOPED_TRACE(CheckKindName(kind));
        const CheckFinding &a = plain.findings[static_cast<int>(kind)], &b = other.findings[static_cast<int>(kind)];
        EXPECT_EQ(a.moves, b.moves);
        EXPECT_EQ(a.volumeDots, b.volumeDots);
        EXPECT_EQ(a.firstBytesRead, b.firstBytesRead);
      }
      ASSERT_EQ(other.hits.size(), plain.hits.size());
      for (size_t i = 0; i < plain.hits.size(); ++i) {
        EXPECT_EQ(other.hits[i].kind, plain.hits[i].kind) << i;
        EXPECT_EQ(other.hits[i].bytesRead, plain.hits[i].bytesRead) << i;
        EXPECT_EQ(other.hits[i].volumeDots, plain.hits[i].volumeDots) << i;
      }
      EXPECT_EQ(other.cells, plain.cells);
    }
  }
}

}  // namespace
}  // namespace kelvora
