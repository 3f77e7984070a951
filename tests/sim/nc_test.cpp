#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/nc_interpreter.h"

namespace kelvora {
namespace {

using testing::M;
using testing::RunHarness;
using testing::SinkCall;

// 40 steps per mm, origin 0, matZ 800.
TEST(NcInterpreter, AxisGroupsBecomeMoves) {
  struct Case {
    std::string bytes;
    std::vector<SinkCall> moves;
  } cases[] = {
      // The first group only places the tool.
      {"%\nG90 X10. Y0. Z-1.\nX20.\n", {M(400, 0, 760, 400, 0, 760), M(400, 0, 760, 800, 0, 760)}},
      // Without a decimal point a number counts in thousandths.
      {"%\nX0Y0\nX1000\n", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 40, 0, 800)}},
      // Both words belong to one group: one move of 10 mm.
      {"%\nX0Y0Z0\nG91 X5. X5.\n", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 400, 0, 800)}},
      {"%\nX0Y0\n(X10.)\nX1.\n", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 40, 0, 800)}},
      // The block number is skipped; G90 restores absolute mode.
      {"%\nX1.Y0\nG91\nN100 G90\nX2.\n", {M(40, 0, 800, 40, 0, 800), M(40, 0, 800, 80, 0, 800)}},
      // '+' is no sign: X reads 0 and the "5." after it is skipped.
      {"%\nX1.Y0\nX+5.\n", {M(40, 0, 800, 40, 0, 800), M(40, 0, 800, 0, 0, 800)}},
      // A comment without ')' ends at the end of the stream.
      {"%\nX1.Y0\n(X10. never closed\nX5.\n", {M(40, 0, 800, 40, 0, 800)}},
      // Relative words before any position count from the grid corner at the top surface.
      {"%\nG91 Z-1.\nX1.5 Y.25\n", {M(0, 0, 760, 0, 0, 760), M(0, 0, 760, 60, 10, 760)}},
      // G0..G3 and other words are ignored; arcs end in a straight line.
      {"%\nG0 X0 Y0\nG2 X2. Y2. I1. J1.\nM3 S1000 T1\n", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 80, 80, 800)}},
      // A tab is no blank of a group: the Y after it starts a group of its own.
      {"%\nX1.\tY1.\n", {M(40, 0, 800, 40, 0, 800), M(40, 0, 800, 40, 40, 800)}},
      // Positions round to the nearest step, halves away from zero: -0.5 steps go one down,
      // -0.25 stay, and -1 mm is exactly -40 steps.
      {"%\nX0Y0Z-.00625\nZ-.0125\n", {M(0, 0, 800, 0, 0, 800), M(0, 0, 800, 0, 0, 799)}},
      {"%\nX-1.Y-.0125\nX-.0375\n", {M(-40, -1, 800, -40, -1, 800), M(-40, -1, 800, -2, -1, 800)}},
      // Absurd numbers saturate.
      {"%\nX99999999999.Y-99999999999.Z-99999999999.\nG91X99999999999.\n",
       {M(kMaxStepPosition, -kMaxStepPosition, -kMaxStepPosition, kMaxStepPosition, -kMaxStepPosition,
          -kMaxStepPosition),
        M(kMaxStepPosition, -kMaxStepPosition, -kMaxStepPosition, kMaxStepPosition, -kMaxStepPosition,
          -kMaxStepPosition)}},
  };
  for (const auto& c : cases) {
    RunHarness h;
    auto result = h.Run(c.bytes);
    ASSERT_EQ(result.commandSet, kNcCodeSet) << c.bytes;
    EXPECT_EQ(h.sink.Moves(), c.moves) << c.bytes;
  }
}

TEST(NcInterpreter, FeedsInMillimetresPerMinute) {
  struct Case {
    std::string bytes;
    float seconds;
  } cases[] = {
      {"%\nX0Y0\nX10.\n", 400.0f / 80.0f},  // 120 mm/min before any F word
      {"%\nF300.\nX0Y0\nX10.\n", 400.0f / (300.0f * 40.0f * 0.016666668f)},
      {"%\nF300\nX0Y0\nX10.\n", 400.0f / (0.3f * 40.0f * 0.016666668f)},
      // An F after the axis words of a block takes effect after that block's move.
      {"%\nX0Y0\nX10.F600.\nX20.\n", 400.0f / 80.0f + 400.0f / (600.0f * 40.0f * 0.016666668f)},
      {"%\nF0\nX0Y0\nX10.\n", 0.0f},
  };
  for (const auto& c : cases) {
    RunHarness h;
    auto result = h.Run(c.bytes);
    EXPECT_FLOAT_EQ(result.seconds, c.seconds) << c.bytes;
  }
}

TEST(NcInterpreter, RelativeStartUsesTheProfileOrigin) {
  RunHarness h;
  h.profile.originX = 1.0f;  // 40 steps
  h.profile.originZ = -1.0f;
  h.Run("%\nG91 X1. Y1.\nX1.\n");
  EXPECT_EQ(h.sink.Moves(), (std::vector<SinkCall>{M(40, 40, 800, 40, 40, 800), M(40, 40, 800, 80, 40, 800)}));
}

TEST(NcInterpreter, VariantAndAccountingFormReachTheSink) {
  RunHarness h;
  h.Run("%\nF60.\nX0Y0\nX1.Z-1.\n", /*zSmoothing=*/true, /*accounting=*/true);
  EXPECT_TRUE(h.sink.lastZSmoothing);
  ASSERT_EQ(h.sink.calls.size(), 2u);
  EXPECT_EQ(h.sink.calls[1].kind, SinkCall::kAccounting);
  EXPECT_EQ(h.sink.calls[1].move, (StraightMove{0, 0, 800, 40, 0, 760}));
  EXPECT_FLOAT_EQ(h.sink.calls[1].speed, 60.0f * 40.0f * 0.016666668f);
}

}  // namespace
}  // namespace kelvora
