#include "doc/settings_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "doc/kelvora_doc.h"

namespace kelvora {
namespace {

using namespace settings;

TEST(SettingsKeys, EachKeyIsDeclaredOnceWithItsDefaultInRange) {
  std::set<std::pair<std::string, std::string>> seen;
  for (const SettingKey* key : AllSettingKeys()) {
    SCOPED_TRACE(std::string(key->section) + "/" + std::string(key->key));
    EXPECT_TRUE(seen.insert({std::string(key->section), std::string(key->key)}).second);
    if (key->kind == SettingKind::kText) continue;
    if (key->kind == SettingKind::kNumber) {
      const MemorySettingsStore empty;
      const float value = ReadNumber(empty, *key);
      EXPECT_GE(value, key->minNumber);
      EXPECT_LE(value, key->maxNumber);
      continue;
    }
    EXPECT_LE(key->min, key->defaultValue);
    EXPECT_GE(key->max, key->defaultValue);
  }
}

TEST(SettingsKeys, StoredValuesAreBroughtIntoRange) {
  struct Case {
    const SettingKey& key;
    int32_t stored;
    int32_t read;
  } cases[] = {
      {kScale, 0, 1},           // a zero scale would divide by zero
      {kScale, 4294968, 2000},  // scale * 500 would overflow
      {kMatX, -8, 2},
      {kMatZ, 2147483647, 1 << 26},
      {kObjR, 300, 255},
      {kObjG, -1, 0},
      {kSurfaceColor, -1, 0},
      {kTextureFlags, 4096, 255},
      {kLightX, -5, 0},
      {kLightZ, 1000, 200},
      {kShadingThreshold, 5000, 1000},
      {kNoise, 9, 3},
      {kAnimate, -1, 1},
      {kAnimate, 0, 0},
      {kCuttingStart, 5, 32776},
      {kCuttingStart, 32778, 32778},
      {kPalette, 32801, 32798},
      {kResolution, 0, 1016},
      {kResolution, 2540, 2540},
      {kToolKind, 7, 0},
      {kLenient, 2, 0},
      {kDrawingWidth, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key.section) + "/" + std::string(c.key.key) + " = " + std::to_string(c.stored));
    MemorySettingsStore store;
    store.SetInt(c.key.section, c.key.key, c.stored);
    EXPECT_EQ(ReadSetting(store, c.key), c.read);
  }
  const MemorySettingsStore empty;
  EXPECT_EQ(ReadSetting(empty, kMatZ, 6 * 500), 3000);  // a computed default
  EXPECT_EQ(ReadSetting(empty, kCuttingStart), 32776);
}

TEST(SettingsKeys, NumbersReadAsTextKeepTheirDefaultOrRange) {
  struct Case {
    const char* stored;
    float read;
  } cases[] = {{"12.5", 12.5f}, {"abc", 40.0f}, {"nan", 40.0f}, {"-5", 0.0f}, {"1e30", 100000.0f}};
  for (const Case& c : cases) {
    MemorySettingsStore store;
    store.SetString("MATERIAL", "FMATX", c.stored);
    EXPECT_EQ(ReadNumber(store, kMaterialX), c.read) << c.stored;
  }
  MemorySettingsStore store;
  WriteNumber(store, kTipAngle, 30.0f);
  EXPECT_EQ(ReadNumber(store, kTipAngle), 30.0f);
}

TEST(SettingsKeys, AHandEditedStoreStillGivesAUsableDocument) {
  MemorySettingsStore store;
  for (const SettingKey* key : AllSettingKeys()) {
    if (key->kind == SettingKind::kText) continue;
    if (key->kind == SettingKind::kNumber) {
      store.SetString(key->section, key->key, "-1e38");
    } else {
      store.SetInt(key->section, key->key, INT32_MIN);
    }
  }
  CKelvoraDoc doc(store);
  const DocumentData& d = doc.data();
  EXPECT_GE(d.workpiece.scale, 1);
  EXPECT_GE(d.workpiece.matZ, 1);
  EXPECT_EQ(d.profile.resolution, 1016);
  EXPECT_GE(d.brightnessPrimary, 0);
  EXPECT_GE(d.objR, 0);
}

}  // namespace
}  // namespace kelvora
