// The bounds of a cutting run that no input may pass: the moves of a standard G-code program.

#include <gtest/gtest.h>

#include <string>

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
  const CuttingRunResult exact = RunWithMoveLimit(h, "G0 X1\nG0 X2\nG0 X3\n", 3);
  EXPECT_FALSE(exact.gcodeError);
  EXPECT_EQ(exact.movesExecuted, 3);
}

}  // namespace
}  // namespace kelvora
