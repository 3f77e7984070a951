// kelvora-cli with standard G-code: which reader a file gets, the tool table, and the fault a
// run or an estimate stops at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

TEST_F(CliTest, GcodeFilesAreReadAsStandardGcodeUnlessToldOtherwise) {
  CliRun r = Cli("cut " + Example("rosette.ngc") + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["command_set"], "gcode");
  EXPECT_TRUE(Report(r)["gcode_error"].is_null());
  EXPECT_NEAR(Number(r, "min_height_mm"), -2.0, 1e-6);  // the drilled holes
  EXPECT_GT(Number(r, "removed_mm3"), 100.0);

  // As classic NC code the file lacks its opening and is refused.
  r = Cli("cut " + Example("rosette.ngc") + " --gcode classic");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Unexpected file format."), std::string::npos) << r.err;

  // Any name can be read as standard G-code when asked.
  const std::string prn = Write("groove.prn", "G0 X5 Y5 Z1\nG1 Z-1 F300\nX15\nM2\n");
  EXPECT_EQ(Cli("cut " + prn).status, 1);
  r = Cli("cut " + prn + " --gcode standard --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["command_set"], "gcode");

  r = Cli("estimate " + Example("rosette.ngc") + " --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["command_set"], "gcode");
  EXPECT_EQ(Report(r)["x"], nlohmann::json::array({0.0, 36.0}));
  EXPECT_EQ(Report(r)["z"], nlohmann::json::array({-2.0, 5.0}));
}

TEST_F(CliTest, StopAndResumeOfStandardGcodeGiveTheUninterruptedResult) {
  const CliRun whole = Cli("cut " + Example("rosette.ngc") + " --json");
  ASSERT_EQ(whole.status, 0) << whole.err;
  for (const char* stop : {"1", "30", "117"}) {
    const CliRun resumed = Cli("cut " + Example("rosette.ngc") + " --json --stop-after " + stop + " --resume");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    for (const char* key : {"moves", "seconds", "removed_mm3", "min_height_mm", "resume_remaining"}) {
      EXPECT_EQ(Number(resumed, key), Number(whole, key)) << stop << " " << key;
    }
  }
}

TEST_F(CliTest, AFaultIsReportedWithItsLineAndWhatWasCutStays) {
  const std::string file = Write("fault.nc", "G0 X5 Y5 Z1\nG1 Z-1 F300\nG1 X15 E2\nG1 Y15\n");
  CliRun r = Cli("cut " + file + " --json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Report(r)["gcode_error"], (nlohmann::json{{"line", 3}, {"message", "unknown word \"E\""}}));
  EXPECT_GT(Number(r, "removed_mm3"), 0.0);  // the plunge
  EXPECT_NE(r.err.find("Line 3: unknown word \"E\""), std::string::npos) << r.err;

  r = Cli("cut " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("G-code fault:     Line 3: unknown word \"E\""), std::string::npos) << r.out;

  r = Cli("estimate " + file + " --json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Report(r)["gcode_error"]["line"], 3);
}

TEST_F(CliTest, ToolTableSwitchesTheToolAtM6) {
  const std::string program = Write("tools.nc", "T2 M6\nG0 X5 Y5 Z1\nG1 Z-1 F300\nG1 X15\nG0 Z1\nM2\n");
  const CliRun setupTool = Cli("cut " + program + " --json");
  ASSERT_EQ(setupTool.status, 0) << setupTool.err;
  const std::string table = Write("tools.json", R"({"2": {"kind": "square", "diameter_mm": 6}})");
  const CliRun tableTool = Cli("cut " + program + " --tool-table " + table + " --json");
  ASSERT_EQ(tableTool.status, 0) << tableTool.err;
  // A 10 mm slot 1 mm deep: 6 mm wide instead of the 3 mm of Tool Setup.
  EXPECT_NEAR(Number(setupTool, "removed_mm3"), 10 * 3 + 3.14159 * 1.5 * 1.5, 1.5);
  EXPECT_NEAR(Number(tableTool, "removed_mm3"), 10 * 6 + 3.14159 * 3 * 3, 2.5);

  const CliRun missingTool =
      Cli("cut " + program + " --tool-table " + Write("other.json", R"({"1": {"diameter_mm": 2}})") + " --json");
  EXPECT_EQ(missingTool.status, 1);
  EXPECT_EQ(Report(missingTool)["gcode_error"]["message"], "tool 2 is not in the tool table");

  const std::string bad = Write("bad.json", R"({"2": {"diameter": 6}})");
  CliRun r = Cli("cut " + program + " --tool-table " + bad);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(bad + ": tool \"2\": unknown field \"diameter\""), std::string::npos) << r.err;
  r = Cli("cut " + program + " --tool-table missing.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(Path("missing.json") + " was not found."), std::string::npos) << r.err;
}

// A pocket's outline with cutter compensation cuts what the same outline written out one tool
// radius inside it cuts, in the cut and in the estimate: the 6 mm tool of the table, the
// entry's corner rounded about the programmed one.
TEST_F(CliTest, CutterCompensationCutsBesideTheProgrammedPath) {
  const std::string table = Write("comp_tools.json", R"({"1": {"kind": "square", "diameter_mm": 6}})");
  const std::string compensated = Write("comp.ngc",
                                        "G21 G90 T1 M6\nG0 X-10 Y-10 Z1\nG1 Z-1 F600\nG42 G1 X0 Y0\n"
                                        "Y20\nX30\nY0\nX0\nG40 G0 X-10 Y-10\nZ1\nM2\n");
  const std::string d = "2.1213203435596424";  // 3 / sqrt(2)
  const std::string written =
      Write("offset.ngc", "G21 G90 T1 M6\nG0 X-10 Y-10 Z1\nG1 Z-1 F600\nG1 X" + d + " Y-" + d + "\nG3 X3 Y0 I-" + d +
                              " J" + d + "\nG1 Y17\nX27\nY3\nX0\nG0 X-10 Y-10\nZ1\nM2\n");
  for (const char* command : {"cut", "estimate"}) {
    const CliRun a = Cli(std::string(command) + " " + compensated + " --tool-table " + table + " --json");
    const CliRun b = Cli(std::string(command) + " " + written + " --tool-table " + table + " --json");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    for (const char* key : {"removed_mm3", "min_height_mm", "seconds", "distance_mm"}) {
      if (!Report(a).contains(key)) continue;
      EXPECT_NEAR(Number(a, key), Number(b, key), 1e-6 * (1.0 + std::fabs(Number(b, key)))) << command << " " << key;
    }
    EXPECT_EQ(Report(a)["x"], Report(b)["x"]) << command;
  }
  // Without the table the tool of Tool Setup gives the diameter; a concave corner too tight for
  // the tool stops the run at its line, as on the controller.
  const std::string tight = Write("tight.ngc", "G21 G0 X0 Y-10\nG41 G1 X0 Y0 F600\nX10\nX10 Y1\nX20 Y1\n");
  const CliRun r = Cli("cut " + tight + " --tool-table " + table + " --json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      Report(r)["gcode_error"],
      (nlohmann::json{{"line", 5},
                      {"message", "straight feed in concave corner cannot be reached by the tool without gouging"}}));
}

}  // namespace
}  // namespace kelvora::cli_test
