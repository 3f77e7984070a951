// What a session tells about a run beyond cutting it: material taken by rapid moves and
// where, one move at a time, where a line of the file starts in moves, the tool path itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/cutting_session.h"
#include "session/run_notice.h"
#include "session/tool_path_reload.h"
#include "sim/material_removal.h"
#include "sim/workpiece_stats.h"
#include "small_block_session.h"

namespace kelvora {
namespace {

// A 20 x 20 x 5 mm block of 0.1 mm cells with a 3 mm end mill, the tool path loaded from bytes.
class SessionHarness : public testing::SmallBlockSession {
 public:
  explicit SessionHarness(const std::string& bytes, bool standardGcode = false, int32_t threads = 1)
      : SmallBlockSession(threads) {
    Load(bytes, standardGcode);
    session_.InitialiseForDocument(prompts_);
  }

  CuttingSession& session() { return session_; }
  Workpiece& workpiece() { return doc_.EditData().workpiece; }
  double VolumeMm3() { return MeasureWorkpiece(workpiece(), session_.runState().stepsPerMm).volumeMm3; }
  CuttingRunResult Cut() { return session_.StartResumeCutting(observer_); }
  // The tool path taken up again from its start, the workpiece kept (as opening it again does).
  void StartOver() { session_.InitialiseForDocument(prompts_); }
};

struct RapidCase {
  const char* name;
  std::string withRapid;     // a rapid move through the block
  std::string withoutRapid;  // the same tool path without that move
  int32_t line;              // where the rapid move's command is
  bool standardGcode = false;
};

TEST(RunInspection, RapidMovesThroughTheBlockAreMeasuredAndLocated) {
  const RapidCase cases[] = {
      // The pen-up depth goes below the top: the pen-up move after it grooves the block.
      {"plotter pen-up", "IN;!PZ-20,40;\nPU400,400;PD400,600;\n!PZ-20,-10;\nPU700,600;\n",
       "IN;!PZ-20,40;\nPU400,400;PD400,600;\n!PZ-20,-10;\n", 4},
      // A G0 at cutting depth after the feed moves.
      {"NC G0", "%\nG90\nG0 Z2.\nG0 X5. Y5.\nG1 Z-1.\nG1 X10.\nG00 X15. Y8.\n",
       "%\nG90\nG0 Z2.\nG0 X5. Y5.\nG1 Z-1.\nG1 X10.\n", 7},
      // Standard G-code: the same with its own reader.
      {"standard G0", "G21 G90\nG0 Z2\nG0 X5 Y5\nG1 Z-1 F300\nG1 X10\nG0 X15 Y8\n",
       "G21 G90\nG0 Z2\nG0 X5 Y5\nG1 Z-1 F300\nG1 X10\n", 6, true},
  };
  for (const RapidCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionHarness with(c.withRapid, c.standardGcode), without(c.withoutRapid, c.standardGcode);
    const double start = with.VolumeMm3();
    with.Cut();
    without.Cut();
    const RapidCutReport report = with.session().RapidCuts();
    // Nothing but the rapid move tells the two apart, and the meter takes exactly that.
    EXPECT_GT(report.volumeMm3, 1.0);
    EXPECT_NEAR(report.volumeMm3, without.VolumeMm3() - with.VolumeMm3(), 1e-6 * start);
    ASSERT_TRUE(report.first.has_value());
    EXPECT_EQ(report.first->line, c.line);
    // The place is the last byte of the rapid move's command (its line end at the most).
    const size_t lineStart = [&] {
      size_t at = 0;
      for (int32_t l = 1; l < c.line; ++l) at = c.withRapid.find('\n', at) + 1;
      return at;
    }();
    EXPECT_GE(static_cast<size_t>(report.first->offset), lineStart);
    EXPECT_LE(static_cast<size_t>(report.first->offset), c.withRapid.find('\n', lineStart));
    // The marked cells are those the rapid move lowered: some, and none where only feed moves cut.
    const std::vector<uint8_t>& cells = with.session().RapidCutCells();
    int64_t marked = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i] == 0) continue;
      ++marked;
      EXPECT_LT(with.workpiece().heights[i], without.workpiece().heights[i]);
    }
    EXPECT_GT(marked, 100);

    // Without the rapid move, nothing is reported.
    const RapidCutReport clean = without.session().RapidCuts();
    EXPECT_EQ(clean.volumeMm3, 0.0);
    EXPECT_FALSE(clean.first.has_value());
  }
}

// A run on several threads holds moves back; the meter has them cut before it looks at the
// cells, so it measures what one thread's run measures.
TEST(RunInspection, RapidCutsOnSeveralThreadsAreThoseOfOne) {
  std::string raster = "IN;!PZ-20,40;\n";
  for (int32_t pass = 0; pass < 30; ++pass) {
    const int32_t y = 40 + 20 * pass;
    raster += "PU40," + std::to_string(y) + ";PD760," + std::to_string(y) + ";\n";
    // Every third pass travels back with the pen below the top.
    raster += pass % 3 == 0 ? "!PZ-20,-10;PU40," + std::to_string(y + 10) + ";!PZ-20,40;\n" : "";
  }
  SessionHarness one(raster, false, 1), several(raster, false, 8);
  one.Cut();
  several.Cut();
  const RapidCutReport a = one.session().RapidCuts(), b = several.session().RapidCuts();
  EXPECT_GT(a.volumeMm3, 1.0);
  EXPECT_EQ(b.volumeMm3, a.volumeMm3);
  ASSERT_TRUE(a.first.has_value() && b.first.has_value());
  EXPECT_EQ(b.first->line, a.first->line);
  EXPECT_EQ(b.first->offset, a.first->offset);
  EXPECT_EQ(several.session().RapidCutCells(), one.session().RapidCutCells());
  EXPECT_EQ(several.workpiece().heights, one.workpiece().heights);
}

TEST(RunInspection, RapidMovesAboveTheBlockAndTheMeterItselfChangeNothing) {
  const std::string path = "%\nG90\nG0 Z2.\nG0 X5. Y5.\nG1 Z-1.\nG1 X10.\nG0 Z2.\nG0 X15. Y15.\n";
  SessionHarness harness(path);
  harness.Cut();
  EXPECT_EQ(harness.session().RapidCuts().volumeMm3, 0.0);
  EXPECT_FALSE(harness.session().RapidCuts().first.has_value());

  // The same run straight into the material removal, no meter in between.
  SessionHarness reference(path);
  Footprint footprint;
  footprint.Build(reference.session().document().data().profile, 40, reference.workpiece().scale,
                  reference.workpiece().zoom);
  MaterialRemoval removal(reference.workpiece(), footprint);
  NullRunObserver observer;
  CuttingRunState state = reference.session().runState();
  CuttingRunRequest request{.workpiece = reference.workpiece(),
                            .profile = reference.session().document().data().profile,
                            .data = path.data(),
                            .length = static_cast<int32_t>(path.size()),
                            .sink = removal,
                            .observer = observer};
  RunCutting(state, request);
  EXPECT_EQ(harness.workpiece().heights, reference.workpiece().heights);
}

// Stops at the N-th move like the Stop button.
class StopAt : public NullRunObserver {
 public:
  explicit StopAt(int64_t n) : n_(n) {}
  int CheckStopRequest() override { return ++checks_ == n_ ? 1 : 0; }

 private:
  int64_t n_;
  int64_t checks_ = 0;
};

TEST(RunInspection, AResumedRunAddsToTheRapidFiguresOfTheRunItContinues) {
  const std::string path = "IN;!PZ-20,40;\nPU400,400;PD400,600;\n!PZ-20,-10;\nPU700,600;\nPU100,100;\n";
  SessionHarness whole(path);
  whole.Cut();
  for (int64_t stop : {1, 3, 4}) {  // before, at and after the first rapid cut
    SCOPED_TRACE(stop);
    SessionHarness parts(path);
    StopAt stopper(stop);
    ASSERT_TRUE(parts.session().StartResumeCutting(stopper).stopped);
    parts.Cut();
    EXPECT_EQ(parts.session().RapidCuts().volumeMm3, whole.session().RapidCuts().volumeMm3);
    EXPECT_EQ(parts.session().RapidCuts().first, whole.session().RapidCuts().first);
  }
  // A run from the start again counts afresh.
  const double once = whole.session().RapidCuts().volumeMm3;
  whole.StartOver();
  whole.Cut();
  EXPECT_LT(whole.session().RapidCuts().volumeMm3, once);  // the groove is there already
}

TEST(RunInspection, StepMoveCutsOneMoveAndStopsAgain) {
  const std::string path = ";;^IN;V 15;\nZ400,360,80;\nZ400,360,-40;Z1200,360,-40;\nZ1200,420,-40;\n";
  SessionHarness whole(path);
  const CuttingRunResult all = whole.Cut();
  ASSERT_EQ(all.movesExecuted, 4);

  SessionHarness stepped(path);
  EXPECT_FALSE(stepped.session().StopPlace().has_value());
  const int32_t expectedLines[] = {2, 3, 3, 4};
  for (int32_t step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    NullRunObserver observer;
    const CuttingRunResult one = stepped.session().StepMove(observer);
    EXPECT_EQ(one.movesExecuted, 1);
    const std::optional<FilePlace> place = stepped.session().StopPlace();
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->line, expectedLines[step]);
    EXPECT_EQ(path[static_cast<size_t>(place->offset)], ';');
  }
  // The line end after the last command is left; the next step reads it, moves nothing and
  // ends the run.
  NullRunObserver observer;
  EXPECT_EQ(stepped.session().StepMove(observer).movesExecuted, 0);
  EXPECT_EQ(stepped.session().runState().resumeRemaining, 0);
  EXPECT_EQ(stepped.session().runState().stopAfterMoves, 0);
  EXPECT_EQ(stepped.workpiece().heights, whole.workpiece().heights);
}

TEST(RunInspection, MovesBeforeALineAreCountedFromTheNextRunsStart) {
  const std::string path = ";;^IN;V 15;\nZ400,360,80;\nZ400,360,-40;Z1200,360,-40;\nZ1200,420,-40;\n";
  SessionHarness harness(path);
  struct {
    int32_t line;
    std::optional<int64_t> moves;
  } const cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 3}, {5, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(harness.session().MovesBeforeLine(c.line), c.moves) << c.line;
  // After a stop the count starts where the resumed run would.
  StopAt stopper(2);
  harness.session().StartResumeCutting(stopper);
  EXPECT_EQ(harness.session().MovesBeforeLine(4), 1);
}

// Run to a line: the run stops before the first command ending on that line, goes on from
// there, runs to the end when no command does, and does not run when that command is next.
TEST(RunInspection, RunToLineStopsBeforeTheLinesFirstCommand) {
  const std::string path = ";;^IN;V 15;\nZ400,360,80;\nZ400,360,-40;Z1200,360,-40;\nZ1200,420,-40;\n";
  SessionHarness harness(path);
  NullRunObserver observer;
  EXPECT_FALSE(harness.session().RunToLine(2, observer).has_value());
  EXPECT_EQ(harness.session().runState().resumeRemaining, static_cast<int32_t>(path.size()));
  const std::optional<CuttingRunResult> toFour = harness.session().RunToLine(4, observer);
  ASSERT_TRUE(toFour.has_value());
  EXPECT_EQ(toFour->movesExecuted, 3);
  EXPECT_TRUE(toFour->stopped);
  EXPECT_EQ(harness.session().StopPlace()->line, 3);
  EXPECT_FALSE(harness.session().RunToLine(4, observer).has_value());
  const std::optional<CuttingRunResult> rest = harness.session().RunToLine(9, observer);
  ASSERT_TRUE(rest.has_value());
  EXPECT_EQ(rest->movesExecuted, 1);
  EXPECT_EQ(harness.session().runState().resumeRemaining, 0);
  EXPECT_EQ(harness.session().runState().stopAfterMoves, 0);
}

TEST(RunInspection, StandardGcodeCountsMovesBeforeALineAndTracesItsRapids) {
  SessionHarness harness("G21 G90\nG0 Z2\nG0 X5 Y5\nG1 Z-1 F300\nG1 X10\nG0 Z2\n", true);
  EXPECT_EQ(harness.session().MovesBeforeLine(4), 2);
  EXPECT_EQ(harness.session().MovesBeforeLine(7), std::nullopt);
  const std::vector<TracedMove> moves = harness.session().TraceToolPath();
  ASSERT_EQ(moves.size(), 2u);  // the two moves in X and Y
  EXPECT_EQ(moves[0].kind, MoveKind::kRapid);
  EXPECT_EQ(moves[1].kind, MoveKind::kFeed);
}

TEST(RunInspection, TheTracedToolPathHasEveryHorizontalMoveWithItsKind) {
  SessionHarness harness("IN;!PZ-20,40;\nPU400,400;PD400,600;PD800,600;\nPU0,0;\n");
  const std::vector<TracedMove> moves = harness.session().TraceToolPath();
  ASSERT_EQ(moves.size(), 4u);
  const TracedMove expected[] = {{{0, 0, 240, 400, 400, 240}, MoveKind::kRapid},
                                 {{400, 400, 180, 400, 600, 180}, MoveKind::kFeed},
                                 {{400, 600, 180, 800, 600, 180}, MoveKind::kFeed},
                                 {{800, 600, 240, 0, 0, 240}, MoveKind::kRapid}};
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(moves[i].move, expected[i].move) << i;
    EXPECT_EQ(moves[i].kind, expected[i].kind) << i;
  }
  // Tracing cuts nothing.
  for (float h : harness.workpiece().heights) ASSERT_EQ(h, harness.workpiece().TopHeight());
}

TEST(RunInspection, TheRunNoticeSaysOnlyWhatThereIsToSay) {
  const RapidCutReport none;
  const RapidCutReport rapid{12.345, FilePlace{7, 90}};
  struct {
    RapidCutReport rapid;
    std::optional<FilePlace> step;
    std::string notice;
  } const cases[] = {
      {none, std::nullopt, ""},
      {none, FilePlace{3, 41}, "Line 3, byte 41"},
      {rapid, std::nullopt, "Rapid moves cut material: 12.35 mm\u00b3, first at line 7"},
      {rapid, FilePlace{3, 41}, "Line 3, byte 41; Rapid moves cut material: 12.35 mm\u00b3, first at line 7"},
      // A graze of a few cells at 1/100 mm is still named.
      {RapidCutReport{2.6e-5, FilePlace{4, 12}}, std::nullopt,
       "Rapid moves cut material: less than 0.01 mm\u00b3, first at line 4"},
      {RapidCutReport{0.00499, std::nullopt}, std::nullopt, "Rapid moves cut material: less than 0.01 mm\u00b3"},
      {RapidCutReport{0.0051, std::nullopt}, std::nullopt, "Rapid moves cut material: 0.01 mm\u00b3"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunNotice(c.rapid, c.step), c.notice);
}

TEST(RunInspection, AToolPathSavedAgainUnchangedIsTheSame) {
  SessionHarness harness("in;pu0,0;pd400,0;\n");
  const DocumentData& d = harness.session().document().data();
  auto bytes = [](const std::string& text) { return std::vector<char>(text.begin(), text.end()); };
  // The loader keeps letters in upper case; the file on disk has them as written.
  EXPECT_TRUE(SameToolPathBytes(d, bytes("in;pu0,0;pd400,0;\n")));
  EXPECT_TRUE(SameToolPathBytes(d, bytes("IN;PU0,0;PD400,0;\n")));
  EXPECT_FALSE(SameToolPathBytes(d, bytes("in;pu0,0;pd400,1;\n")));
  EXPECT_FALSE(SameToolPathBytes(d, bytes("in;pu0,0;pd400,0;")));
  EXPECT_EQ(ReloadQuestion("a.prn"), "The tool path a.prn changed on disk. Reload and cut again?");
}

}  // namespace
}  // namespace kelvora
