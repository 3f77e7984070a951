// kelvora-cli's JSON reports: the keys each command promises, the one report of the workpiece
// and profile that cut and info share, and valid UTF-8 whatever bytes a header holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

// The keys of the workpiece and profile, the same in every report of a document.
const std::vector<const char*> kWorkpieceAndProfileKeys = {"matX",
                                                           "matY",
                                                           "matZ",
                                                           "scale",
                                                           "zoom",
                                                           "zoom_offset_x",
                                                           "zoom_offset_y",
                                                           "resolution",
                                                           "material_size_mm",
                                                           "origin_mm",
                                                           "tool",
                                                           "tool_kind",
                                                           "tool_diameter_mm",
                                                           "tip_diameter_mm",
                                                           "tip_angle_deg",
                                                           "tool_profile",
                                                           "machine",
                                                           "accel_distance",
                                                           "app_name",
                                                           "doc_name",
                                                           "material"};

// A header whose strings hold bytes above 127 (é is 0xE9, ÿ is 0xFF in Latin-1), then a short
// Z-command path.
const std::string kHeaderToolPath =
    "ZERANT INTEGRATED TOOL PATH DATA\r\n"
    "APP_NAME Caf\xE9\r\n"
    "DOC_NAME \xFFtude\r\n"
    "MATERIAL Bois \xE9\xFF\r\n"
    "MACHINE M\xE9ka\r\n"
    "TOOL 1\r\n"
    "TOOL_DIA 2.5\r\n"
    "ORIGIN 1, 2, 0.5\r\n"
    "END OF HEADER\r\n"
    ";;^IN;V 15;Z400,360,80;Z400,360,-40;Z800,360,-40;Z0,0,80;\n";

TEST_F(CliTest, ReportsCarryTheirKeys) {
  Write("header.prn", kHeaderToolPath);
  ASSERT_EQ(Cli("cut header.prn --quiet --save saved.kvd").status, 0);
  struct Case {
    const char* arguments;
    std::vector<const char*> keys;  // besides the workpiece and profile when `document`
    bool document;
  };
  const Case cases[] = {
      {"cut header.prn --json",
       {"command_set", "simulated", "moves", "seconds", "stopped", "threads", "gcode_error", "removed_mm3",
        "volume_mm3", "min_height_mm", "cut_through_cells", "resume_remaining", "resume_x", "resume_y", "resume_z",
        "resume_seconds", "zsmooth", "accounting"},
       true},
      {"info saved.kvd --json", {"version", "snapshot", "tool_path_bytes"}, true},
      {"estimate header.prn --json", {"command_set", "gcode_error", "seconds", "distance_mm", "x", "y", "z"}, false},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.arguments);
    ASSERT_EQ(r.status, 0) << c.arguments << "\n" << r.err;
    // One object on one line: a batch of runs gives one report per line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.arguments;
    const nlohmann::json report = Report(r);
    std::vector<const char*> keys = c.keys;
    if (c.document) keys.insert(keys.end(), kWorkpieceAndProfileKeys.begin(), kWorkpieceAndProfileKeys.end());
    for (const char* key : keys) EXPECT_TRUE(report.contains(key)) << c.arguments << " lacks " << key;
    EXPECT_EQ(report.size(), keys.size()) << c.arguments << ": " << r.out;
  }
}

TEST_F(CliTest, CutAndInfoReportTheSameWorkpieceAndProfile) {
  Write("header.prn", kHeaderToolPath);
  const CliRun cut = Cli("cut header.prn --json --workpiece 30,20,10 --tool engraving --tip-angle 30 --save saved.kvd");
  ASSERT_EQ(cut.status, 0) << cut.err;
  const CliRun reopened = Cli("cut --config saved.kvd --json");
  const CliRun info = Cli("info saved.kvd --json");
  ASSERT_EQ(info.status, 0) << info.err;
  const nlohmann::json a = Report(cut), b = Report(reopened), c = Report(info);
  for (const char* key : kWorkpieceAndProfileKeys) {
    EXPECT_EQ(a[key], c[key]) << key;
    EXPECT_EQ(b[key], c[key]) << key;
  }
  // The options and the header arrived in the profile.
  EXPECT_EQ(c["tool"], "engraving");
  EXPECT_EQ(c["tool_kind"], 2);
  EXPECT_EQ(c["tool_diameter_mm"], 2.5);
  EXPECT_EQ(c["tip_angle_deg"], 30.0);
  EXPECT_EQ(c["material_size_mm"], nlohmann::json({30.0, 20.0, 10.0}));
  EXPECT_EQ(c["origin_mm"], nlohmann::json({1.0, 2.0, 0.5}));
}

TEST_F(CliTest, HeaderBytesAboveAsciiAreReportedAsLatin1InUtf8) {
  Write("header.prn", kHeaderToolPath);
  ASSERT_EQ(Cli("cut header.prn --quiet --save saved.kvd").status, 0);
  for (const char* arguments : {"cut header.prn --json", "cut --config saved.kvd --json", "info saved.kvd --json"}) {
    const CliRun r = Cli(arguments);
    ASSERT_EQ(r.status, 0) << arguments << "\n" << r.err;
    const nlohmann::json report = Report(r);  // the parser refuses invalid UTF-8
    EXPECT_EQ(report["app_name"], "Caf\u00e9") << arguments;
    EXPECT_EQ(report["doc_name"], "\u00fftude") << arguments;
    EXPECT_EQ(report["material"], "Bois \u00e9\u00ff") << arguments;
    EXPECT_EQ(report["machine"], "M\u00e9ka") << arguments;
  }
  // The text reports too.
  for (const char* arguments : {"cut header.prn", "info saved.kvd"}) {
    const CliRun r = Cli(arguments);
    ASSERT_EQ(r.status, 0) << arguments;
    EXPECT_NO_THROW(nlohmann::json(r.out).dump()) << arguments << " is not UTF-8";
    EXPECT_NE(r.out.find("M\u00e9ka"), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, HeaderTextThatIsUtf8AlreadyIsNotEncodedTwice) {
  std::string toolPath = kHeaderToolPath;
  toolPath.replace(toolPath.find("Caf\xE9"), 4, "Caf\xC3\xA9");  // written on a UTF-8 desktop
  Write("header.prn", toolPath);
  const CliRun r = Cli("cut header.prn --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["app_name"], "Caf\u00e9");
  EXPECT_EQ(Report(r)["machine"], "M\u00e9ka");  // a lone 0xE9 is still Latin-1
}

TEST_F(CliTest, NumericOptionsTakeExpressionsLikeTheDialogFields) {
  Write("path.prn", ";;^IN;V 15;Z400,360,80;Z400,360,-40;Z800,360,-40;Z800,0,-40;Z0,0,80;\n");
  struct Case {
    const char* arguments;
    int status;
    double toolDiameter;
  } cases[] = {
      {"--tool-dia '1/8*25.4'", 0, 3.175}, {"--tool-dia 2.5", 0, 2.5},
      {"--tool-dia '(1+2)*0.5'", 0, 1.5},  {"--tool-dia '1/8*'", 2, 0.0},  // an expression that does not end
      {"--tool-dia 3mm", 0, 3.0},  // text after the expression is left out, as a field leaves it out
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(std::string("cut path.prn --json ") + c.arguments);
    ASSERT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    if (c.status != 0) continue;
    EXPECT_NEAR(Report(r)["tool_diameter_mm"].get<double>(), c.toolDiameter, 1e-6) << c.arguments;
  }
}

}  // namespace
}  // namespace kelvora::cli_test
