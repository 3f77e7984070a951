#include "sim/machine_profiles.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora {
namespace {

TEST(MachineLookup, MatchesModelNamesAsPrefixIgnoringCase) {
  const struct {
    const char* name;
    float distance;
  } cases[] = {
      {"KM-A", 367.34692f}, {"km-a2000 rev.3", 367.34692f},
      {"Km-B", 45.918365f}, {"KM-C plus", 45.918365f},
      {"KM-", 0.0f},        {"", 0.0f},
      {"MISC", 0.0f},       {"KM-D", 0.0f},
      {" KM-A", 0.0f},      {"XKM-A", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineAccelDistance(c.name), c.distance) << '"' << c.name << '"';
}

TEST(MachineLookup, NameIsNotReadBeyondItsLength) {
  // The first bytes spell a model, but the view ends before its name does.
  std::string text = "KM-A";
  EXPECT_EQ(MachineAccelDistance(std::string_view(text.data(), 3)), 0.0f);
}

TEST(AccelDistance, ComputedOnlyWithPositiveAcceleration) {
  CuttingProfile profile;
  profile.accelDistance = 7.0f;
  profile.maxSpeed = 10.0f;
  RecomputeAccelDistance(profile);
  EXPECT_EQ(profile.accelDistance, 7.0f);

  profile.acceleration = 0.5f;
  RecomputeAccelDistance(profile);
  EXPECT_FLOAT_EQ(profile.accelDistance, 1016.0f * 100.0f / (0.5f * 248920.0f));

  profile.resolution = 2540;
  RecomputeAccelDistance(profile);
  EXPECT_FLOAT_EQ(profile.accelDistance, 2540.0f * 100.0f / (0.5f * 248920.0f));
}

TEST(ProfileNumberText, ScanFloatFollowsScanf) {
  const struct {
    const char* text;
    bool read;
    float value;
    size_t consumed;
  } cases[] = {
      {"40.00", true, 40.0f, 5}, {"  -1.5mm", true, -1.5f, 6}, {"+2", true, 2.0f, 2},    {".5", true, 0.5f, 2},
      {"5.", true, 5.0f, 2},     {"1e2,", true, 100.0f, 3},    {"1e", true, 1.0f, 1},    {"\t3", true, 3.0f, 2},
      {"", false, 9.0f, 0},      {"abc", false, 9.0f, 0},      {"-", false, 9.0f, 0},    {"--1", false, 9.0f, 0},
      {"inf", false, 9.0f, 0},   {"nan", false, 9.0f, 0},      {"1e60", false, 9.0f, 0}, {".", false, 9.0f, 0},
  };
  for (const auto& c : cases) {
    float value = 9.0f;
    size_t consumed = 0;
    EXPECT_EQ(ScanFloat(c.text, value, &consumed), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    if (c.read) {
      EXPECT_EQ(consumed, c.consumed) << c.text;
    }
  }
}

TEST(ProfileNumberText, ScanIntSaturates) {
  const struct {
    const char* text;
    bool read;
    int32_t value;
  } cases[] = {
      {"2540", true, 2540},
      {" -3x", true, -3},
      {"+7", true, 7},
      {"99999999999", true, 2147483647},
      {"-99999999999", true, -2147483647 - 1},
      {"1.9", true, 1},
      {"x1", false, 5},
      {"", false, 5},
  };
  for (const auto& c : cases) {
    int32_t value = 5;
    EXPECT_EQ(ScanInt(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ProfileNumberText, TripleStopsAtFirstFailedField) {
  const struct {
    const char* text;
    int count;
    float x, y, z;
  } cases[] = {
      {"1, 2, 3", 3, 1, 2, 3},    {"1,2,3", 3, 1, 2, 3},   {" 1 ,2", 1, 1, -1, -1},
      {"1,\t 2 ,3", 2, 1, 2, -1}, {"5, 5", 2, 5, 5, -1},   {"1, x, 3", 1, 1, -1, -1},
      {"", 0, -1, -1, -1},        {"1 2 3", 1, 1, -1, -1}, {"1.5,2.5,3.5;", 3, 1.5f, 2.5f, 3.5f},
  };
  for (const auto& c : cases) {
    float x = -1, y = -1, z = -1;
    EXPECT_EQ(ScanFloatTriple(c.text, x, y, z), c.count) << c.text;
    EXPECT_EQ(x, c.x) << c.text;
    EXPECT_EQ(y, c.y) << c.text;
    EXPECT_EQ(z, c.z) << c.text;
  }
}

TEST(ProfileNumberText, FormatsSixDecimalsAndReadsBack) {
  EXPECT_EQ(FormatProfileFloat(40.0f), "40.000000");
  EXPECT_EQ(FormatProfileFloat(24.2f), "24.200001");
  EXPECT_EQ(FormatProfileFloat(-0.32f), "-0.320000");
  float value = 0.0f;
  ASSERT_TRUE(ScanFloat(FormatProfileFloat(24.2f), value));
  EXPECT_EQ(value, 24.2f);
}

}  // namespace
}  // namespace kelvora
