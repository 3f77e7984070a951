#include "sim/material_removal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kelvora {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

Workpiece Block(int32_t matX, int32_t matY, int32_t matZ, int32_t scale) {
  Workpiece workpiece;
  workpiece.scale = scale;
  workpiece.matX = matX;
  workpiece.matY = matY;
  workpiece.matZ = matZ;
  workpiece.heights.assign(static_cast<size_t>(matX) * matY, workpiece.TopHeight());
  return workpiece;
}

class FakeGraph : public GraphSink {
 public:
  explicit FakeGraph(bool visible) : visible_(visible) {}
  bool IsVisible() const override { return visible_; }
  void SetSamplingInterval(float seconds) override { interval = seconds; }
  void SetScale(float value) override { scale = value; }
  void AddSample(int32_t index, float value) override { samples.push_back({index, value}); }
  void AddEmptySamples(int32_t firstIndex, int64_t count) override {
    emptyRuns.push_back({firstIndex, count});
    empty = count > std::numeric_limits<int64_t>::max() - empty ? std::numeric_limits<int64_t>::max() : empty + count;
  }

  float interval = 0.0f;
  float scale = 0.0f;
  std::vector<std::pair<int32_t, float>> samples;
  std::vector<std::pair<int32_t, int64_t>> emptyRuns;
  int64_t empty = 0;

 private:
  bool visible_;
};

// The default block: 40 x 30 x 20 mm at 1016 steps per inch and scale 4 (a dot is 0.1 mm,
// the top at 200 dots), cut with a 3 mm tool.
class MaterialRemovalTest : public ::testing::Test {
 protected:
  explicit MaterialRemovalTest(int32_t kind = kSquareEndMill) : workpiece_(Block(402, 302, 800, 4)) {
    CuttingProfile profile;
    profile.toolKind = kind;
    footprint_.Build(profile, 40, 4, 1);
    removal_.BeginRun(false, false);
  }

  float Height(int32_t x, int32_t y) const { return workpiece_.At(x, y); }
  int32_t CellsBelowTop() const {
    int32_t count = 0;
    for (float h : workpiece_.heights) count += h < 200.0f;
    return count;
  }
  bool Cuts(const StraightMove& move) {
    removal_.ClearCellsChanged();
    removal_.Move(move);
    return removal_.CellsChanged();
  }

  Workpiece workpiece_;
  Footprint footprint_;
  MaterialRemoval removal_{workpiece_, footprint_};
};

TEST_F(MaterialRemovalTest, StampCacheSkipsRepeatsButNotDeeperCuts) {
  removal_.Stamp(800, 600, 700.0f);
  EXPECT_TRUE(removal_.CellsChanged());
  EXPECT_EQ(Height(200, 150), 175.0f);
  EXPECT_EQ(Height(200 + 16, 150), 200.0f);  // beyond the 15-dot radius

  removal_.ClearCellsChanged();
  removal_.Stamp(800, 600, 700.0f);
  removal_.Stamp(801, 601, 700.0f);  // the same cell
  EXPECT_FALSE(removal_.CellsChanged());

  removal_.Stamp(800, 600, 690.0f);
  EXPECT_TRUE(removal_.CellsChanged());
  EXPECT_EQ(Height(200, 150), 172.5f);
}

TEST_F(MaterialRemovalTest, StampWithAccountingMeasuresVolumeAndLength) {
  std::vector<float> before = workpiece_.heights;
  StampAccount account = removal_.StampWithAccounting(800, 600, 700.0f);
  double removed = 0.0;
  for (size_t k = 0; k < before.size(); ++k) removed += before[k] - workpiece_.heights[k];
  EXPECT_NEAR(account.volume, removed, 1e-3 * removed);
  EXPECT_EQ(account.usedLength, 25.0f);
  StampAccount again = removal_.StampWithAccounting(800, 600, 700.0f);
  EXPECT_EQ(again.volume, 0.0f);
  EXPECT_EQ(again.usedLength, 0.0f);
}

TEST_F(MaterialRemovalTest, FootprintPartlyOrWhollyOutsideCutsOnlyInside) {
  removal_.Stamp(0, 0, 700.0f);
  EXPECT_EQ(Height(0, 0), 175.0f);
  int32_t inside = 0;  // raster cells of the quarter over the grid
  for (int32_t r = 15; r < 30; ++r) {
    for (int32_t c = 15; c < 30; ++c) inside += footprint_.At(r, c) != kNoCut;
  }
  EXPECT_EQ(CellsBelowTop(), inside);

  std::vector<float> before = workpiece_.heights;
  for (auto [x, y] : {std::pair{-64, 600}, {1700, 600}, {800, -64}, {800, 1300}, {kMin, kMin}, {kMax, kMax}}) {
    removal_.ClearCellsChanged();
    removal_.Stamp(x, y, 0.0f);
    EXPECT_FALSE(removal_.CellsChanged());
  }
  EXPECT_EQ(workpiece_.heights, before);
}

TEST_F(MaterialRemovalTest, LevelMoveTwiceRemovesNothingTheSecondTime) {
  removal_.Stamp(400, 600, 700.0f);
  for (StraightMove move : {StraightMove{400, 600, 700, 1200, 600, 700}, {400, 600, 700, 400, 1000, 700}}) {
    EXPECT_TRUE(Cuts(move));
    EXPECT_FALSE(Cuts(move));
  }
  // The slot is cut to depth along its whole length.
  for (int32_t x = 100; x <= 300; x += 20) EXPECT_EQ(Height(x, 150), 175.0f) << x;
}

TEST_F(MaterialRemovalTest, MoveAboveTheSurfaceRemovesNothing) {
  for (StraightMove move :
       {StraightMove{400, 600, 800, 1200, 600, 800}, {400, 600, 900, 1200, 900, 850}, {400, 600, 800, 400, 600, 800}}) {
    EXPECT_FALSE(Cuts(move));
  }
  EXPECT_EQ(CellsBelowTop(), 0);
}

TEST_F(MaterialRemovalTest, VerticalMovesStampOnlyGoingDown) {
  EXPECT_FALSE(Cuts({800, 600, 700, 800, 600, 790}));
  EXPECT_TRUE(Cuts({800, 600, 790, 800, 600, 700}));
  Workpiece expected = Block(402, 302, 800, 4);
  MaterialRemoval reference(expected, footprint_);
  reference.BeginRun(false, false);
  reference.Stamp(800, 600, 700.0f);
  EXPECT_EQ(workpiece_.heights, expected.heights);
}

TEST_F(MaterialRemovalTest, ZeroLengthMoveCutsOnlyInTheAccountingForm) {
  EXPECT_FALSE(Cuts({800, 600, 700, 800, 600, 700}));
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({800, 600, 700, 800, 600, 700}, 100.0f);
  EXPECT_TRUE(removal_.CellsChanged());
  EXPECT_EQ(Height(200, 150), 175.0f);
}

TEST_F(MaterialRemovalTest, GraphSamplesFollowTheClock) {
  FakeGraph volume(true), length(true), hidden(false);
  removal_.AttachGraphs(&volume, &length, 1.0f);
  removal_.BeginRun(true, false);
  removal_.SetGraphScales();
  EXPECT_EQ(volume.interval, 1.0f);
  EXPECT_EQ(volume.scale, 27.0f);
  EXPECT_EQ(length.scale, 3.0f);

  // 250 steps at 100 steps per second: 0.01 s for every stamp after the first.
  removal_.MoveWithAccounting({400, 600, 700, 650, 600, 700}, 100.0f);
  ASSERT_EQ(volume.samples.size(), 2u);
  ASSERT_EQ(length.samples.size(), 2u);
  EXPECT_EQ(volume.samples[0].first, 1);
  EXPECT_EQ(volume.samples[1].first, 2);
  EXPECT_NEAR(removal_.timeAccumulator(), 0.5f, 1e-3f);
  EXPECT_GT(volume.samples[0].second, volume.samples[1].second);  // the first holds the plunge
  EXPECT_GT(volume.samples[1].second, 0.0f);
  EXPECT_FLOAT_EQ(length.samples[0].second, 2.5f);  // 25 dots of 0.1 mm
  EXPECT_FLOAT_EQ(length.samples[1].second, 2.5f);

  // A hidden graph gets nothing; a new run restarts the index.
  removal_.AttachGraphs(&hidden, nullptr, 1.0f);
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({650, 600, 700, 900, 600, 700}, 100.0f);
  EXPECT_EQ(removal_.sampleIndex(), 2);
  EXPECT_TRUE(hidden.samples.empty());
  EXPECT_EQ(hidden.interval, 0.0f);
}

TEST_F(MaterialRemovalTest, AccountingWithoutUsableSpeedOrIntervalStillCuts) {
  FakeGraph volume(true);
  removal_.AttachGraphs(&volume, nullptr, 0.0f);
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({400, 600, 700, 650, 600, 700}, 100.0f);
  removal_.AttachGraphs(&volume, nullptr, 1.0f);
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({650, 600, 700, 650, 900, 700}, 0.0f);
  removal_.MoveWithAccounting({650, 900, 700, 900, 900, 700}, std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(volume.samples.empty());
  EXPECT_EQ(Height(200, 225), 175.0f);
}

// A feed of a thousandth of a step per second makes every step of this move 1000 s long:
// each step gives the sample of its first interval and counts the other 999 as one run of
// empty samples, so the move ends at once with every index accounted for.
TEST_F(MaterialRemovalTest, EmptyIntervalsAreCountedNotGiven) {
  FakeGraph volume(true);
  removal_.AttachGraphs(&volume, nullptr, 1.0f);
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({-10000, 600, 700, -12000, 600, 700}, 0.001f);
  // 1 / 0.001f is a little under 1000 s: 2,000,000 s less a fraction in all.
  ASSERT_EQ(volume.samples.size(), 2000u);
  ASSERT_EQ(volume.emptyRuns.size(), 2000u);
  EXPECT_EQ(removal_.sampleIndex(), 1999999);
  EXPECT_EQ(static_cast<int64_t>(volume.samples.size()) + volume.empty, 1999999);
  int32_t next = 1;
  for (size_t i = 0; i < volume.samples.size(); ++i) {
    ASSERT_EQ(volume.samples[i].first, next);
    ASSERT_EQ(volume.emptyRuns[i].first, next + 1);
    ASSERT_GE(volume.emptyRuns[i].second, 998);
    next += 1 + static_cast<int32_t>(volume.emptyRuns[i].second);
  }
  EXPECT_LT(removal_.timeAccumulator(), 1.0f);
  // A move at a usable speed goes on with the next index.
  removal_.MoveWithAccounting({-12000, 600, 700, -12100, 600, 700}, 100.0f);
  ASSERT_EQ(volume.samples.size(), 2001u);
  EXPECT_EQ(volume.samples.back().first, next);
  // Steps of 10^30 s each: the count saturates, the index wraps, the clock stays finite.
  removal_.MoveWithAccounting({-12100, 600, 700, -12110, 600, 700}, 1e-30f);
  EXPECT_GE(volume.emptyRuns.back().second, int64_t{1} << 62);
  EXPECT_TRUE(std::isfinite(removal_.timeAccumulator()));
}

// Moves spanning the whole int32 range cut exactly what their part over the grid cuts, and
// do not walk billions of steps to do it.
TEST_F(MaterialRemovalTest, HugeCoordinatesCutLikeTheirVisiblePart) {
  struct Case {
    StraightMove huge, visible;
  } cases[] = {
      {{kMin, 600, 700, kMax, 600, 700}, {-400, 600, 700, 2000, 600, 700}},
      {{800, kMax, 700, 800, kMin, 700}, {800, 1600, 700, 800, -400, 700}},
      {{kMin, 600, 800, kMax, 600, 0}, {kMin, 600, 800, kMax, 600, 0}},
      {{kMin, kMin, 700, kMax, kMax, 700}, {kMin, kMin, 700, kMax, kMax, 700}},
      {{kMin, 200, 700, kMax, 1000, 700}, {kMin, 200, 700, kMax, 1000, 700}},
  };
  for (bool accounting : {false, true}) {
    for (const Case& test : cases) {
      Workpiece expected = Block(402, 302, 800, 4);
      MaterialRemoval reference(expected, footprint_);
      reference.BeginRun(false, false);
      removal_.BeginRun(accounting, false);
      workpiece_.heights = expected.heights;
      if (accounting) {
        removal_.MoveWithAccounting(test.huge, 1000.0f);
      } else {
        removal_.Move(test.huge);
      }
      if (test.visible == test.huge) {
        EXPECT_LT(CellsBelowTop(), 402 * 302);
        continue;  // no shorter twin: it only has to finish, inside the grid
      }
      reference.Move(test.visible);
      EXPECT_EQ(workpiece_.heights, expected.heights) << accounting;
    }
  }
  // Going down from far above, the steps above the surface are not stamped.
  removal_.BeginRun(true, false);
  removal_.MoveWithAccounting({800, 600, kMax, 800, 600, 700}, 1000.0f);
  EXPECT_EQ(Height(200, 150), 175.0f);
}

// Steps of depth with Z smoothing off (whole steps, halves away from zero) and on (exact
// fractions), on a grid where one dot is one step and a 2-dot tool touches two columns.
TEST(MaterialRemovalDepthTest, SmoothingSelectsWholeOrFractionalSteps) {
  CuttingProfile tiny;
  tiny.toolDiameter = 0.01f;
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(tiny, 40, 1, 1));
  ASSERT_EQ(footprint.w(), 2);
  const float q = footprint.At(0, 0);
  struct Case {
    bool smoothing;
    float depths[5];  // columns 9..13 after a move from x 10 to 13, z 100 to 99
  } cases[] = {{false, {100, 100, 99, 99, 99}}, {true, {100, 100 - 1.0f / 3, 100 - 2.0f / 3, 99, 99}}};
  for (const Case& test : cases) {
    for (bool accounting : {false, true}) {
      SCOPED_TRACE(testing::Message() << test.smoothing << accounting);
      Workpiece workpiece = Block(40, 40, 200, 1);
      MaterialRemoval removal(workpiece, footprint);
      removal.BeginRun(accounting, test.smoothing);
      const StraightMove move{10, 20, 100, 13, 20, 99};
      if (accounting) {
        removal.MoveWithAccounting(move, 100.0f);
      } else {
        removal.Move(move);
      }
      for (int32_t k = 0; k < 5; ++k) EXPECT_NEAR(workpiece.At(9 + k, 20), test.depths[k] + q, 1e-4f) << k;
    }
  }
}

// With zoom above scale one step spans several dots: the sweeps and the fill of a level
// move still reach every dot between its ends.
TEST(MaterialRemovalZoomTest, LevelMoveCoversEveryDotOfEachStep) {
  CuttingProfile small;
  small.toolDiameter = 0.05f;  // 8 dots at 40 steps per mm, scale 1, zoom 4
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(small, 40, 1, 4));
  ASSERT_EQ(footprint.R(), 4);
  for (bool alongY : {false, true}) {
    SCOPED_TRACE(alongY);
    Workpiece workpiece = Block(80, 80, 100, 1);
    workpiece.zoom = 4;
    workpiece.heights.assign(workpiece.heights.size(), workpiece.TopHeight());
    MaterialRemoval removal(workpiece, footprint);
    removal.BeginRun(false, false);
    removal.Move(alongY ? StraightMove{5, 2, 90, 5, 10, 90} : StraightMove{2, 5, 90, 10, 5, 90});
    auto at = [&](int32_t along) { return alongY ? workpiece.At(20, along) : workpiece.At(along, 20); };
    for (int32_t cell = 8; cell < 40; ++cell) EXPECT_EQ(at(cell), 360.0f) << cell;
    // The sweep at the end covers the dots of the step it stands on: cells 40..43, and the
    // upper half of the tool beyond them.
    EXPECT_EQ(at(3), 400.0f);
    EXPECT_LT(at(46), 400.0f);
    EXPECT_EQ(at(47), 400.0f);
  }
}

// On connected tool paths the normal form and the accounting form lower the same cells to
// the same heights, bit for bit, while a step spans at most one dot.
struct FormsCase {
  int32_t toolKind;
  int32_t zoom;
};

class FormsAgreeTest : public ::testing::TestWithParam<FormsCase> {};

TEST_P(FormsAgreeTest, NormalAndAccountingFormsGiveTheSameHeights) {
  const std::vector<std::vector<StraightMove>> paths = {
      {{400, 400, 800, 400, 400, 700},
       {400, 400, 700, 1200, 400, 700},
       {1200, 400, 700, 1200, 900, 700},
       {1200, 900, 700, 500, 900, 700},
       {500, 900, 700, 500, 450, 700}},
      {{300, 300, 800, 300, 300, 720},
       {300, 300, 720, 900, 700, 720},
       {900, 700, 720, 1300, 500, 720},
       {1300, 500, 720, 301, 311, 720}},
      {{0, 0, 800, 0, 0, 740}, {0, 0, 740, 1607, 0, 740}, {1607, 0, 740, 1607, 1207, 740}},
      {{800, 600, 900, 800, 600, 600}, {800, 600, 600, 800, 600, 780}, {800, 600, 780, 800, 600, 500}},
      {{400, 400, 800, 400, 400, 760},
       {400, 400, 760, 1200, 400, 700},
       {1200, 400, 700, 1200, 900, 760},
       {1200, 900, 760, 400, 900, 700},
       {400, 900, 700, 400, 500, 790}},
  };
  const FormsCase param = GetParam();
  CuttingProfile profile;
  profile.toolKind = param.toolKind;
  Footprint footprint;
  ASSERT_TRUE(footprint.Build(profile, 40, 4, param.zoom));
  const int32_t shrink = param.zoom;  // keep the paths over the zoomed grid
  for (size_t p = 0; p < paths.size() * 2; ++p) {
    SCOPED_TRACE(p);
    const bool smoothing = p >= paths.size();
    Workpiece normal = Block(402, 302, 800, 4);
    normal.zoom = param.zoom;
    normal.heights.assign(normal.heights.size(), normal.TopHeight());
    Workpiece accounting = normal;
    MaterialRemoval a(normal, footprint), b(accounting, footprint);
    a.BeginRun(false, smoothing);
    b.BeginRun(true, smoothing);
    for (StraightMove move : paths[p % paths.size()]) {
      move.x0 /= shrink, move.y0 /= shrink, move.x1 /= shrink, move.y1 /= shrink;
      a.Move(move);
      b.MoveWithAccounting(move, 400.0f);
    }
    if (param.zoom <= 4) {
      EXPECT_EQ(normal.heights, accounting.heights);
      continue;
    }
    // A step spans two dots here: the sweeps of the normal form cover every dot, the full
    // stamps of the accounting form only those the steps land on, so the normal form may
    // cut deeper along axis moves, never shallower.
    for (size_t k = 0; k < normal.heights.size(); ++k) ASSERT_LE(normal.heights[k], accounting.heights[k]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, FormsAgreeTest,
                         ::testing::Values(FormsCase{kSquareEndMill, 1}, FormsCase{kBallEndMill, 1},
                                           FormsCase{kEngravingTool, 1}, FormsCase{kSquareEndMill, 8},
                                           FormsCase{kBallEndMill, 8}));

}  // namespace
}  // namespace kelvora
