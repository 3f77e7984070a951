// kelvora-cli's checks before the machine: the "checks" object, --fail-on and its exit status,
// the options that cannot stand alone, the tool table's whole tools and batch's columns.

#include <gtest/gtest.h>

#include <string>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

// A 10 mm plunge and a slot on the default 40 x 30 x 20 mm block; line 3 plunges, line 4 is the slot.
const char kDeepSlot[] = "G21 G90\nG0 X5 Y5 Z5\nG1 Z-10 F100\nG1 X20\nG0 Z5\nM2\n";

TEST_F(CliTest, ChecksAreReportedOnlyWhenAskedForAndFailOnStopsAPipeline) {
  const std::string slot = Write("slot.nc", kDeepSlot);
  // Nothing asked: no "checks" key, exit 0.
  CliRun r = Cli("cut " + slot + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(Report(r).contains("checks")) << r.out;

  r = Cli("cut " + slot + " --json --flute-length 4 --fixture 30,0,-20,35,30,0 --travel 100,100,50");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json checks = Report(r)["checks"];
  // Only the kinds checked; rapid moves always are.
  EXPECT_EQ(checks.size(), 4u) << checks;
  EXPECT_FALSE(checks.contains("holder"));
  EXPECT_FALSE(checks.contains("table"));
  EXPECT_EQ(checks["shank"]["moves"], 2);
  EXPECT_EQ(checks["shank"]["first_line"], 3);
  EXPECT_GT(checks["shank"]["volume_mm3"].get<double>(), 300.0);
  // The fixture is never entered: 0 and null.
  EXPECT_EQ(checks["fixture"],
            (nlohmann::json{{"moves", 0}, {"volume_mm3", 0.0}, {"first_line", nullptr}, {"first_offset", nullptr}}));

  // --fail-on: 3 when a named kind found something, 0 when it did not.
  EXPECT_EQ(Cli("cut " + slot + " --quiet --flute-length 4 --fail-on rapid,shank").status, 3);
  EXPECT_EQ(Cli("cut " + slot + " --quiet --flute-length 12 --fail-on shank").status, 0);
  // Rapid moves through material fail a pipeline with no other check on.
  const std::string rapid = Write("rapid.nc", "G21 G90\nG0 X5 Y5 Z1\nG1 Z-1 F100\nG0 X10\nM2\n");
  EXPECT_EQ(Cli("cut " + rapid + " --quiet --fail-on rapid").status, 3);
  EXPECT_EQ(Cli("cut " + slot + " --quiet --fail-on rapid").status, 0);
  // --fail-on table checks the table; the slot stays above the bottom.
  r = Cli("cut " + slot + " --json --fail-on table");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["checks"]["table"]["moves"], 0);

  // The text report and the status words.
  r = Cli("cut " + slot + " --flute-length 4");
  EXPECT_NE(r.out.find("Check shank:      2 moves"), std::string::npos) << r.out;
}

TEST_F(CliTest, ChecksThatCannotStandAloneAreRefused) {
  const std::string slot = Write("slot.nc", kDeepSlot);
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--shank-dia 6", "--shank-dia needs --flute-length"},
      {"--holder 20,20,30", "--holder needs --stick-out"},
      {"--holder 20,20 --stick-out 20", "holder section 1"},
      {"--fixture 1,2,3", "six numbers"},
      {"--travel 100,100", "three lengths"},
      {"--fail-on spindle", "'spindle' is none of"},
      {"--flute-length 0", "above 0"},
      {"--fail-on holder", "--fail-on holder: nothing to check it with"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const CliRun r = Cli("cut " + slot + " --json " + c.options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, TheToolTableGivesEachToolItsShankAndHolder) {
  // Tool 1 has short flutes, tool 2 long ones; only the cut of tool 1 (line 3) hits.
  const std::string program =
      Write("two.nc", "G21 G90\nT1 M6\nG0 X5 Y5 Z5\nG1 Z-6 F100\nG0 Z5\nT2 M6\nG0 X20 Y5\nG1 Z-6\nG0 Z5\nM2\n");
  const std::string table = Write("tools.json", R"({"1": {"diameter_mm": 3, "flute_length_mm": 2},
      "2": {"diameter_mm": 3, "flute_length_mm": 8, "stick_out_mm": 8,
            "holder": [{"bottom_diameter_mm": 10, "height_mm": 20}]}})");
  CliRun r = Cli("cut " + program + " --gcode standard --tool-table " + table + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json checks = Report(r)["checks"];
  EXPECT_EQ(checks["shank"]["moves"], 1) << checks;
  EXPECT_EQ(checks["shank"]["first_line"], 4);
  // Tool 2's holder stands 2 mm above the top at the bottom of its plunge.
  EXPECT_EQ(checks["holder"]["moves"], 0);

  r = Cli("cut " + program + " --gcode standard --json --tool-table " +
          Write("bad.json", R"({"1": {"diameter_mm": 3, "holder": [{"height_mm": 20}]}})"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("tool \"1\": \"holder\" section 1: needs \"bottom_diameter_mm\""), std::string::npos) << r.err;
}

TEST_F(CliTest, BatchSummariesCarryTheChecksColumns) {
  const std::string slot = Write("slot.nc", kDeepSlot);
  const CliRun r =
      Cli("batch " + slot + " " + Example("pocket.prn") + " --out results --flute-length 4 --fail-on shank");
  EXPECT_EQ(r.status, 3) << r.err;
  const nlohmann::json summary = nlohmann::json::parse(ReadFile(Path("results/summary.json")));
  EXPECT_EQ(summary["results"][0]["shank_moves"], 2);
  EXPECT_EQ(summary["results"][0]["shank_first_line"], 3);
  const std::string csv = ReadFile(Path("results/summary.csv"));
  EXPECT_NE(csv.find(",shank_moves,shank_volume_mm3,shank_first_line,rapid_moves,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace kelvora::cli_test
