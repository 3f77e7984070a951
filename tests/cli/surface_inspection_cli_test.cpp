// kelvora-cli's look at the cut part: --measure, --section with its table and picture, and
// compare against a design model (Kelvora's own STL file of the cut, moved by known amounts).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace kelvora::cli_test {
namespace {

class InspectionCliTest : public CliTest {
 protected:
  CliRun Run(const std::string& arguments) const { return Cli(Expand(arguments)); }
};

// pocket.prn cuts a pocket 2 mm deep into a 40 x 30 x 20 mm block of 0.1 mm cells; the point
// 20,15 lies in it, 2,2 on the uncut top.

TEST_F(InspectionCliTest, MeasureReportsDistancesAndDepths) {
  CliRun r = Run("cut {prn} --json --measure 2,2,20,15");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json m = Report(r)["measure"];
  EXPECT_DOUBLE_EQ(m["dx_mm"].get<double>(), 18.0);
  EXPECT_DOUBLE_EQ(m["dy_mm"].get<double>(), 13.0);
  EXPECT_NEAR(m["distance_mm"].get<double>(), std::hypot(18.0, 13.0), 1e-9);
  EXPECT_NEAR(m["depth0_mm"].get<double>(), 0.0, 1e-9);
  EXPECT_NEAR(m["depth1_mm"].get<double>(), 2.0, 1e-6);
  EXPECT_NEAR(m["depth_difference_mm"].get<double>(), 2.0, 1e-6);
  r = Run("cut {prn} --measure 20,15,2,2");
  EXPECT_NE(r.out.find("Measured:         22.2036 mm (dx -18.0000, dy -13.0000), depths 2.0000 and 0.0000 mm, "
                       "difference -2.0000 mm"),
            std::string::npos)
      << r.out;
  // The points are the tool path's: with the origin moved the pocket is still at 20,15, but
  // the block has left 2,2.
  r = Run("cut {prn} --json --measure 20,15,20,15 --origin -10,0,0");
  EXPECT_NEAR(Report(r)["measure"]["depth1_mm"].get<double>(), 2.0, 1e-6) << r.out;
  r = Run("cut {prn} --json --measure 2,2,20,15 --origin 5,0,0");
  EXPECT_NE(r.err.find("--measure: the point 2.000,2.000 mm lies off the workpiece"), std::string::npos) << r.err;

  // A point off the block: said, the report keeps the rest of the run.
  r = Run("cut {prn} --json --measure 2,2,50,15");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--measure: the point 50.000,15.000 mm lies off the workpiece"), std::string::npos) << r.err;
  EXPECT_TRUE(Report(r)["measure"].is_null());
  EXPECT_EQ(Run("cut {prn} --measure 1,2,3").status, 2);
  EXPECT_EQ(Run("cut {prn} --measure 1,2,3,x").status, 2);
}

TEST_F(InspectionCliTest, SectionWritesOneRowPerCellAndAPicture) {
  CliRun r = Run("cut {prn} --quiet --section -5,15,60,15 --section-csv s.csv --section-picture s.png");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream csv(ReadFile(Path("s.csv")));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "distance_mm,x_mm,y_mm,height_mm,depth_mm");
  std::vector<std::vector<double>> rows;
  while (std::getline(csv, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stod(field));
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 402u);              // the block is 402 cells across
  EXPECT_NEAR(rows.front()[0], 5.05, 1e-9);  // from the line's first point, off the block
  EXPECT_NEAR(rows.front()[1], 0.05, 1e-9);
  EXPECT_NEAR(rows[200][3], 18.0, 1e-4);  // the pocket
  EXPECT_NEAR(rows[200][4], 2.0, 1e-4);
  EXPECT_NEAR(rows.front()[3], 20.0, 1e-4);
  EXPECT_EQ(ReadFile(Path("s.png")).substr(1, 3), "PNG");

  r = Run("cut {prn} --section 50,0,60,10 --section-csv s.csv");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--section: the line from 50.000,0.000 to 60.000,10.000 mm misses the workpiece"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Run("cut {prn} --section 0,0,1,1").status, 2);
  EXPECT_EQ(Run("cut {prn} --section-csv s.csv").status, 2);
  EXPECT_EQ(Run("cut {prn} --section 0,0,1,1 --section-csv s.txt").status, 1);
}

TEST_F(InspectionCliTest, CompareAgainstTheCutsOwnModelMovedByKnownAmounts) {
  ASSERT_EQ(Run("cut {prn} --quiet --stl part.stl --save cut.kvd").status, 0);
  const struct {
    const char* input;
    const char* options;
    int status;
    double gouge, left;
  } cases[] = {
      {"{prn}", "", 0, 0.0, 0.0},
      {"cut.kvd", "", 0, 0.0, 0.0},
      {"cut.kvd", "--offset 0,0,0.5", 3, 0.5, 0.0},
      {"cut.kvd", "--offset 0,0,-0.5", 0, 0.0, 0.5},
      {"cut.kvd", "--offset 0,0,0.5 --tolerance 0.6", 0, 0.5, 0.0},
  };
  for (const auto& c : cases) {
    const CliRun r = Run(("compare " + std::string(c.input) + " --model part.stl --json " + c.options));
    ASSERT_EQ(r.status, c.status) << c.input << " " << c.options << r.err;
    const nlohmann::json report = Report(r);
    EXPECT_NEAR(report["max_gouge_mm"].get<double>(), c.gouge, 1e-4) << c.options;
    EXPECT_NEAR(report["max_left_mm"].get<double>(), c.left, 1e-4) << c.options;
    EXPECT_NEAR(report["left_mm3"].get<double>(), c.left * 40.2 * 30.2, 1e-2) << c.options;
    if (c.status == 3) {
      EXPECT_NEAR(report["gouge_mm3"].get<double>(), 0.5 * 40.2 * 30.2, 1e-2);
      EXPECT_TRUE(report["worst_gouge"]["x_mm"].is_number()) << r.out;
      EXPECT_TRUE(report["worst_gouge"]["line"].is_null());  // a configuration holds no lines
    } else {
      EXPECT_EQ(report["gouge_mm3"].get<double>(), 0.0);
      EXPECT_TRUE(report["worst_gouge"].is_null()) << r.out;
    }
  }
  // A model moved sideways by 1 mm: the pocket's walls show as a gouge of 2 mm, and the strip
  // the model no longer covers has all its 20 mm left; the colour map is written.
  CliRun r = Run("compare cut.kvd --model part.stl --offset 1,0,0 --picture map.png");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.out.find("Largest gouge:    2.0000 mm at x "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Most left:        20.0000 mm"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(Path("map.png")).substr(1, 3), "PNG");
  // From the tool path the run records the lines as it cuts: the deepest gouge's cell, at y
  // 22.05 mm, was cut last by the pocket's last pass along y 21 mm, on line 21, on one thread
  // as on several, and from standard input, which is read once.
  for (const char* input : {"{prn}", "{prn} --threads 1", "{prn} --threads 3", "- < {prn}"}) {
    r = Run(std::string("compare --model part.stl --offset 1,0,0 --json ") + input);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(Report(r)["worst_gouge"]["line"], 21) << input << r.out;
  }
  r = Run("compare {prn} --model part.stl --offset 1,0,0");
  EXPECT_NE(r.out.find(", cut last by line 21"), std::string::npos) << r.out;
  // Raised, the model is gouged deepest on the uncut top, where no line cut.
  r = Run("compare {prn} --model part.stl --offset 0,0,0.5 --json");
  EXPECT_TRUE(Report(r)["worst_gouge"]["line"].is_null()) << r.out;
  r = Run("compare {prn} --model part.stl --offset 0,0,0.5");
  EXPECT_NE(r.out.find(" mm, not cut by the tool path\n"), std::string::npos) << r.out;

  Write("bad.stl", "this is not a model");
  r = Run("compare cut.kvd --model bad.stl");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.stl: not an STL file"), std::string::npos) << r.err;
  EXPECT_EQ(Run("compare cut.kvd --model missing.stl").status, 1);
  EXPECT_EQ(Run("compare cut.kvd").status, 2);
  EXPECT_EQ(Run("compare cut.kvd --model part.stl --tolerance -1").status, 2);
  // The colour map may not replace the model.
  EXPECT_EQ(Run("compare cut.kvd --model part.stl --picture part.stl").status, 1);
}

TEST_F(InspectionCliTest, CompareDrawsTheMapOnTheRealisticView) {
  ASSERT_EQ(Run("cut {prn} --quiet --stl part.stl --save cut.kvd").status, 0);
  const std::string camera = " --view realistic --elevation 0 --azimuth 0 --fit --size 400,300 --picture ";
  ASSERT_EQ(Run("render cut.kvd" + camera + "plain.bmp").status, 0);
  // Raised by 0.5 mm, the model is gouged all over: the surface seen from above turns red.
  CliRun r = Run("compare cut.kvd --model part.stl --offset 0,0,0.5" + camera + "gouged.bmp");
  ASSERT_EQ(r.status, 3) << r.err;
  const std::string plain = ReadFile(Path("plain.bmp")), gouged = ReadFile(Path("gouged.bmp"));
  ASSERT_EQ(gouged.size(), plain.size());
  EXPECT_NE(gouged, plain);
  // The uncut top at (100, 225) from the top left, clear of the pocket and the legend (24-bit
  // rows of 1200 bytes, bottom-up).
  const auto top = [](const std::string& bmp, int channel) {
    const size_t pixels = static_cast<uint8_t>(bmp[10]) | static_cast<size_t>(static_cast<uint8_t>(bmp[11])) << 8;
    return static_cast<uint8_t>(bmp[pixels + (299 - 225) * 1200 + 100 * 3 + channel]);
  };
  EXPECT_GT(top(gouged, 2), 2 * std::max(top(gouged, 0), top(gouged, 1)));
  EXPECT_GT(top(plain, 0), top(plain, 2));  // the blue workpiece colour without the map
  // Only the realistic view takes the map, and only into a picture.
  EXPECT_EQ(Run("compare cut.kvd --model part.stl --view quick --picture q.bmp").status, 2);
  EXPECT_EQ(Run("compare cut.kvd --model part.stl --fit --picture q.bmp").status, 2);
  r = Run("compare cut.kvd --model part.stl --view realistic");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--view draws the --picture: give --picture too"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kelvora::cli_test
