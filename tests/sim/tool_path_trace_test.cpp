// The full trace of a tool path: exactly the moves a cutting run hands to the core, told in
// the tool path's own millimetres with kind, tool and feed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_fakes.h"
#include "sim/dry_run.h"

namespace kelvora {
namespace {

FullTrace Trace(testing::RunHarness& h, const std::string& bytes, bool standard = false,
                const gcode::ToolTable& tools = {}) {
  const DryRunInput input{.workpiece = h.workpiece,
                          .profile = h.profile,
                          .data = bytes.data(),
                          .length = static_cast<int32_t>(bytes.size()),
                          .standardGcode = standard};
  return TraceEveryMove(h.state, input, tools);
}

TEST(ToolPathTrace, ListsTheMovesACuttingRunHandsToTheCore) {
  const struct {
    const char* bytes;
    bool standard;
  } cases[] = {
      {";;^IN;V10;Z0,0,0;Z100,40,-10;Z100,40,20;Z-5,300,-30;", false},
      {"IN;VS5;PU100,0;PD200,0;PU300,0;PD400,0,500,80;", false},
      {"%\nG90\nG0 X1. Y2.\nG1 Z-1. F100\nX5.\nG91 Y1.5\n", false},
      {"G21 G90 G0 X1 Y2 Z3\nG1 Z-1 F120\nG2 X3 Y2 I1 J0\nG81 X4 Y4 Z-2 R1\nG0 Z5\n", true},
  };
  for (const auto& c : cases) {
    testing::RunHarness run;
    const std::string bytes = c.bytes;
    CuttingRunRequest request{.workpiece = run.workpiece,
                              .profile = run.profile,
                              .data = bytes.data(),
                              .length = static_cast<int32_t>(bytes.size()),
                              .sink = run.sink,
                              .observer = run.observer,
                              .standardGcode = c.standard};
    const CuttingRunResult result = RunCutting(run.state, request);
    ASSERT_TRUE(result.commandSet) << c.bytes;
    // The normal form: feed and rapid moves as moves, the plotter's plunges as stamps.
    std::vector<StraightMove> cut;
    for (const testing::SinkCall& call : run.sink.calls) {
      cut.push_back(call.kind == testing::SinkCall::kStamp
                        ? StraightMove{call.move.x0, call.move.y0, static_cast<int32_t>(call.stampZ), call.move.x0,
                                       call.move.y0, static_cast<int32_t>(call.stampZ)}
                        : call.move);
    }
    testing::RunHarness traced;
    const FullTrace trace = Trace(traced, c.bytes, c.standard);
    EXPECT_EQ(trace.commandSet, result.commandSet);
    ASSERT_EQ(trace.moves.size(), cut.size()) << c.bytes;
    for (size_t i = 0; i < cut.size(); ++i) {
      StraightMove move = trace.moves[i].steps;
      // A stamp has no start depth: a plunge is compared by where it ends.
      if (trace.moves[i].kind == TraceKind::kPlunge) move.z0 = move.z1;
      EXPECT_EQ(move, cut[i]) << c.bytes << " move " << i;
    }
  }
}

TEST(ToolPathTrace, NamesKindsInTheToolPathsOwnMillimetres) {
  testing::RunHarness h;
  h.profile.originX = 1.0f;  // 40 steps
  h.state.stepsPerMm = 40;
  // Plotter: pen-up moves, the plunge of each pair and pen-down moves, with their speeds.
  const FullTrace plotter = Trace(h, "IN;VS5;PU80,0;PD120,0;");
  ASSERT_EQ(plotter.moves.size(), 3u);
  EXPECT_EQ(plotter.moves[0].kind, TraceKind::kPenUp);
  EXPECT_EQ(plotter.moves[1].kind, TraceKind::kPlunge);
  EXPECT_EQ(plotter.moves[2].kind, TraceKind::kFeed);
  EXPECT_EQ(plotter.moves[2].toMm, (TracePoint{3.0, 0.0, plotter.moves[2].toMm.z}));
  EXPECT_EQ(plotter.moves[2].steps.x1, 80);  // 120 steps of the tool path, less the origin's 40
  EXPECT_DOUBLE_EQ(plotter.moves[2].feed, 5.0);

  // Standard G-code: inches, a G92 shift and an inch feed come out in mm and mm/s exactly.
  const FullTrace inch = Trace(h, "G20 G90\nG92 X0.5\nG1 X1.5 Y0.25 Z-0.125 F30\n", true);
  ASSERT_EQ(inch.moves.size(), 1u);
  EXPECT_EQ(inch.moves[0].kind, TraceKind::kFeed);
  // The tool starts at machine zero: after the G92 machine X 0 is program X 0.5 in.
  EXPECT_DOUBLE_EQ(inch.moves[0].toMm.x, 25.4);
  EXPECT_DOUBLE_EQ(inch.moves[0].toMm.y, 6.35);
  EXPECT_DOUBLE_EQ(inch.moves[0].toMm.z, -3.175);
  EXPECT_EQ(inch.moves[0].fromMm, (TracePoint{0.0, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(inch.moves[0].feed, 30.0 * 25.4 / 60.0);
  EXPECT_EQ(inch.moves[0].steps.x1, 1016 - 40);
  EXPECT_EQ(inch.moves[0].steps.z1, 800 - 127);
}

TEST(ToolPathTrace, FollowsToolChangesAndStopsAtTheFaultACutWouldGive) {
  testing::RunHarness h;
  const gcode::ToolTable tools{{2, {}}, {4, {}}};
  const std::string program = "G21 G0 X1\nT2 M6\nG1 X2 F60\nM61 Q4\nG1 X3\nT5 M6\nG1 X4\nM2\n";
  const FullTrace trace = Trace(h, program, true, tools);
  ASSERT_EQ(trace.moves.size(), 3u);
  EXPECT_EQ(trace.moves[0].tool, 0);
  EXPECT_EQ(trace.moves[1].tool, 2);
  EXPECT_EQ(trace.moves[2].tool, 4);
  ASSERT_TRUE(trace.gcodeError);
  EXPECT_EQ(trace.gcodeError->line, 6);
  EXPECT_EQ(trace.gcodeError->message, "tool 5 is not in the tool table");
  // Without a table every number is taken (the tool of Tool Setup cuts).
  const FullTrace untabled = Trace(h, program, true);
  EXPECT_FALSE(untabled.gcodeError);
  EXPECT_EQ(untabled.moves.back().tool, 5);
}

}  // namespace
}  // namespace kelvora
