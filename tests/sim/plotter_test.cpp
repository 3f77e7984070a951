#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/plotter_interpreter.h"

namespace kelvora {
namespace {

using testing::M;
using testing::RunHarness;
using testing::SinkCall;

SinkCall S(int32_t x, int32_t y, float z) { return {SinkCall::kStamp, StraightMove{x, y, 0, x, y, 0}, 0.0f, z}; }

// 40 steps per mm: cutting and plunge speeds start at 80 steps/s, travel is 2400 steps/s.
TEST(PlotterInterpreter, PairsBecomeLevelMovesAndPlunges) {
  struct Case {
    std::string bytes;
    std::vector<SinkCall> calls;
    int64_t moves;  // after-move steps: every 'P' command and ',' continuation
    float seconds;
  } cases[] = {
      // An empty X reads as 0: the tool travels back to X = 0 at the unchanged Y.
      {"IN;PU100,50;PU;",
       {M(0, 0, 800, 100, 50, 800), M(100, 50, 800, 0, 50, 800)},
       2,
       std::sqrt(12500.0f) / 2400.0f + 100.0f / 2400.0f},
      // The plunge goes 100 steps down at 80 steps/s, then a level groove along X.
      {"IN;!PZ-100,50;PD400,0;", {S(0, 0, 700), M(0, 0, 700, 400, 0, 700)}, 1, 100.0f / 80.0f + 400.0f / 80.0f},
      // Repeating the pair at the same place and depth adds no time and no move.
      {"IN;!PZ-100,50;PD400,0;PD400,0;",
       {S(0, 0, 700), M(0, 0, 700, 400, 0, 700), S(400, 0, 700)},
       2,
       100.0f / 80.0f + 400.0f / 80.0f},
      // Pen-up moves travel at 60 mm/s whatever "VS" says; raising the pen costs nothing.
      {"IN;VS10;!PZ-10,20;PU100,0;", {M(0, 0, 820, 100, 0, 820)}, 1, 100.0f / 2400.0f},
      {"IN;VS10;!PZ-10,20;PD100,0;", {S(0, 0, 790), M(0, 0, 790, 100, 0, 790)}, 1, 10.0f / 80.0f + 100.0f / 400.0f},
      {"IN;!VZ5;!PZ-100,0;PD0,0;", {S(0, 0, 700)}, 1, 100.0f / 200.0f},
      // ',' continues the pen state in force; ';' ends it, and a ',' after that is ignored.
      {"IN;!PZ-10,10;PD10,0,20,0;PU30,0,40,0;,50,0;",
       {S(0, 0, 790), M(0, 0, 790, 10, 0, 790), S(10, 0, 790), M(10, 0, 790, 20, 0, 790), M(20, 0, 810, 30, 0, 810),
        M(30, 0, 810, 40, 0, 810)},
       4,
       10.0f / 80.0f + 20.0f / 80.0f + 20.0f / 2400.0f},
      // Relative pairs add to the position reached; PA and PR are moves of length zero.
      {"IN;PR;PU10,10;PU10,10;PA;PU0,0;",
       {M(0, 0, 800, 10, 10, 800), M(10, 10, 800, 20, 20, 800), M(20, 20, 800, 0, 0, 800)},
       5,
       2.0f * std::sqrt(200.0f) / 2400.0f + std::sqrt(800.0f) / 2400.0f},
      // A pair with only X keeps the target Y; coordinates round to the nearest step.
      {"IN;PU10,20;PU30.5;",
       {M(0, 0, 800, 10, 20, 800), M(10, 20, 800, 31, 20, 800)},
       2,
       std::sqrt(500.0f) / 2400.0f + 21.0f / 2400.0f},
      // Negative coordinates round to the nearest step as positive ones do, halves away from zero.
      {"IN;PU-1000,-2000;PU-10.5,-0.4;",
       {M(0, 0, 800, -1000, -2000, 800), M(-1000, -2000, 800, -11, 0, 800)},
       2,
       std::sqrt(5000000.0f) / 2400.0f + std::sqrt(989.0f * 989.0f + 2000.0f * 2000.0f) / 2400.0f},
      // Before any "!PZ" both pen depths are the top surface.
      {"IN;PD10,0;", {S(0, 0, 800), M(0, 0, 800, 10, 0, 800)}, 1, 10.0f / 80.0f},
      // "!PX" drops the X and leaves the P pending; that P then reads ";" as an unknown letter.
      {"IN;!PX;", {}, 1, 0.0f},
  };
  for (const auto& c : cases) {
    RunHarness h;
    auto result = h.Run(c.bytes);
    ASSERT_EQ(result.commandSet, kPlotterSet) << c.bytes;
    EXPECT_EQ(h.sink.calls, c.calls) << c.bytes;
    EXPECT_EQ(result.movesExecuted, c.moves) << c.bytes;
    EXPECT_FLOAT_EQ(result.seconds, c.seconds) << c.bytes;
  }
}

TEST(PlotterInterpreter, NegativeOriginIsAWholeNumberOfSteps) {
  RunHarness h;
  h.profile.originX = -10.0f;  // -400 steps exactly
  h.Run("IN;PU10,0;");
  EXPECT_EQ(h.state.originStepsX, -400);
  EXPECT_EQ(h.sink.Moves(), (std::vector<SinkCall>{M(400, 0, 800, 410, 0, 800)}));
}

TEST(PlotterInterpreter, OriginAppliesToPositionsButNotToTheFirstPlunge) {
  RunHarness h;
  h.profile.originX = 1.0f;  // 40 steps
  h.Run("IN;!PZ-10,0;PD40,0;PD80,0;");
  // The first plunge is at the grid corner; later ones where the last move ended.
  EXPECT_EQ(h.sink.calls,
            (std::vector<SinkCall>{S(0, 0, 790), M(-40, 0, 790, 0, 0, 790), S(0, 0, 790), M(0, 0, 790, 40, 0, 790)}));
}

TEST(PlotterInterpreter, AccountingFormPlungesStepByStep) {
  RunHarness h;
  h.Run("IN;!VZ3;VS4;!PZ-30,0;PD100,0;PU100,100;", /*zSmoothing=*/false, /*accounting=*/true);
  std::vector<SinkCall> expected = {
      {SinkCall::kAccounting, StraightMove{0, 0, 800, 0, 0, 770}, 120.0f},
      {SinkCall::kAccounting, StraightMove{0, 0, 770, 100, 0, 770}, 160.0f},
      {SinkCall::kAccounting, StraightMove{100, 0, 800, 100, 100, 800}, 2400.0f},
  };
  EXPECT_EQ(h.sink.calls, expected);
  EXPECT_FALSE(h.sink.lastZSmoothing);
}

TEST(PlotterInterpreter, CellsChangedIsClearedByPenCommandsOnly) {
  RunHarness h;
  h.Run("IN;PU1,0,2,0;VS3;PA;");
  EXPECT_EQ(h.sink.clears, 2);
}

}  // namespace
}  // namespace kelvora
