#include "doc/scan_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "doc/tool_path_loader.h"
#include "document_test_support.h"

namespace kelvora {
namespace {

class ScanDataTest : public ::testing::Test {
 protected:
  MemorySettingsStore store;
  CKelvoraDoc doc{store};
  DocumentData& d = doc.EditData();

  Result Import(const std::string& text) {
    return ImportScanData(text.data(), text.size(), kDefaultWindowRect, false, d);
  }
  float Cell(int32_t x, int32_t y) const { return d.workpiece.At(x, y); }
  bool AllFinite() const {
    for (float h : d.workpiece.heights) {
      if (!std::isfinite(h)) return false;
    }
    return true;
  }
};

// Three lines across the 400-step window at rows 0, 100 and 200; the third rises along X.
constexpr const char* kThreeLines =
    "VERSION 1\nW 0,0,400,300\n"
    "S 0,0,40 400,0,40\n"
    "S 0,100,80 400,100,80\n"
    "S 0,200,120 400,200,200\n"
    "E\n";

TEST_F(ScanDataTest, WindowSetsTheMaterialSizeAndRefitsTheGrid) {
  ASSERT_TRUE(Import("VERSION 1 W 0,0,400,300 E").ok);
  EXPECT_FLOAT_EQ(d.profile.materialSizeX, 10.0f);
  EXPECT_FLOAT_EQ(d.profile.materialSizeY, 7.5f);
  // g = 40 * 7.5 / 568 is below 1.
  EXPECT_EQ(d.workpiece.scale, 1);
  EXPECT_EQ(d.workpiece.matX, 402);
  EXPECT_EQ(d.workpiece.matY, 302);
  EXPECT_EQ(d.workpiece.heights, std::vector<float>(402 * 302, 0.0f));
  EXPECT_EQ(d.workpiece.matZ, 0);
}

TEST_F(ScanDataTest, LinesAreInterpolatedFromTheSecondLineOn) {
  ASSERT_TRUE(Import(kThreeLines).ok);
  ASSERT_EQ(d.workpiece.scale, 1);
  // The band between the first and the second line keeps height 0.
  EXPECT_EQ(Cell(0, 0), 0.0f);
  EXPECT_EQ(Cell(200, 50), 0.0f);
  EXPECT_EQ(Cell(200, 99), 0.0f);
  EXPECT_FLOAT_EQ(Cell(0, 100), 80.0f);
  EXPECT_FLOAT_EQ(Cell(0, 150), 100.0f);
  EXPECT_FLOAT_EQ(Cell(0, 200), 120.0f);
  // Along the third line z rises from 120 to 200: 160 half way.
  EXPECT_FLOAT_EQ(Cell(200, 200), 160.0f);
  EXPECT_FLOAT_EQ(Cell(200, 150), 120.0f);
  EXPECT_FLOAT_EQ(Cell(399, 200), 199.8f);
  // Beyond the last line and the window nothing is written.
  EXPECT_EQ(Cell(200, 201), 0.0f);
  EXPECT_EQ(Cell(400, 150), 0.0f);
  EXPECT_EQ(d.workpiece.matZ, 200);
  EXPECT_FLOAT_EQ(d.profile.materialSizeZ, 5.0f);
}

TEST_F(ScanDataTest, ReducedScaleSamplesEveryScaleStep) {
  // 40 x 30 mm: the grid of the default block, so its scale 4 stays.
  ASSERT_TRUE(Import("VERSION W 0,0,1600,1200 S 0,0,40 1600,0,40 S 0,400,80 1600,400,80 "
                     "S 0,800,160 1600,800,480 E")
                  .ok);
  ASSERT_EQ(d.workpiece.scale, 4);
  ASSERT_EQ(d.workpiece.matX, 402);
  EXPECT_EQ(Cell(10, 99), 0.0f);
  EXPECT_FLOAT_EQ(Cell(0, 100), 20.0f);    // 80 steps / 4
  EXPECT_FLOAT_EQ(Cell(0, 150), 30.0f);    // half way to 160 / 4
  EXPECT_FLOAT_EQ(Cell(200, 200), 80.0f);  // 320 steps at x 800
  EXPECT_EQ(Cell(400, 200), 0.0f);         // column 400 is at step 1600, outside the window
  EXPECT_EQ(d.workpiece.matZ, 480);
}

TEST_F(ScanDataTest, LinesWithEqualOffsetsLetTheLaterLineWin) {
  ASSERT_TRUE(Import("VERSION W 0,0,400,300 S 0,0,40 400,0,40 S 0,100,80 400,100,80 "
                     "S 0,100,120 400,100,120 S 0,200,160 400,200,160 E")
                  .ok);
  EXPECT_TRUE(AllFinite());
  EXPECT_FLOAT_EQ(Cell(10, 100), 120.0f);
  EXPECT_FLOAT_EQ(Cell(10, 150), 140.0f);
  EXPECT_FLOAT_EQ(Cell(10, 200), 160.0f);
}

TEST_F(ScanDataTest, DecreasingOffsetsFillNothing) {
  ASSERT_TRUE(Import("VERSION W 0,0,400,300 S 0,0,40 400,0,40 S 0,200,80 400,200,80 S 0,100,120 400,100,120 E").ok);
  EXPECT_EQ(d.workpiece.heights, std::vector<float>(402 * 302, 0.0f));
  EXPECT_EQ(d.workpiece.matZ, 120);
}

TEST_F(ScanDataTest, EndOfDataClosesAnOpenLine) {
  std::string text = kThreeLines;
  text.resize(text.rfind('E'));
  ASSERT_TRUE(Import(text).ok);
  EXPECT_FLOAT_EQ(Cell(0, 150), 100.0f);
}

TEST_F(ScanDataTest, TokensInsideALine) {
  // A point without three numbers is passed over, "A" makes the next token a point whatever
  // it starts with, and a line without points neither fills nor counts.
  ASSERT_TRUE(Import("VERSION W 0,0,400,300 S 0,0,40 400,0,40 S S 0,100,80 200,100 A E,1,2 400,100,80 "
                     "S 0,200,120 L 400,200,120 E")
                  .ok);
  EXPECT_FLOAT_EQ(Cell(300, 100), 80.0f);
  EXPECT_FLOAT_EQ(Cell(300, 150), 100.0f);
  EXPECT_FLOAT_EQ(Cell(300, 200), 120.0f);
}

TEST_F(ScanDataTest, RecordsOutsideLinesAreSkipped) {
  ASSERT_TRUE(Import("VERSION 22 X 5 Y 6 Z 7 L 8 Q WINDOW 1,2 W 0,0,400,300 E").ok);
  EXPECT_EQ(d.workpiece.matX, 402);
}

TEST_F(ScanDataTest, HostileFilesAreRefusedOrContained) {
  std::string separators = "VERSION";
  for (int c = 0; c <= 32; ++c) separators += static_cast<char>(c);
  for (int c = 128; c <= 255; ++c) separators += static_cast<char>(c);
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"only separators", separators, false},
      {"no window", "VERSION 1 E", false},
      {"huge window", "VERSION W 0,0,2147483647,2147483647 E", false},
      {"window below the limit of 32 bits", "VERSION W -2147483648,0,2147483647,300 E", false},
      {"empty window", "VERSION W 400,0,400,300 E", false},
      {"inverted window", "VERSION W 400,300,0,0 E", false},
      {"three numbers", "VERSION W 0,0,400 E", false},
      {"line before the window", "VERSION S 0,0,10 E W 0,0,400,300", false},
      {"points far outside",
       "VERSION W 0,0,400,300 S -2147483648,0,10 2147483647,0,10 S -2147483648,-2147483648,5 2147483647,-2147483648,5 "
       "S -2147483648,2147483647,7 2147483647,2147483647,7 S 0,0,1 400,0,1 S 0,300,2 400,300,2 E",
       true},
      {"huge numbers", "VERSION W 0,0,400,300 S 99999999999999999999,5,5 -99999999999999999999,5,99999999999 E", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySettingsStore fresh;
    CKelvoraDoc other(fresh);
    Result result = ImportScanData(c.text.data(), c.text.size(), kDefaultWindowRect, false, other.EditData());
    EXPECT_EQ(result.ok, c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(result.message, "Unexpected file format.");
    }
    for (float h : other.data().workpiece.heights) ASSERT_TRUE(std::isfinite(h));
  }
}

TEST_F(ScanDataTest, LoadedScanReplacesWorkpieceAndToolPath) {
  testing::TempFolder folder;
  LoadContext context;
  // Lower case on disk: the load step upper-cases before reading the tokens.
  std::string text = "version 1\nw 0,0,400,300\ns 0,0,40 400,0,40\ns 0,100,80 400,100,80\ns 0,200,120 400,200,120\ne\n";
  text += std::string(120, '\n');
  ASSERT_TRUE(LoadFile(folder.Write("first.prn", ";;^IN;" + std::string(80, ';')), context, d).result.ok);
  d.profile.docName = "old";
  d.profile.machineName = "KM-A";
  LoadOutcome outcome = LoadFile(folder.Write("scan.txt", text), context, d);
  ASSERT_TRUE(outcome.result.ok);
  EXPECT_TRUE(outcome.addToRecentList);
  EXPECT_EQ(d.configLoaded, 1);
  EXPECT_TRUE(d.toolPathBuffer.empty());
  EXPECT_EQ(d.toolPathLength, 0);
  EXPECT_EQ(d.toolPathSize, 0);
  EXPECT_EQ(d.toolPathStart, 0);
  EXPECT_EQ(d.workpieceUncut, 0);
  EXPECT_EQ(d.workpieceResized, 0);
  EXPECT_TRUE(d.profile.docName.empty());
  EXPECT_TRUE(d.profile.machineName.empty());
  EXPECT_FLOAT_EQ(d.workpiece.At(0, 150), 100.0f);
  EXPECT_EQ(d.title, "scan.txt");

  // A refused scan leaves the workpiece as it was.
  const std::vector<float> before = d.workpiece.heights;
  EXPECT_FALSE(LoadFile(folder.Write("bad.txt", "version w 0,0,0,0 e" + std::string(120, ' ')), context, d).result.ok);
  EXPECT_EQ(d.workpiece.heights, before);
  EXPECT_EQ(d.configLoaded, 1);
}

}  // namespace
}  // namespace kelvora
