// The checks before the machine over small programs whose findings are counted by hand, on a
// 20 x 20 x 5 mm block of 0.1 mm cells (202 x 202 cells, 50 dots thick) cut by a 3 mm square
// end mill. A dot is 0.1 mm, so one cell one dot high is 0.001 mm³.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/checks_report.h"
#include "session/cutting_session.h"
#include "sim/tool_assembly.h"
#include "small_block_session.h"

namespace kelvora {
namespace {

class ChecksHarness : public testing::SmallBlockSession {
 public:
  ChecksHarness(const std::string& gcode, const RunChecksSetup& setup, int32_t threads = 1)
      : SmallBlockSession(threads) {
    Load(gcode, true, [](DocumentData& d) {
      d.workpiece.scale = 4;
      d.workpiece.matX = d.workpiece.matY = 202;
      d.workpiece.matZ = 200;  // 5 mm
    });
    session_.SetRunChecks(setup);
    session_.InitialiseForDocument(prompts_);
  }

  CuttingSession& session() { return session_; }
  CKelvoraDoc& doc() { return doc_; }
  void Cut() { session_.StartResumeCutting(observer_); }
  CheckSummary Summary(CheckKind kind) {
    for (const CheckSummary& s : SummariseChecks(session_)) {
      if (s.kind == kind) return s;
    }
    ADD_FAILURE() << CheckKindName(kind) << " was not checked";
    return {};
  }
};

RunChecksSetup Shank(float flute, float diameter) {
  RunChecksSetup setup;
  setup.assembly.fluteLength = flute;
  setup.assembly.shankDiameter = diameter;
  return setup;
}

struct CheckCase {
  const char* name;
  RunChecksSetup setup;
  std::string program;
  CheckKind kind;
  int64_t moves;
  double volumeMm3;
  std::optional<int32_t> firstLine;
  bool oneCellTool = false;  // a custom tool that cuts only the cell at its tip
};

TEST(RunChecks, EachKindFindsWhatIsCountedByHand) {
  RunChecksSetup holder;
  holder.assembly.stickOut = 2.0f;
  holder.assembly.holder = {{0.2f, 0.6f, 4.0f}};  // a cone 1 to 3 dots in radius over 40 dots
  RunChecksSetup fixture;
  fixture.fixtures = {MakeFixtureBox(12, 9, -10, 14, 11, 0)};
  RunChecksSetup table;
  table.table = true;
  RunChecksSetup travel;
  travel.travel = std::array<float, 3>{15, 15, 10};
  const std::string plunge = "G21 G90\nG0 X10 Y10 Z1\nG1 Z-3 F100\n";
  // The cone's bottom at 30 dots, the top at 50: the 4 middle cells (0.71 dots out) meet 20
  // dots each, the 8 beside them (1.58 dots out) 20 - 20 * (sqrt(2.5) - 1) each.
  const double cone = (4 * 20.0 + 8 * (20.0 - 20.0 * (std::sqrt(2.5) - 1.0))) * 0.001;
  const CheckCase cases[] = {
      // Shank 2 x 2 cells from 30 dots up: 4 cells of 20 dots. The slot then meets the 6 columns
      // of its 2 rows that the plunge's 30-cell footprint (columns 85..114) left standing.
      {"shank plunge", Shank(1, 0.2f), plunge, CheckKind::kShank, 1, 0.080, 3},
      {"shank slot", Shank(1, 0.2f), plunge + "G1 X12\n", CheckKind::kShank, 2, 0.080 + 0.240, 3},
      // Flutes as long as the block is thick: the shank stays above it, down to the bottom.
      {"long flutes", Shank(5, 0.2f), "G21 G90\nG0 X10 Y10 Z1\nG1 Z-5 F100\nG1 X15\n", CheckKind::kShank, 0, 0.0,
       std::nullopt},
      {"holder cone", holder, "G21 G90\nG0 X10 Y10 Z1\nG1 Z-4 F100\n", CheckKind::kHolder, 1, cone, 3},
      // 21 x 21 cells have their centres in the box; the tool at 40 dots cuts 10 dots of each.
      {"fixture entered", fixture, "G21 G90\nG0 X8 Y10 Z1\nG1 Z-1 F100\nG1 X20\nG0 Z1\n", CheckKind::kFixture, 1, 4.410,
       4},
      // The tool's edge stays 2.5 mm short of the box.
      {"fixture missed", fixture, "G21 G90\nG0 X5 Y10 Z1\nG1 Z-1 F100\nG1 X8\nG0 Z1\n", CheckKind::kFixture, 0, 0.0,
       std::nullopt},
      // One cell, 10 dots below the bottom.
      {"table", table, "G21 G90\nG0 X10 Y10 Z1\nG1 Z-6 F100\nG0 Z1\n", CheckKind::kTable, 1, 0.010, 3, true},
      // Z 6 is 11 mm above the bottom; X 16 is past 15.
      {"travel", travel, "G21 G90\nG0 X5 Y5 Z6\nG0 Z1\nG1 X16 F100\nG1 X10\n", CheckKind::kTravel, 2, 0.0, 2},
      // A rapid move through the block joins the report: 1 move. With the one-cell tool 10 dots
      // deep it takes cells 51 to 100 of its row (the plunge took cell 50).
      {"rapid", table, "G21 G90\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG0 X10\n", CheckKind::kRapid, 1, 0.500, 4, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChecksHarness harness(c.program, c.setup);
    if (c.oneCellTool) {
      ToolSetupValues tool = ToolSetupOf(harness.doc().data().profile);
      tool.toolKind = kCustomTool;
      tool.profileText = "0,0;0.1,0;";
      harness.session().ApplyToolSetup(tool);
    }
    harness.Cut();
    const CheckSummary s = harness.Summary(c.kind);
    EXPECT_EQ(s.moves, c.moves);
    if (c.volumeMm3 >= 0.0) {
      EXPECT_NEAR(s.volumeMm3, c.volumeMm3, 1e-6);
    }
    EXPECT_EQ(s.first ? std::optional<int32_t>(s.first->line) : std::nullopt, c.firstLine);
    // Every hit is listed with its line, the first one first.
    const std::vector<CheckListEntry> list = ListCheckHits(harness.session());
    int64_t listed = 0;
    for (const CheckListEntry& e : list) listed += e.kind == c.kind ? 1 : 0;
    EXPECT_EQ(listed, c.moves);
  }
}

TEST(RunChecks, WithoutInputsNothingIsCheckedAndTheChecksChangeNoHeight) {
  const std::string program = "G21 G90\nG0 X4 Y4 Z1\nG1 Z-4.5 F100\nG1 X16 Y12\nG0 X2 Y17\nG1 Z-6\nG1 X18\n";
  ChecksHarness plain(program, {});
  plain.Cut();
  EXPECT_TRUE(SummariseChecks(plain.session()).empty());
  EXPECT_EQ(ChecksNotice(SummariseChecks(plain.session())), "");

  RunChecksSetup all = Shank(1, 4);
  all.assembly.stickOut = 3;
  all.assembly.holder = {{10, 20, 10}};
  all.fixtures = {MakeFixtureBox(0, 0, -3, 5, 5, 0)};
  all.travel = std::array<float, 3>{15, 15, 20};
  all.table = true;
  ChecksHarness checked(program, all);
  checked.Cut();
  EXPECT_EQ(checked.doc().data().workpiece.heights, plain.doc().data().workpiece.heights);
  for (CheckKind kind :
       {CheckKind::kShank, CheckKind::kHolder, CheckKind::kFixture, CheckKind::kTable, CheckKind::kTravel}) {
    EXPECT_GT(checked.Summary(kind).moves, 0) << CheckKindName(kind);
  }
}

TEST(RunChecks, FindingsOnSeveralThreadsAreThoseOfOne) {
  std::string raster = "G21 G90\nG0 X1 Y1 Z1\nG1 Z-2 F600\n";
  for (int pass = 0; pass < 40; ++pass) {
    raster += "G1 X" + std::to_string(pass % 2 == 0 ? 19 : 1) + " Y" + std::to_string(1 + pass * 0.45) + " Z" +
              std::to_string(-1.5 - 0.05 * pass) + "\n";
    if (pass % 7 == 3) raster += "G0 X10\n";  // a rapid move through the material now and then
  }
  RunChecksSetup all = Shank(1.8f, 3.2f);
  all.assembly.stickOut = 3.5;
  all.assembly.holder = {{6, 12, 5}};
  all.fixtures = {MakeFixtureBox(8, 8, -1, 12, 12, 3)};
  all.travel = std::array<float, 3>{18, 30, 30};
  all.table = true;
  ChecksHarness one(raster, all, 1), several(raster, all, 8);
  one.Cut();
  several.Cut();
  const std::vector<CheckSummary> a = SummariseChecks(one.session()), b = SummariseChecks(several.session());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(CheckKindName(a[i].kind));
    EXPECT_EQ(a[i].moves, b[i].moves);
    EXPECT_EQ(a[i].volumeMm3, b[i].volumeMm3);
    EXPECT_EQ(a[i].first, b[i].first);
  }
  EXPECT_GT(one.Summary(CheckKind::kShank).moves, 10);
  EXPECT_EQ(one.session().runChecks().cells(), several.session().runChecks().cells());
}

// Stepped and resumed, in either form and on several threads, a run finds what one whole run
// finds.
TEST(RunChecks, AResumedRunFindsWhatTheWholeRunFinds) {
  const std::string program =
      "G21 G90\nG0 X4 Y4 Z1\nG1 Z-3 F100\nG1 X16\nG1 Y12 Z-6\nG0 Z1\nG0 X18 Y18\nG1 Z-2\nG1 X2\nG0 Z1\n";
  RunChecksSetup all = Shank(1, 3);
  all.table = true;
  all.fixtures = {MakeFixtureBox(14, 0, -5, 20, 20, 0)};
  for (const auto& [accounting, threads] : {std::pair{false, 1}, std::pair{true, 1}, std::pair{false, 8}}) {
    SCOPED_TRACE(std::string(accounting ? "accounting" : "normal") + " on " + std::to_string(threads) + " threads");
    ChecksHarness whole(program, all), stepped(program, all, threads);
    whole.session().SetAccounting(accounting);
    stepped.session().SetAccounting(accounting);
    whole.Cut();
    NullRunObserver observer;
    for (int step = 0; step < 3; ++step) stepped.session().RunMoves(2, observer);
    stepped.Cut();
    const std::vector<CheckSummary> a = SummariseChecks(whole.session()), b = SummariseChecks(stepped.session());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(CheckKindName(a[i].kind));
      EXPECT_EQ(a[i].moves, b[i].moves);
      EXPECT_NEAR(a[i].volumeMm3, b[i].volumeMm3, 1e-9);
      EXPECT_EQ(a[i].first, b[i].first);
    }
    EXPECT_GT(whole.Summary(CheckKind::kShank).moves, 0);
    EXPECT_EQ(whole.Summary(CheckKind::kTable).moves, 1);
    EXPECT_GT(whole.Summary(CheckKind::kFixture).moves, 0);
  }
}

TEST(RunChecks, TheNoticeNamesEachKindThatFoundSomething) {
  const std::vector<CheckSummary> summaries = {
      {CheckKind::kShank, 0, 0.0, std::nullopt},
      {CheckKind::kHolder, 3, 12.0, FilePlace{812, 9000}},
      {CheckKind::kTravel, 1, 0.0, FilePlace{4, 30}},
      {CheckKind::kRapid, 2, 1.0, FilePlace{5, 40}},
  };
  EXPECT_EQ(ChecksNotice(summaries),
            "Holder hits material: 3 moves, first at line 812; Move outside the machine's travel: 1 move, first at "
            "line 4");
}

TEST(ToolAssembly, HolderTextsAreReadOrRefusedWithTheSection) {
  const struct {
    const char* text;
    bool ok;
    std::vector<HolderSection> holder;
  } cases[] = {
      {"", true, {}},
      {"20,20,30", true, {{20, 20, 30}}},
      {" 10, 20 ,5; 20,20,30; ", true, {{10, 20, 5}, {20, 20, 30}}},
      {"20,20", false, {}},
      {"20,20,30,4", false, {}},
      {"20,-1,30", false, {}},
      {"20,20,x", false, {}},
      {"20,20,2000", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const HolderRead read = ReadHolderText(c.text);
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(read.holder, c.holder);
    if (!c.ok) {
      EXPECT_NE(read.message.find("holder section"), std::string::npos);
    } else {
      EXPECT_EQ(ReadHolderText(HolderText(read.holder)).holder, c.holder);
    }
  }
}

}  // namespace
}  // namespace kelvora
