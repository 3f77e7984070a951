// kelvora-cli's command line: what a usage error and a file problem look like to a script
// (exit status and message), and that each command's help lists its options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

TEST_F(CliTest, UsageErrorsExitTwoBeforeAnythingRuns) {
  struct Case {
    const char* arguments;
    const char* message;  // part of standard error
  };
  const Case cases[] = {
      {"", "expected a command"},
      {"bogus {prn}", "unknown command 'bogus'"},
      {"cut", "expected one tool-path file (or --config IN.kvd)"},
      {"cut {prn} {prn}", "not expected"},
      {"cut {prn} --frobnicate", "--frobnicate"},
      {"cut {prn} --scale", "--scale"},
      {"cut {prn} --scale 0", "--scale"},
      {"cut {prn} --scale 2.5", "--scale"},
      {"cut {prn} --resolution 1000", "--resolution: must be 1016 or 2540"},
      {"cut {prn} --tool drill", "--tool: must be square, ball, engraving or custom"},
      {"cut {prn} --workpiece 40,30", "--workpiece"},
      {"cut {prn} --workpiece 40,-30,20", "--workpiece: must be a positive number"},
      {"cut {prn} --tool-dia nan", "--tool-dia: must be a number"},
      // The largest diameter is the profile's (100 mm by default), known once the file is loaded.
      {"cut {prn} --tool-dia 100.5", "--tool-dia: must be a number from 0.001 to 100"},
      {"cut {prn} --tip-angle 90", "--tip-angle"},
      {"cut {prn} --origin 1,2", "--origin"},
      {"cut {prn} --origin 1,inf,2", "--origin: must be a number"},
      {"cut {prn} --stop-after 0", "--stop-after"},
      {"cut {prn} --view side",
       "--view: must be plan, relief0, relief1, relief2, relief3, wire, quick, detail or realistic"},
      // The camera is the 3D view's, and each value has its range.
      {"cut {prn} --elevation 30", "--elevation, --azimuth, --view-zoom, --size and --fit need --view wire"},
      {"cut {prn} --view quick --view plan --fit", "need --view wire, quick, detail or realistic"},
      {"render {prn} --picture p.bmp --size 64,48", "need --view wire, quick, detail or realistic"},
      {"cut {prn} --picture p.bmp --view quick --depth-colors", "--depth-colors draws the plan, relief and realistic"},
      {"cut {prn} --view wire --elevation 91", "--elevation"},
      {"cut {prn} --view wire --elevation 2.5", "--elevation"},
      {"cut {prn} --view quick --azimuth -181", "--azimuth"},
      {"cut {prn} --view quick --view-zoom 0", "--view-zoom"},
      {"cut {prn} --view quick --view-zoom 2000", "--view-zoom"},
      {"cut {prn} --view quick --view-zoom nan", "--view-zoom: must be a number"},
      {"cut {prn} --view detail --size 640", "--size: must be two positive whole numbers W,H"},
      {"cut {prn} --view detail --size 640,480,3", "--size: must be two positive whole numbers W,H"},
      {"cut {prn} --view detail --size 0,480", "--size: must be two positive whole numbers W,H"},
      {"cut {prn} --view detail --size 64.5,48", "--size: must be two positive whole numbers W,H"},
      {"cut {prn} --view detail --size 4294967296,48", "--size: must be two positive whole numbers W,H"},
      {"cut {prn} --texture-flags 256", "--texture-flags"},
      {"cut {prn} --threads 0", "--threads"},
      {"cut {prn} --stop-at-line 0", "--stop-at-line"},
      {"cut {prn} --overlay-path", "give --picture too"},
      {"batch", "FILE"},
      {"batch {prn} --picture p.png", "--picture"},
      {"batch {prn} --jobs 0", "--jobs"},
      {"cut {prn} --json=maybe", "--json"},
      {"estimate", "FILE"},
      {"estimate {prn} --tool ball", "--tool"},
      {"info", "IN.kvd"},
      {"info {prn} --lenient", "--lenient"},
      {"render {prn}", "--picture is required"},
      {"render {prn} --picture p.bmp --json", "--json"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(Expand(c.arguments));
    EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.arguments;
  }
}

TEST_F(CliTest, RepeatedOptionsTakeTheLastValueAndNegativeNumbersAreValues) {
  const CliRun r = Cli(Expand("cut {prn} --json --scale 2 --scale 10 --origin=-10,0,0 --origin -1.5,-2,0"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Number(r, "scale"), 10);
  EXPECT_EQ(Report(r)["origin_mm"], nlohmann::json({-1.5, -2.0, 0.0}));
}

// Every number on the command line is read as a numeric field reads what is typed: the
// expression evaluator, with the text after a complete expression left out.
TEST_F(CliTest, NumbersAreReadAsTheNumericFieldsReadThem) {
  const struct {
    const char* options;
    const char* key;
    nlohmann::json expected;
  } cases[] = {
      {"--tool-dia 2abc", "tool_diameter_mm", 2.0},
      {"--tool-dia 0,32", "tool_diameter_mm", 0.3199999928474426},
      {"--tool-dia '1/8*25.4'", "tool_diameter_mm", 3.1749999523162842},
      // Ten digits of the mantissa count; the rest no longer lifts this over the midpoint to
      // the next float, as it would for a C library reader.
      {"--tool-dia 1.5000000596046448", "tool_diameter_mm", 1.5},
      {"--origin '0x10,1e1,-(2+3)'", "origin_mm", {0.0, 10.0, -5.0}},
      {"--workpiece 20+20,30,5", "material_size_mm", {40.0, 30.0, 5.0}},
      {"--scale '2*4'", "scale", 8},
      {"--resolution 2540abc", "resolution", 2540},
      {"--stop-after 1e1", "moves", 10},
      {"--stop-after 5 --resume --threads 3-1", "moves", 41},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(Expand("cut {prn} --json ") + c.options);
    ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
    EXPECT_EQ(Report(r)[c.key], c.expected) << c.options;
  }
  const struct {
    const char* options;
    const char* message;
  } refused[] = {
      {"--scale 0x10", "--scale: Value 0 not in range"},
      {"--scale 2.5", "--scale: must be a whole number"},
      {"--threads 1/2", "--threads: must be a whole number"},
      {"--scale 2,5", "--scale: must be a whole number"},
      {"--tool-dia x", "--tool-dia: must be a number"},
      {"--tool-dia 1e400", "--tool-dia: must be a number"},
      {"--graph-csv g.csv --interval 1/3", "--interval: must be one of"},
  };
  for (const auto& c : refused) {
    const CliRun r = Cli(Expand("cut {prn} --json ") + c.options);
    EXPECT_EQ(r.status, 2) << c.options;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << "\n" << r.err;
  }
  // 1/10 is the interval 0.1.
  const CliRun graphs = Cli(Expand("cut {prn} --quiet --graph-csv g.csv --interval 1/10"));
  ASSERT_EQ(graphs.status, 0) << graphs.err;
  EXPECT_NE(ReadFile(Path("g.csv")).find("\n1,0.1,"), std::string::npos);
}

TEST_F(CliTest, FileProblemsExitOneAndNameTheFullPath) {
  fs::create_directories(dir_ / "sub");
  Write("junk.bmp", "this is no picture");
  fs::copy_file(Example("pocket.prn"), Path("tool.prn"));
  struct Case {
    const char* arguments;
    const char* message;  // part of standard error, {dir} the scratch folder
  };
  const Case cases[] = {
      {"cut sub/../missing.prn", "kelvora-cli cut: {dir}/missing.prn was not found."},
      {"cut ./sub/./missing.prn", "kelvora-cli cut: {dir}/sub/missing.prn was not found."},
      {"estimate sub//../missing.prn", "{dir}/missing.prn was not found."},
      {"info missing.kvd", "{dir}/missing.kvd was not found."},
      {"info ./tool.prn", "{dir}/tool.prn is not a cutting configuration"},
      {"render sub/../missing.kvd --picture p.bmp", "{dir}/missing.kvd was not found."},
      // A settings file that cannot be read is not taken for an empty one.
      {"cut {prn} --settings sub/../missing.ini", "{dir}/missing.ini was not found."},
      {"cut {prn} --settings sub", "kelvora-cli cut: {dir}/sub is a folder, not a file."},
      {"estimate {prn} --settings missing.ini", "{dir}/missing.ini was not found."},
      {"info missing.kvd --settings missing.ini", "{dir}/missing.ini was not found."},
      // A texture that cannot be read is a file problem, whatever the reason.
      {"cut {prn} --texture sub/../missing.bmp", "{dir}/missing.bmp was not found."},
      {"cut {prn} --texture sub", "kelvora-cli cut: {dir}/sub is a folder, not a file."},
      {"cut {prn} --texture ./junk.bmp", "cannot read {dir}/junk.bmp as a picture"},
      // Files to be written whose folder is missing: refused before the run.
      {"cut {prn} --quiet --picture sub/../none/p.bmp", "{dir}/none/p.bmp"},
      {"cut {prn} --quiet --picture p.gif", "must end in .bmp or .png"},
      {"cut {prn} --quiet --save sub/../none/p.kvd", "{dir}/none/p.kvd"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(Expand(c.arguments));
    EXPECT_EQ(r.status, 1) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(Expand(c.message)), std::string::npos) << c.arguments << "\n" << r.err;
  }
}

TEST_F(CliTest, SettingsFileTakesEffect) {
  // A plotter file without the accepted opening is refused unless the settings say LENIENT.
  Write("bare.prn", "IN;PU0,0;PD400,0;PU0,0;" + std::string(60, ' '));
  Write("lenient.ini", "[OPTION]\nLENIENT=1\n");
  EXPECT_EQ(Cli("cut bare.prn --quiet").status, 1);
  const CliRun r = Cli("cut bare.prn --json --settings lenient.ini");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Report(r)["command_set"], "plotter");
}

TEST_F(CliTest, HelpListsEveryOptionOfACommand) {
  struct Case {
    const char* command;
    std::vector<const char*> options;
  };
  const Case cases[] = {
      {"cut",
       {"FILE",        "--workpiece",     "--resolution", "--scale",    "--tool ",      "--tool-dia", "--tip-dia",
        "--tip-angle", "--tool-profile",  "--origin",     "--zsmooth",  "--accounting", "--animate",  "--stop-after",
        "--resume",    "--config",        "--redo",       "--save",     "--picture",    "--view",     "--color-surface",
        "--texture ",  "--texture-flags", "--threads",    "--settings", "--lenient",    "--json",     "--quiet",
        "--elevation", "--azimuth",       "--view-zoom",  "--size",     "--fit"}},
      {"cut", {"--stop-at-line", "--stl", "--overlay-path", "--overlay-rapid-cuts"}},
      {"batch",
       {"FILE", "--out", "--bmp", "--stl", "--jobs", "--workpiece", "--tool ", "--view", "--overlay-path", "--settings",
        "--lenient"}},
      {"estimate", {"FILE", "--json", "--inch", "--lenient", "--settings"}},
      {"info", {"IN.kvd", "--json", "--settings"}},
      {"render",
       {"IN.kvd", "--picture", "--view", "--color-surface", "--texture ", "--texture-flags", "--threads", "--settings",
        "--elevation", "--azimuth", "--view-zoom", "--size", "--fit"}},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(std::string(c.command) + " --help");
    EXPECT_EQ(r.status, 0) << c.command;
    for (const char* option : c.options) {
      EXPECT_NE(r.out.find(option), std::string::npos) << c.command << " --help lacks " << option << "\n" << r.out;
    }
  }
  for (const char* help : {"--help", "-h", "help"}) {
    const CliRun r = Cli(help);
    EXPECT_EQ(r.status, 0) << help;
    for (const char* command : {"cut", "batch", "estimate", "info", "render"}) {
      EXPECT_NE(r.out.find(command), std::string::npos) << help << " lacks " << command;
    }
  }
}

}  // namespace
}  // namespace kelvora::cli_test
