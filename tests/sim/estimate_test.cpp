#include "sim/estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace kelvora {
namespace {

constexpr int32_t kMatZ = 800;

// Scans a heap copy of exactly the text's bytes, so that a read past the end shows up under
// the address sanitizer.
EstimateResult Estimate(CommandSet set, const std::string& text, EstimateSetup setup = {}) {
  if (setup.matZ == 0) setup.matZ = kMatZ;
  auto bytes = std::make_unique<char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), bytes.get());
  return EstimateToolPath(set, bytes.get(), static_cast<int32_t>(text.size()), setup);
}

EstimateSetup WithAccel(float accelDistance) {
  EstimateSetup setup;
  setup.matZ = kMatZ;
  setup.accelDistance = accelDistance;
  return setup;
}

TEST(Estimate, AccelerationDistanceTiming) {
  // "V 2.5" at 40 steps per mm is 100 steps per second; Z0 is the top surface.
  const struct {
    float accel;
    const char* path;
    float seconds;
  } cases[] = {
      {0, "V 2.5;Z400,0,0;", 4.0f},  {100, "V 2.5;Z400,0,0;", 5.0f},
      {100, "V 2.5;Z60,0,0;", 1.2f}, {100, "V 2.5;Z100,0,0;", 2.0f},
      {0, "Z400,0,0;", 5.0f},        {0, "^VS 5;Z400,0,0;", 2.0f},
      {0, "!VZ 5;Z400,0,0;", 2.0f},  {0, "V 2.5;Z300,0,0,300,400,0;", 7.0f},
  };
  for (const auto& c : cases) {
    EstimateResult r = Estimate(kZCommandSet, c.path, WithAccel(c.accel));
    EXPECT_FLOAT_EQ(r.seconds, c.seconds) << c.path << " e=" << c.accel;
  }
}

// A float total would stay at 2^24 steps here: each further step is below half its spacing.
TEST(Estimate, TotalsAreSummedInDouble) {
  EstimateResult r = Estimate(kZCommandSet, "Z16777216,0,0;Z16777217,0,0;Z16777218,0,0;");
  EXPECT_EQ(r.distance, 16777218.0);
  EXPECT_NEAR(r.seconds, 16777216.0f / 80.0f + 2.0 * static_cast<double>(1.0f / 80.0f), 1e-9);
  EXPECT_EQ(FormatEstimate(r, kMatZ, 40, false).distance, " 419430.45 mm");
}

TEST(Estimate, ZCommandFirstPointIsARealMove) {
  EstimateResult r = Estimate(kZCommandSet, ";;^IN;V 2.5;Z1000,0,0;");
  EXPECT_FLOAT_EQ(r.distance, 1000.0f);
  EXPECT_FLOAT_EQ(r.seconds, 10.0f);
  EXPECT_EQ(r.minX, 0);
  EXPECT_EQ(r.maxX, 1000);
  EXPECT_EQ(r.minZ, kMatZ);
  EXPECT_EQ(r.maxZ, kMatZ);
}

TEST(Estimate, ZCommandGrammar) {
  EstimateSetup shifted;
  shifted.matZ = kMatZ;
  shifted.originStepsX = 100;
  shifted.originStepsY = -50;
  shifted.originStepsZ = 40;
  const struct {
    const char* path;
    EstimateSetup setup;
    float distance;
    int32_t minX, maxX, minY, maxY, minZ, maxZ;
  } cases[] = {
      // The origin moves absolute points; Z equal to the origin is the top surface.
      {"Z100,-50,40;", shifted, 0.0f, 0, 0, 0, 0, kMatZ, kMatZ},
      {"Z400,0,-40;", {}, 401.995f, 0, 400, 0, 0, kMatZ - 40, kMatZ},
      // ',' continues the list; after ';' it is ignored.
      {"Z300,0,0,300,400,0;,0,0,0;", {}, 700.0f, 0, 300, 0, 400, kMatZ, kMatZ},
      {"^PR;Z100,0,0;Z0,-300,50;^PA;Z0,0,0;", {}, 100.0f + 304.138f + 320.156f, 0, 100, -300, 0, kMatZ, kMatZ + 50},
      {"!ZZ100,0,0;", {}, 100.0f, 0, 100, 0, 0, kMatZ, kMatZ},
      {"Z100.9,-0.9,0;", {}, 100.0f, 0, 100, 0, 0, kMatZ, kMatZ},
      {"Z100,200;", {}, 223.607f, 0, 100, 0, 200, kMatZ, kMatZ},
  };
  for (const auto& c : cases) {
    EstimateSetup setup = c.setup;
    if (setup.matZ == 0) setup.matZ = kMatZ;
    EstimateResult r = Estimate(kZCommandSet, c.path, setup);
    EXPECT_NEAR(r.distance, c.distance, 0.01f) << c.path;
    EXPECT_EQ(r.minX, c.minX) << c.path;
    EXPECT_EQ(r.maxX, c.maxX) << c.path;
    EXPECT_EQ(r.minY, c.minY) << c.path;
    EXPECT_EQ(r.maxY, c.maxY) << c.path;
    EXPECT_EQ(r.minZ, c.minZ) << c.path;
    EXPECT_EQ(r.maxZ, c.maxZ) << c.path;
  }
}

TEST(Estimate, PlotterPlungesCountOnceAndLiftsNot) {
  // Plunge and cutting speed 80 steps per second, travel 2400.
  EstimateResult r = Estimate(kPlotterSet, "IN;!PZ-100,50;PD400,0;PU0,0;PD400,0;");
  EXPECT_FLOAT_EQ(r.distance, 100 + 400 + 400 + 150 + 400);
  EXPECT_FLOAT_EQ(r.seconds, 100 / 80.0f + 5.0f + 400 / 2400.0f + 150 / 80.0f + 5.0f);
  EXPECT_EQ(r.minZ, kMatZ - 100);
  EXPECT_EQ(r.maxZ, kMatZ + 50);
  EXPECT_EQ(r.maxX, 400);
}

TEST(Estimate, PlotterGrammar) {
  EstimateSetup shifted;
  shifted.matZ = kMatZ;
  shifted.originStepsX = 1000;
  shifted.originStepsY = 1000;
  const struct {
    const char* path;
    EstimateSetup setup;
    float distance;
    float seconds;
    int32_t minX, maxX, maxY;
  } cases[] = {
      // The origin is not applied to X and Y in this set.
      {"IN;PU400,300;", shifted, 500.0f, 500 / 2400.0f, 0, 400, 300},
      // ';' keeps the pen state: the ',' continues the PD, at cutting speed.
      {"IN;VS4;PD100,0;,300,0;", {}, 300.0f, 300 / 160.0f, 0, 300, 0},
      // Pen-up moves ignore VS; a pair with only X keeps Y.
      {"IN;VS4;PU0,400;PU800;", {}, 1200.0f, 1200 / 2400.0f, 0, 800, 400},
      // Before any !PZ both depths are the top surface: no plunge.
      {"IN;PD400,0;", {}, 400.0f, 5.0f, 0, 400, 0},
      // Relative pairs add to the unrounded position: 100.4 - 300.6 = -200.2 is step -200.
      {"IN;PR;PD100.4,0;PD-300.6,0;", {}, 100 + 300, 400 / 80.0f, -200, 100, 0},
      // Negative positions round halves away from zero, like positive ones.
      {"IN;PU-1000,-2000;", {}, std::sqrt(5000000.0f), std::sqrt(5000000.0f) / 2400.0f, -1000, 0, 0},
      {"IN;PU-10.5,0;", {}, 11.0f, 11 / 2400.0f, -11, 0, 0},
      // !VZ sets the plunge speed; a repeated PD at the same place and depth costs nothing.
      {"IN;!VZ1;!PZ-40,0;PD0,0;PD0,0;", {}, 40.0f, 1.0f, 0, 0, 0},
      {"IN;PX;PA;", {}, 0.0f, 0.0f, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EstimateSetup setup = c.setup;
    if (setup.matZ == 0) setup.matZ = kMatZ;
    EstimateResult r = Estimate(kPlotterSet, c.path, setup);
    EXPECT_FLOAT_EQ(r.distance, c.distance) << c.path;
    EXPECT_FLOAT_EQ(r.seconds, c.seconds) << c.path;
    EXPECT_EQ(r.minX, c.minX) << c.path;
    EXPECT_EQ(r.maxX, c.maxX) << c.path;
    EXPECT_EQ(r.maxY, c.maxY) << c.path;
  }
}

TEST(Estimate, NcCode) {
  const struct {
    const char* path;
    float distance;
    float seconds;
    int32_t minX, maxX, minZ;
  } cases[] = {
      // The first group is a real move from (0, 0, top); feed 2 mm/s.
      {"%\nG90 X10. Y0. Z-1.\nX20.\n", 401.995f + 400.0f, (401.995f + 400.0f) / 80.0f, 0, 800, kMatZ - 40},
      {"%\nF300.\nX10.\n", 400.0f, 2.0f, 0, 400, kMatZ},
      {"%\nX10000\n", 400.0f, 5.0f, 0, 400, kMatZ},
      {"%\nG91 X5. X5.\n", 400.0f, 5.0f, 0, 400, kMatZ},
      {"%\n(X10.)X5.\n", 200.0f, 2.5f, 0, 200, kMatZ},
      {"%\nN100 G91 X5.\nX5.\n", 400.0f, 5.0f, 0, 400, kMatZ},
      {"%\nX10.\n(unclosed X20.", 400.0f, 5.0f, 0, 400, kMatZ},
      {"%\nX+5.\n", 0.0f, 0.0f, 0, 0, kMatZ},
      // is -40 steps, not -39; a Z of -0.5 steps rounds down to -1.
      {"%\nX-1.Z-.0125\n", std::sqrt(1601.0f), std::sqrt(1601.0f) / 80.0f, -40, 0, kMatZ - 1},
  };
  for (const auto& c : cases) {
    EstimateResult r = Estimate(kNcCodeSet, c.path);
    EXPECT_NEAR(r.distance, c.distance, 0.01f) << c.path;
    EXPECT_NEAR(r.seconds, c.seconds, 1e-4f) << c.path;
    EXPECT_EQ(r.minX, c.minX) << c.path;
    EXPECT_EQ(r.maxX, c.maxX) << c.path;
    EXPECT_EQ(r.minZ, c.minZ) << c.path;
  }
}

TEST(Estimate, ZeroSpeedsStillFinish) {
  const struct {
    CommandSet set;
    const char* path;
    float distance;
  } cases[] = {
      {kZCommandSet, "V0;Z400,0,0;", 400.0f},
      {kPlotterSet, "IN;VS0;!VZ0;!PZ-100,0;PD400,0;", 500.0f},
      {kNcCodeSet, "%\nF0\nX10.\n", 400.0f},
  };
  for (const auto& c : cases) {
    EstimateResult r = Estimate(c.set, c.path);
    EXPECT_EQ(r.seconds, 0.0f) << c.path;
    EXPECT_FLOAT_EQ(r.distance, c.distance) << c.path;
  }
}

TEST(Estimate, HugeNumbersSaturate) {
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  EstimateResult r = Estimate(kZCommandSet, "Z99999999999999999999999999999999999999999999,-9999999999999,0;");
  EXPECT_EQ(r.maxX, max);
  EXPECT_EQ(r.minY, min);
  r = Estimate(kZCommandSet, "^PR;Z2000000000,0,-2000000000,2000000000,0,-2000000000;");
  EXPECT_EQ(r.maxX, max);
  EXPECT_EQ(r.minZ, min);
  EXPECT_TRUE(std::isfinite(r.distance));
  // Depths saturate when read; the top surface is added to them afterwards.
  r = Estimate(kPlotterSet, "IN;!PZ-9999999999,9999999999;PD1e;PR;PU3000000000,0;PU3000000000,0;");
  EXPECT_EQ(r.maxX, max);
  EXPECT_EQ(r.minZ, min + kMatZ);
  EXPECT_EQ(r.maxZ, max);
  r = Estimate(kNcCodeSet, "%\nX99999999999999999999999999.\nG91 Z-99999999999999.\n");
  EXPECT_EQ(r.maxX, max);
  EXPECT_EQ(r.minZ, min + kMatZ);
}

TEST(Estimate, AnyBytesEndTheScan) {
  std::mt19937 random(7);
  const std::string alphabet = "ZVPUDARIN!^,;.-0123456789 %\nXYFG()S";
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 64, ' ');
    for (char& c : text) c = random() % 4 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    for (CommandSet set : {kZCommandSet, kPlotterSet, kNcCodeSet}) {
      EstimateResult r = Estimate(set, text);
      EXPECT_LE(r.minX, 0);
      EXPECT_GE(r.maxX, 0);
      EXPECT_LE(r.minZ, kMatZ);
      EXPECT_GE(r.maxZ, kMatZ);
    }
  }
}

TEST(Estimate, DetectsTheSetOrGivesNothing) {
  EstimateSetup setup;
  setup.matZ = kMatZ;
  std::string none = "V 15;Z0,0,100;";
  EXPECT_FALSE(EstimateCuttingTime(none.data(), static_cast<int32_t>(none.size()), setup));
  std::string z = ";;^IN;V 2.5;Z400,0,0;";
  auto r = EstimateCuttingTime(z.data(), static_cast<int32_t>(z.size()), setup);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->seconds, 4.0f);
}

TEST(Estimate, SetupFromProfile) {
  CuttingProfile profile;
  profile.originX = 2.5f;
  profile.originY = -1.0f;
  profile.originZ = 0.01f;
  profile.accelDistance = 45.918365f;
  EstimateSetup setup = MakeEstimateSetup(profile, 800, 10, 20);
  EXPECT_EQ(setup.stepsPerMm, 40);
  EXPECT_EQ(setup.originStepsX, 110);
  EXPECT_EQ(setup.originStepsY, -20);  // -40 to the nearest step, plus 20
  EXPECT_EQ(setup.originStepsZ, 0);
  EXPECT_EQ(setup.accelDistance, 45.918365f);
  profile.resolution = 2540;
  profile.originX = 1e30f;
  setup = MakeEstimateSetup(profile, 800, 0, 0);
  EXPECT_EQ(setup.stepsPerMm, 100);
  EXPECT_EQ(setup.originStepsX, std::numeric_limits<int32_t>::max());
}

TEST(EstimateTexts, ElapsedTime) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, " 0:00"},    {1, " 0:01"},    {59, " 0:01"},   {60, " 0:01"},     {61, " 0:02"},
      {3599, " 1:00"}, {3600, " 1:00"}, {3660, " 1:01"}, {36061, " 10:02"}, {-5, " 0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatElapsedTime(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(NearestSecond(60.49f), 60);
  EXPECT_EQ(NearestSecond(60.5f), 61);
  EXPECT_EQ(NearestSecond(1e20f), std::numeric_limits<int32_t>::max());
}

TEST(EstimateTexts, LengthsInMillimetresOrInches) {
  const struct {
    double steps;
    int32_t stepsPerMm;
    bool inch;
    const char* text;
  } cases[] = {
      {400, 40, false, " 10.00 mm"},   {-40, 40, false, " -1.00 mm"},    {1, 100, false, " 0.01 mm"},
      {1016, 40, true, " 1.000 inch"}, {2540, 100, true, " 1.000 inch"}, {-127, 40, true, " -0.125 inch"},
      {0, 40, true, " 0.000 inch"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLength(c.steps, c.stepsPerMm, c.inch), c.text) << c.steps;
}

TEST(EstimateTexts, DialogValues) {
  EstimateResult r = Estimate(kNcCodeSet, "%\nF600.\nX20. Y-10. Z-2.5\nX0 Y0 Z0\n");
  EstimateTexts texts = FormatEstimate(r, kMatZ, 40, false);
  EXPECT_EQ(texts.cuttingTime, " 0:01");
  EXPECT_EQ(texts.minX, " 0.00 mm");
  EXPECT_EQ(texts.maxX, " 20.00 mm");
  EXPECT_EQ(texts.minY, " -10.00 mm");  // -400 steps, not one step short
  EXPECT_EQ(texts.maxY, " 0.00 mm");
  EXPECT_EQ(texts.minZ, " -2.50 mm");
  EXPECT_EQ(texts.maxZ, " 0.00 mm");
  EXPECT_EQ(texts.distance, FormatLength(r.distance, 40, false));
}

}  // namespace
}  // namespace kelvora
