// The bounds of a cutting run that no input may pass: the moves of a standard G-code program.

#include <gtest/gtest.h>

#include <string>

#include "gcode_test_support.h"
#include "recording_fakes.h"
#include "sim/cutting_run.h"

namespace kelvora {
namespace {

using testing::RunHarness;

CuttingRunResult RunWithMoveLimit(RunHarness& h, const std::string& bytes, int64_t moveLimit) {
  CuttingRunRequest request{.workpiece = h.workpiece,
                            .profile = h.profile,
                            .data = bytes.data(),
                            .length = static_cast<int32_t>(bytes.size()),
                            .sink = h.sink,
                            .observer = h.observer,
                            .standardGcode = true,
                            .gcodeMoveLimit = moveLimit};
  return RunCutting(h.state, request);
}

// One line that would make billions of moves ends with a fault at that line after the bound,
// whether the run goes through at once or is stopped and resumed on the way.
TEST(RunBounds, AProgramBeyondTheMoveLimitEndsWithAFaultAtItsLine) {
  const struct {
    std::string program;
    int32_t line;
  } cases[] = {
      // 10^6 holes of 10^5 pecks each.
      {"G0 X1 Y1 Z1\nG91 G83 X.1 Z-100 R1 Q.001 L1000000 F60\n", 2},
      // A loop of full circles of a thousand chords or more each.
      {"G0 X1\nO1 REPEAT [1000000000]\nG2 I20 F60\nO1 ENDREPEAT\n", 3},
  };
  constexpr int64_t kLimit = 5000;
  for (const auto& [program, line] : cases) {
    for (const int stopAt : {0, 777}) {
      RunHarness h;
      const auto length = static_cast<int32_t>(program.size());
      h.state.ResetForToolPath(1016, length);
      h.observer.stopAtCheck = stopAt;
      CuttingRunResult result = RunWithMoveLimit(h, program, kLimit);
      int64_t moves = result.movesExecuted;
      for (int runs = 0; result.stopped && runs < 100; ++runs) {
        h.state.RequestResume(length);
        h.observer.stopAtCheck = h.observer.stopChecks + stopAt;
        result = RunWithMoveLimit(h, program, kLimit);
        moves += result.movesExecuted;
      }
      ASSERT_TRUE(result.gcodeError) << program;
      EXPECT_FALSE(result.stopped);
      EXPECT_EQ(result.gcodeError->line, line) << program;
      EXPECT_EQ(result.gcodeError->message, "more than 5000 moves: the run ends here");
      EXPECT_EQ(moves, kLimit) << program << " stopping every " << stopAt;
      EXPECT_EQ(h.state.resumeRemaining, 0);
    }
  }
  // At the bound itself the program runs to its end.
  RunHarness h;
  const CuttingRunResult exact = RunWithMoveLimit(h, "G0 X1\nG0 X2\nG0 X3\nM2\n", 3);
  EXPECT_FALSE(exact.gcodeError);
  EXPECT_EQ(exact.movesExecuted, 3);
}

// Feeds too slow to time and positions too far to count in steps are faults at their line,
// not moves of 0 s or moves clamped kilometres away; the same inputs just inside the bounds run.
TEST(RunBounds, FeedsAndPositionsBeyondTheirBoundsAreFaults) {
  const std::string huge(400, '9');  // a number of 400 digits
  const struct {
    std::string program;
    int32_t line;         // 0: runs to its end
    const char* message;  // a part of it
  } cases[] = {
      {"G1 X1 F[10**-40]\n", 1, "a feed rate below 0.000001 mm/min cannot be timed"},
      {"G1 X1 F.000001\n", 0, ""},
      {"G20 G1 X1 F[10**-8]\n", 1, "a feed rate below"},
      {"G93 G1 X1 F[10**-7]\n", 1, "an inverse-time F below 0.000001"},
      {"G95 S1 G1 X1 F[10**-9]\n", 1, "a feed rate below"},
      // Words are bounded where they are read; parameters carry any number to the move.
      {"G10 L2 P1 X[10**400]\nG0 X0\n", 1, "the X word"},
      {"G92 X[-10**30]\n", 1, "the X word's value is too large"},
      {"#5221=1" + huge + "\nG0 X0\n", 2, "the move to X inf mm leaves the reach of 10000 mm"},
      {"G10 L2 P1 X5000\nG0 X5000\nG0 X5001\n", 3, "the move to X 10001 mm leaves the reach"},
      {"G10 L20 P1 Y-9000\nG0 Y-9000\n", 0, ""},
      {"#5221=[10**30]\nG0 Y1\nG0 X0\n", 3, "the move to X 1e+30 mm leaves the reach of 10000 mm"},
      {"G0 X1\nG0 Z-10001\n", 2, "the move to Z -10001 mm leaves the reach"},
      {"G0 X10000 Y-10000 Z10000\n", 0, ""},
      {"G1 X1 F60\nG2 I-10001\n", 2, "the move to Y -10000.4 mm"},
      {"#1=[10**20]\nG0 X1\nG81 X#1 R1 Z-1 F60\n", 3, "the X word's value is too large"},
      {"#5223=[10**20]\nG0 X1\nG81 X2 R1 Z-1 F60\n", 3, "the move to Z 1e+20 mm leaves the reach"},
      {"G28.1\n#5161=[10**20]\nG28\n", 3, "leaves the reach"},
  };
  for (const auto& c : cases) {
    const gcode::testing::ProgramRun run = gcode::testing::RunProgram(c.program);
    if (c.line == 0) {
      EXPECT_EQ(run.outcome.end, gcode::GcodeEnd::kFinished) << c.program << run.outcome.error.message;
      continue;
    }
    ASSERT_EQ(run.outcome.end, gcode::GcodeEnd::kFailed) << c.program.substr(0, 60);
    EXPECT_EQ(run.outcome.error.line, c.line) << c.program.substr(0, 60);
    EXPECT_NE(run.outcome.error.message.find(c.message), std::string::npos)
        << c.program.substr(0, 60) << ": " << run.outcome.error.message;
    for (const auto& move : run.sink.moves) EXPECT_LE(std::fabs(move.to.x), gcode::kGcodeReach);
  }
}

}  // namespace
}  // namespace kelvora
