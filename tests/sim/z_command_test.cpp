#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/z_command_interpreter.h"

namespace kelvora {
namespace {

using testing::M;
using testing::RunHarness;
using testing::SinkCall;

TEST(ZCommandInterpreter, TriplesBecomeMoves) {
  constexpr int32_t kMax = kMaxStepPosition;
  struct Case {
    std::string bytes;
    std::vector<SinkCall> moves;
  } cases[] = {
      // The first move of a run has zero length and stays where it starts.
      {"^IN;V 10;Z0,0,0;", {M(0, 0, 800, 0, 0, 800)}},
      // A ',' after a triple continues the coordinate list.
      {"^IN;Z0,0,0;Z 1000,0,-40,2000,0,-40;",
       {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 1000, 0, 760), M(1000, 0, 760, 2000, 0, 760)}},
      {"^IN;Z0,0,0;^PR;Z100,0,0;", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 100, 0, 800)}},
      {"^IN;Z5,5,0;^PR;Z1,2,-3;^PA;Z7,7,7;",
       {M(5, 5, 800, 5, 5, 800), M(5, 5, 800, 6, 7, 797), M(6, 7, 797, 7, 7, 807)}},
      {"^IN;!ZZ1,2,3;", {M(1, 2, 803, 1, 2, 803)}},
      // A ',' after the list was closed by ';' is ignored, and so are the digits after it.
      {"^IN;Z0,0,0;,10,0,0;", {M(0, 0, 800, 0, 0, 800)}},
      // Coordinates are truncated toward zero to whole steps.
      {"^IN;Z0,0,0;Z10.9,-3.7,-0.5;", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 10, -3, 800)}},
      // Missing numbers come from the following bytes: Z is read from the empty field before
      // "V5", whose first character stays pending and still sets the speed.
      {"^IN;Z100,200;V5;Z0,0,0;", {M(100, 200, 800, 100, 200, 800), M(100, 200, 800, 0, 0, 800)}},
      // Increments before any position start at the grid corner on the top surface.
      {"^IN;^PR;Z100,50,-10;Z10,0,0;", {M(100, 50, 790, 100, 50, 790), M(100, 50, 790, 110, 50, 790)}},
      // Absurd coordinates saturate instead of overflowing.
      {"^IN;Z99999999999,-99999999999,99999999999;^PR;Z99999999999,1,-99999999999;",
       {M(kMax, -kMax, kMax, kMax, -kMax, kMax), M(kMax, -kMax, kMax, kMax, -kMax + 1, -kMax)}},
      // Unknown bytes are skipped one at a time.
      {"^IN;!MC1;^XY;Z1,1,1;", {M(1, 1, 801, 1, 1, 801)}},
  };
  for (const auto& c : cases) {
    RunHarness h;
    auto result = h.Run(c.bytes);
    ASSERT_EQ(result.commandSet, kZCommandSet) << c.bytes;
    EXPECT_EQ(h.sink.Moves(), c.moves) << c.bytes;
    EXPECT_EQ(result.movesExecuted, static_cast<int64_t>(c.moves.size())) << c.bytes;
    EXPECT_EQ(h.sink.clears, static_cast<int>(c.moves.size())) << c.bytes;
  }
}

TEST(ZCommandInterpreter, ExclamationZZBehavesLikeZ) {
  RunHarness a, b;
  a.Run("^IN;Z0,0,0;!ZZ1,2,3,4,5,6;");
  b.Run("^IN;Z0,0,0;Z1,2,3,4,5,6;");
  EXPECT_EQ(a.sink.calls, b.sink.calls);
  EXPECT_EQ(a.sink.calls.size(), 3u);
}

TEST(ZCommandInterpreter, SpeedCommandsTimeTheMoves) {
  struct Case {
    std::string bytes;
    float seconds;
  } cases[] = {
      {"^IN;Z0,0,0;Z100,0,0;", 100.0f / 80.0f},  // 2 mm/s before any speed command
      {"^IN;V 2.5;Z0,0,0;Z100,0,0;", 1.0f},      // 2.5 mm/s is 100 steps/s
      {"^IN;V 2.5678;Z0,0,0;Z100,0,0;", 100.0f / (2.567f * 40.0f)},
      {"^IN;^VS5;Z0,0,0;Z0,300,400;", 2.5f},  // 3D length 500 at 200 steps/s
      {"^IN;!VZ5;Z0,0,0;Z0,0,-200;", 1.0f},
      {"^IN;!VX5;Z0,0,0;Z100,0,0;", 100.0f / 80.0f},  // not a speed command
      // A speed of 0 gives the move no time at all.
      {"^IN;V0;Z0,0,0;Z100,0,0;V-3;Z200,0,0;", 0.0f},
  };
  for (const auto& c : cases) {
    RunHarness h;
    auto result = h.Run(c.bytes);
    EXPECT_FLOAT_EQ(result.seconds, c.seconds) << c.bytes;
  }
}

TEST(ZCommandInterpreter, AccelerationDistanceSlowsShortMoves) {
  RunHarness h;
  h.profile.accelDistance = 40.0f;
  // 100 steps at 80 steps/s: 40 steps at half speed, 60 at full.
  auto result = h.Run("^IN;Z0,0,0;Z100,0,0;Z110,0,0;");
  EXPECT_FLOAT_EQ(result.seconds, 40.0f / 40.0f + 60.0f / 80.0f + 10.0f / 40.0f);
}

TEST(ZCommandInterpreter, VariantAndAccountingFormReachTheSink) {
  RunHarness h;
  h.Run("^IN;V 3;Z0,0,0;Z10,0,-5;", /*zSmoothing=*/true, /*accounting=*/true);
  EXPECT_TRUE(h.sink.lastZSmoothing);
  EXPECT_TRUE(h.sink.lastAccounting);
  EXPECT_EQ(h.sink.graphScaleCalls, 1);
  ASSERT_EQ(h.sink.calls.size(), 2u);
  EXPECT_EQ(h.sink.calls[1].kind, SinkCall::kAccounting);
  EXPECT_EQ(h.sink.calls[1].move, (StraightMove{0, 0, 800, 10, 0, 795}));
  EXPECT_FLOAT_EQ(h.sink.calls[1].speed, 120.0f);
}

TEST(ZCommandInterpreter, OriginShiftsAbsolutePositions) {
  RunHarness h;
  h.profile.originX = 1.0f;   // 40 steps
  h.profile.originY = -0.5f;  // -20 steps
  h.profile.originZ = 2.0f;   // 80 steps
  h.workpiece.zoomOffsetX = 8;
  h.Run("^IN;Z100,100,80;");
  EXPECT_EQ(h.state.originStepsX, 48);
  EXPECT_EQ(h.state.originStepsY, -20);
  EXPECT_EQ(h.state.originStepsZ, 80);
  EXPECT_EQ(h.sink.Moves(), std::vector<SinkCall>{M(52, 120, 800, 52, 120, 800)});
}

}  // namespace
}  // namespace kelvora
