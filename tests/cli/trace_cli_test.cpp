// kelvora-cli trace: the forms of its output, file lines after a header, and what it refuses.

#include <string>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

using TraceCli = CliTest;

TEST_F(TraceCli, JsonAndTextNameEveryMoveWithItsLineAfterTheHeader) {
  // Two header lines: the first command is on file line 3.
  const std::string path =
      Write("headed.prn", "ZERANT INTEGRATED TOOL PATH DATA\r\nEND OF HEADER\r\n;;^IN;V5;Z0,0,0;\r\nZ40,80,-4;\r\n");
  const CliRun json = Cli("trace " + path + " --json --origin 1,0,0");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json report = Report(json);
  EXPECT_EQ(report["command_set"], "z");
  EXPECT_EQ(report["gcode_error"], nullptr);
  ASSERT_EQ(report["moves"].size(), 2u);
  const nlohmann::json& second = report["moves"][1];
  EXPECT_EQ(second["index"], 2);
  EXPECT_EQ(second["line"], 4);
  EXPECT_EQ(second["kind"], "feed");
  EXPECT_EQ(second["start_steps"], nlohmann::json::array({-40, 0, 800}));  // the first move stands still
  EXPECT_EQ(second["end_steps"], nlohmann::json::array({0, 80, 796}));     // 40 steps of X less the origin's 40
  EXPECT_EQ(second["end_mm"], nlohmann::json::array({1.0, 2.0, -0.1}));
  EXPECT_EQ(second["feed_mm_s"], 5.0);

  const CliRun text = Cli("trace " + path + " --origin 1,0,0");
  ASSERT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("\nz: 2 moves\n"), std::string::npos) << text.out;  // after the moves
  EXPECT_NE(text.out.find("line 4"), std::string::npos) << text.out;

  // A post-processor's output piped in is traced alike.
  const CliRun piped = Cli("trace - --csv --origin 1,0,0 < " + path);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("\n2,4,feed,0,0,0,0,1,2,-0.1,-40,0,800,0,80,796,5\n"), std::string::npos) << piped.out;
}

TEST_F(TraceCli, RefusesWhatItCannotTrace) {
  const std::string noSet = Write("plain.prn", ";;^IN;\r\n");
  const CliRun empty = Cli("trace " + noSet + " --csv");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out.find("index,line,kind,tool,"), 0u) << empty.out;
  EXPECT_EQ(Cli("trace " + noSet + " --csv --json").status, 2);
  EXPECT_EQ(Cli("trace").status, 2);
  const CliRun missing = Cli("trace " + Path("none.ngc"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.ngc"), std::string::npos) << missing.err;
  const std::string table = Write("bad.json", "{\"1\": {\"kind\": \"drill\"}}");
  const CliRun badTable = Cli("trace " + noSet + " --tool-table " + table);
  EXPECT_EQ(badTable.status, 1);
  EXPECT_EQ(badTable.err.rfind("kelvora-cli trace: ", 0), 0u) << badTable.err;
}

}  // namespace
}  // namespace kelvora::cli_test
