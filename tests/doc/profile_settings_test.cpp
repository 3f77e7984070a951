#include "doc/profile_settings.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(ProfileSettings, EmptyStoreGivesTheFirstStartProfile) {
  MemorySettingsStore store;
  CuttingProfile profile = ReadProfileSettings(store);
  EXPECT_EQ(profile.resolution, 1016);
  EXPECT_EQ(profile.materialSizeX, 40.0f);
  EXPECT_EQ(profile.materialSizeY, 30.0f);
  EXPECT_EQ(profile.materialSizeZ, 20.0f);
  EXPECT_EQ(profile.toolKind, kSquareEndMill);
  EXPECT_EQ(profile.toolDiameter, 3.0f);
  EXPECT_EQ(profile.tipDiameter, 0.32f);
  EXPECT_EQ(profile.tipAngle, 24.2f);
  EXPECT_EQ(profile.maxToolDiameter, 100.0f);
  EXPECT_EQ(profile.maxMaterialSize, 1000.0f);
  EXPECT_EQ(profile, CuttingProfile());
}

TEST(ProfileSettings, WrittenProfileReadsBackExceptOriginAndLimits) {
  CuttingProfile written;
  written.resolution = 2540;
  written.materialSizeX = 12.5f;
  written.materialSizeY = 7.25f;
  written.materialSizeZ = 3.0f;
  written.originX = 5.0f;
  written.originY = -2.5f;
  written.originZ = 1.0f;
  written.toolDiameter = 6.0f;
  written.tipDiameter = 0.2f;
  written.tipAngle = 30.0f;
  written.toolKind = kEngravingTool;
  written.maxToolDiameter = 50.0f;
  written.maxMaterialSize = 500.0f;

  MemorySettingsStore store;
  WriteProfileSettings(written, store);
  EXPECT_EQ(store.GetString("MATERIAL", "FORGX", ""), "5.000000");
  EXPECT_EQ(store.GetString("MATERIAL", "FORGY", ""), "-2.500000");
  EXPECT_EQ(store.GetString("TOOL", "TOOLW", ""), "6.000000");
  EXPECT_FALSE(store.Contains("TOOL", "MAXR"));
  EXPECT_FALSE(store.Contains("MATERIAL", "MAX"));

  CuttingProfile read = ReadProfileSettings(store);
  EXPECT_EQ(read.resolution, 2540);
  EXPECT_EQ(read.materialSizeX, 12.5f);
  EXPECT_EQ(read.materialSizeY, 7.25f);
  EXPECT_EQ(read.materialSizeZ, 3.0f);
  EXPECT_EQ(read.toolDiameter, 6.0f);
  EXPECT_EQ(read.tipDiameter, 0.2f);
  EXPECT_EQ(read.tipAngle, 30.0f);
  EXPECT_EQ(read.toolKind, kEngravingTool);
  // The origin starts at 0 on every start; the limits come from their own keys only.
  EXPECT_EQ(read.originX, 0.0f);
  EXPECT_EQ(read.originY, 0.0f);
  EXPECT_EQ(read.originZ, 0.0f);
  EXPECT_EQ(read.maxToolDiameter, 100.0f);
  EXPECT_EQ(read.maxMaterialSize, 1000.0f);
}

TEST(ProfileSettings, StoredTextsReadWithScanfRules) {
  const struct {
    const char* text;
    float diameter;
  } cases[] = {
      {"4.5", 4.5f}, {" 2", 2.0f}, {"1.5mm", 1.5f}, {"", 3.0f}, {"wide", 3.0f}, {"nan", 3.0f}, {"1e99", 3.0f},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    store.SetString("TOOL", "TOOLW", c.text);
    EXPECT_EQ(ReadProfileSettings(store).toolDiameter, c.diameter) << '"' << c.text << '"';
  }
}

TEST(ProfileSettings, LimitsAndUnusableResolution) {
  MemorySettingsStore store;
  store.SetInt("TOOL", "MAXR", 20);
  store.SetInt("MATERIAL", "MAX", 300);
  store.SetInt("MACHINE", "RESO", 0);
  CuttingProfile profile = ReadProfileSettings(store);
  EXPECT_EQ(profile.maxToolDiameter, 20.0f);
  EXPECT_EQ(profile.maxMaterialSize, 300.0f);
  EXPECT_EQ(profile.resolution, 1016);
  store.SetInt("MACHINE", "RESO", -2540);
  EXPECT_EQ(ReadProfileSettings(store).resolution, 1016);
  store.SetInt("MACHINE", "RESO", 4000);
  EXPECT_EQ(ReadProfileSettings(store).resolution, 4000);
}

TEST(ProfileSettings, ACustomToolIsKeptWithItsProfileOrFallsBackToTheSquareEndMill) {
  // A tool taken from a file's header: kind 3 with its profile lines ("\r\n" after each).
  CuttingProfile header;
  header.toolKind = kCustomTool;
  header.toolProfileText = "0,0;\r\n1.5,0.5;\r\n";
  MemorySettingsStore kept;
  WriteProfileSettings(header, kept);
  EXPECT_EQ(kept.GetString("TOOL", "PROFILE", ""), header.toolProfileText);
  CuttingProfile read = ReadProfileSettings(kept);
  EXPECT_EQ(read.toolKind, kCustomTool);
  EXPECT_EQ(read.toolProfileText, header.toolProfileText);
  EXPECT_FALSE(StoredCustomToolLacksProfile(kept));

  // Kind 3 alone (as an older version wrote it) or with a profile of no complete entry would
  // cut nothing after the restart: the square end mill, and the front end says so.
  const struct {
    int32_t kind;
    const char* profile;  // nullptr: no "PROFILE" key
    int32_t readKind;
    bool lacks;
  } cases[] = {{kCustomTool, nullptr, kSquareEndMill, true}, {kCustomTool, "", kSquareEndMill, true},
               {kCustomTool, "1.5,", kSquareEndMill, true},  {kCustomTool, "0,0;2,1;", kCustomTool, false},
               {kBallEndMill, nullptr, kBallEndMill, false}, {kEngravingTool, "junk", kEngravingTool, false}};
  for (const auto& c : cases) {
    MemorySettingsStore store;
    store.SetInt("TOOL", "KIND", c.kind);
    if (c.profile != nullptr) store.SetString("TOOL", "PROFILE", c.profile);
    EXPECT_EQ(ReadProfileSettings(store).toolKind, c.readKind) << c.kind << " " << (c.profile ? c.profile : "-");
    EXPECT_EQ(StoredCustomToolLacksProfile(store), c.lacks) << c.kind << " " << (c.profile ? c.profile : "-");
  }
}

}  // namespace
}  // namespace kelvora
