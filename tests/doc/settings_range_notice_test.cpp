// Integer settings written as text in any notation, and the notices of values that reading
// brings into their range.

#include <gtest/gtest.h>

#include "doc/settings_keys.h"

namespace kelvora {
namespace {

using namespace settings;

TEST(SettingsRangeNotice, IntegerTextInAnyNotationReachesTheNearestBound) {
  const struct {
    const char* stored;
    int32_t read;
  } cases[] = {
      {"1e10", 1 << 26},  // not 1, the digits before the 'e'
      {"99999999999999999999", 1 << 26},
      {"-1e10", 1},
      {"2.6e3", 2600},
      {"1200", 1200},
      {"1200 steps", 1200},  // a leading number as ever
      {"abc", 2000},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    store.SetString(kMatZ.section, kMatZ.key, c.stored);
    EXPECT_EQ(ReadSetting(store, kMatZ, 2000), c.read) << c.stored;
  }
}

TEST(SettingsRangeNotice, EachValueBroughtIntoRangeIsNamed) {
  MemorySettingsStore store;
  store.SetString(kMatZ.section, kMatZ.key, "1e10");
  store.SetInt(kScale.section, kScale.key, 4);  // in range: no notice
  store.SetString(kMaterialZ.section, kMaterialZ.key, "1e30");
  store.SetString(kMaterialX.section, kMaterialX.key, "wide");
  store.SetInt(kToolKind.section, kToolKind.key, 9);
  store.SetString(kToolTable.section, kToolTable.key, "{}");
  const std::vector<std::string> notices = SettingsBroughtIntoRange(store);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "OPTION/MATZ=1e10 is outside 1 to 67108864; 67108864 is used",
                         "MATERIAL/FMATX=wide is not a number; 40.00 is used",
                         "MATERIAL/FMATZ=1e30 is outside 0 to 100000; 100000 is used",
                         "TOOL/KIND=9 is not one of its choices; 0 is used",
                     }));
  EXPECT_TRUE(SettingsBroughtIntoRange(MemorySettingsStore()).empty());
}

}  // namespace
}  // namespace kelvora
