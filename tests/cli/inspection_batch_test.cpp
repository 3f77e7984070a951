// kelvora-cli's additions for looking into a run: rapid moves through material, stopping at
// a line, overlays on the picture, the STL file, and batches of tool paths.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

// A pen-up move through the block on line 4 (the pen-up depth is below the top there).
const char kRapidPath[] = "IN;!PZ-20,40;\nPU400,400;PD400,600;\n!PZ-20,-10;\nPU700,600;\n";

// Blue, green, red of a pixel of a 24-bit BMP file (rows bottom-up, padded to 4 bytes).
std::array<int, 3> BmpPixel(const std::string& bytes, int x, int y) {
  int32_t width = 0;
  std::memcpy(&width, bytes.data() + 18, 4);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
  return {static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1]),
          static_cast<unsigned char>(bytes[at + 2])};
}

TEST_F(CliTest, RapidMovesThroughMaterialAreReportedWithTheirLine) {
  const std::string rapid = Write("rapid.prn", kRapidPath);
  CliRun r = Cli("cut " + rapid + " --lenient --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(Number(r, "rapid_cut_mm3"), 1.0);
  EXPECT_LT(Number(r, "rapid_cut_mm3"), Number(r, "removed_mm3"));
  EXPECT_EQ(Number(r, "rapid_cut_first_line"), 4);
  r = Cli("cut " + rapid + " --lenient");
  EXPECT_NE(r.out.find("Rapid moves cut material: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", first at line 4"), std::string::npos) << r.out;

  // Rapid moves that stay clear add nothing to a report.
  r = Cli("cut " + Example("relief.prn") + " --json");
  EXPECT_FALSE(Report(r).contains("rapid_cut_mm3")) << r.out;
  EXPECT_EQ(Cli("cut " + Example("relief.prn")).out.find("Rapid"), std::string::npos);
}

TEST_F(CliTest, StopAtLineStopsBeforeThatLineAndResumeFinishesTheRun) {
  // pocket.prn: line 1 has no move, line 2 one, line 3 two, and so on.
  struct {
    int line;
    int moves;
    bool stopped;
  } const cases[] = {{1, 0, true}, {2, 0, true}, {3, 1, true}, {4, 3, true}, {1000, 41, false}};
  for (const auto& c : cases) {
    const CliRun r = Cli("cut " + Example("pocket.prn") + " --json --stop-at-line " + std::to_string(c.line));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Number(r, "moves"), c.moves) << c.line;
    EXPECT_EQ(Report(r)["stopped"], c.stopped) << c.line;
    if (c.stopped && c.moves > 0) {
      EXPECT_EQ(Number(r, "stopped_at_line"), c.line - 1) << c.line;
    } else {
      EXPECT_TRUE(Report(r)["stopped_at_line"].is_null()) << c.line;
    }
  }
  const CliRun text = Cli("cut " + Example("pocket.prn") + " --stop-at-line 3");
  EXPECT_NE(text.out.find("Stopped at:       line 2, byte 23"), std::string::npos) << text.out;

  for (const char* example : {"pocket.prn", "engrave.prn", "relief.prn"}) {
    const CliRun whole = Cli("cut " + Example(example) + " --json");
    for (const char* line : {"1", "5", "9"}) {
      const CliRun resumed = Cli("cut " + Example(example) + " --json --stop-at-line " + line + " --resume");
      ASSERT_EQ(resumed.status, 0) << resumed.err;
      for (const char* key : {"moves", "seconds", "removed_mm3", "min_height_mm", "resume_remaining"}) {
        EXPECT_EQ(Number(resumed, key), Number(whole, key)) << example << " line " << line << " " << key;
      }
    }
  }
  EXPECT_EQ(Cli("cut " + Example("pocket.prn") + " --stop-at-line 0").status, 2);
  const CliRun both = Cli("cut " + Example("pocket.prn") + " --stop-at-line 3 --stop-after 2");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

TEST_F(CliTest, OverlaysDrawThePathAndTheRapidCutsOnThePlanPicture) {
  const std::string rapid = Write("rapid.prn", kRapidPath);
  ASSERT_EQ(Cli("cut " + rapid + " --lenient --quiet --picture plain.bmp").status, 0);
  ASSERT_EQ(Cli("cut " + rapid + " --lenient --quiet --picture path.bmp --overlay-path").status, 0);
  ASSERT_EQ(Cli("cut " + rapid + " --lenient --quiet --picture marks.bmp --overlay-rapid-cuts").status, 0);
  const std::string plain = ReadFile(Path("plain.bmp")), path = ReadFile(Path("path.bmp")),
                    marks = ReadFile(Path("marks.bmp"));
  ASSERT_EQ(plain.size(), path.size());
  // Steps / 4 are cells: the pen-up from (0, 0) to (100, 100), the groove up to (100, 150),
  // the pen-up through the block to (175, 150) where the tool stands.
  EXPECT_EQ(BmpPixel(path, 50, 50), (std::array<int, 3>{0x00, 0x8C, 0xFF}));    // rapid: orange
  EXPECT_EQ(BmpPixel(path, 100, 125), (std::array<int, 3>{0x00, 0xA0, 0x00}));  // feed: green
  EXPECT_EQ(BmpPixel(path, 175, 150), (std::array<int, 3>{0x00, 0xFF, 0xFF}));  // the tool: yellow
  EXPECT_EQ(BmpPixel(path, 300, 50), BmpPixel(plain, 300, 50));
  // Rapid-cut cells: half the plain colour, half magenta; feed-cut cells as they were.
  const std::array<int, 3> before = BmpPixel(plain, 140, 150), after = BmpPixel(marks, 140, 150);
  EXPECT_EQ(after, (std::array<int, 3>{(before[0] + 255) / 2, before[1] / 2, (before[2] + 255) / 2}));
  EXPECT_EQ(BmpPixel(marks, 100, 125), BmpPixel(plain, 100, 125));

  EXPECT_EQ(Cli("cut " + rapid + " --lenient --overlay-path").status, 2);
  EXPECT_EQ(Cli("cut " + rapid + " --lenient --picture r.bmp --view relief0 --overlay-rapid-cuts").status, 2);
}

TEST_F(CliTest, TheStlFileIsClosedAndHoldsTheReportedVolume) {
  const CliRun r = Cli("cut " + Example("pocket.prn") + " --workpiece 30,20,1.5 --json --stl pocket.stl");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string stl = ReadFile(Path("pocket.stl"));
  ASSERT_GE(stl.size(), 84u);
  uint32_t count = 0;
  std::memcpy(&count, stl.data() + 80, 4);
  ASSERT_EQ(stl.size(), 84u + 50u * count);
  double volume = 0.0;
  for (uint32_t t = 0; t < count; ++t) {
    float v[9];
    std::memcpy(v, stl.data() + 84 + 50 * t + 12, sizeof v);
    volume += (v[0] * (static_cast<double>(v[4]) * v[8] - static_cast<double>(v[5]) * v[7]) -
               v[1] * (static_cast<double>(v[3]) * v[8] - static_cast<double>(v[5]) * v[6]) +
               v[2] * (static_cast<double>(v[3]) * v[7] - static_cast<double>(v[4]) * v[6])) /
              6.0;
  }
  // The 2 mm pocket goes through the 1.5 mm block: the file has a hole and still the volume.
  EXPECT_GT(Number(r, "cut_through_cells"), 0);
  EXPECT_NEAR(volume, Number(r, "volume_mm3"), 1e-3 * Number(r, "volume_mm3"));
  EXPECT_LT(stl.size(), 2'000'000u);

  const CliRun bad = Cli("cut " + Example("pocket.prn") + " --stl " + Path("no/such/folder/p.stl"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("no/such/folder/p.stl"), std::string::npos) << bad.err;
}

TEST_F(CliTest, BatchCutsEveryFileAndReportsTheBadOne) {
  const std::string bad = Write("broken.prn", "this is no tool path at all, not even leniently read");
  fs::create_directories(Path("other"));
  const std::string pocketCopy = Path("other/pocket.prn");
  fs::copy_file(Example("pocket.prn"), pocketCopy);
  const CliRun r = Cli("batch " + Example("pocket.prn") + " " + bad + " " + pocketCopy + " --out results --jobs 3");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(bad + ": Unexpected file format."), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("3 files, 1 failed"), std::string::npos) << r.out;

  // Same names get numbers; the bad file leaves no picture behind.
  for (const char* name :
       {"pocket.png", "pocket.json", "pocket-2.png", "pocket-2.json", "summary.csv", "summary.json"}) {
    EXPECT_TRUE(fs::exists(Path(std::string("results/") + name))) << name;
  }
  EXPECT_FALSE(fs::exists(Path("results/broken.png")));
  EXPECT_EQ(ReadFile(Path("results/pocket.png")), ReadFile(Path("results/pocket-2.png")));

  // Each report is the cut command's, with the file named.
  nlohmann::json report = nlohmann::json::parse(ReadFile(Path("results/pocket.json")));
  EXPECT_EQ(report["file"], Example("pocket.prn"));
  report.erase("file");
  // Files side by side cut on one thread each.
  const CliRun single = Cli("cut " + Example("pocket.prn") + " --json --threads 1");
  EXPECT_EQ(report, Report(single));

  const nlohmann::json summary = nlohmann::json::parse(ReadFile(Path("results/summary.json")));
  EXPECT_EQ(summary["files"], 3);
  EXPECT_EQ(summary["failed"], 1);
  ASSERT_EQ(summary["results"].size(), 3u);
  EXPECT_EQ(summary["results"][0]["status"], "ok");
  EXPECT_EQ(summary["results"][1]["status"], "failed");
  EXPECT_EQ(summary["results"][2]["picture"], "pocket-2.png");
  const std::string csv = ReadFile(Path("results/summary.csv"));
  EXPECT_EQ(csv.rfind("file,status,message,command_set,moves,", 0), 0u) << csv;
  EXPECT_NE(csv.find(Example("pocket.prn") + ",ok,,z,41,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(bad + ",failed,\"Unexpected file format."), std::string::npos) << csv;

  // One job at a time gives the same files.
  ASSERT_EQ(Cli("batch " + Example("pocket.prn") + " " + pocketCopy + " --out serial --jobs 1").status, 0);
  EXPECT_EQ(ReadFile(Path("serial/pocket-2.png")), ReadFile(Path("results/pocket-2.png")));
}

}  // namespace
}  // namespace kelvora::cli_test
