// The Checks Setup dialog's texts: read into the checks' set-up, refused with the field named,
// and kept in the settings.

#include "setup/checks_setup.h"

#include <gtest/gtest.h>

#include "doc/settings_store.h"

namespace kelvora {
namespace {

ChecksSetupTexts FullTexts() {
  ChecksSetupTexts full;
  full.fluteLength = "12";
  full.shankDiameter = " 6 ";
  full.stickOut = "25";
  full.holder = "20,32,18;40,40,30";
  full.fixtures = "-20,-10,-20,-5,40,10\n\n45,-10,-20,60,40,10\n";
  full.travel = "200,150,60";
  full.table = true;
  return full;
}

TEST(ChecksSetup, TextsAreReadOrRefusedNamingTheirField) {
  const ChecksSetupRead read = ReadChecksSetupTexts(FullTexts());
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.setup.assembly.fluteLength, 12.0f);
  EXPECT_EQ(read.setup.assembly.shankDiameter, 6.0f);
  EXPECT_EQ(read.setup.assembly.holder.size(), 2u);
  ASSERT_EQ(read.setup.fixtures.size(), 2u);
  EXPECT_EQ(read.setup.fixtures[1], MakeFixtureBox(45, -10, -20, 60, 40, 10));
  EXPECT_EQ(read.setup.travel, (std::array<float, 3>{200, 150, 60}));
  EXPECT_TRUE(read.setup.table);
  // The texts shown for a set-up read back to it; empty texts are no check at all.
  EXPECT_EQ(ReadChecksSetupTexts(ChecksSetupTextsOf(read.setup)).setup, read.setup);
  EXPECT_EQ(ReadChecksSetupTexts({}).setup, RunChecksSetup{});

  const struct {
    ChecksSetupTexts texts;
    ChecksField field;
    const char* message;
  } refused[] = {
      {{.fluteLength = "0"}, ChecksField::kFluteLength, "Flute length: a length"},
      {{.shankDiameter = "6"}, ChecksField::kFluteLength, "give both"},
      {{.holder = "20,20,30"}, ChecksField::kStickOut, "Stick-out: the holder starts"},
      {{.stickOut = "5", .holder = "20,20"}, ChecksField::kHolder, "Holder: holder section 1"},
      {{.fixtures = "1,2,3,4,5,6\n1,2,3"}, ChecksField::kFixtures, "Fixtures, line 2: six numbers"},
      {{.travel = "100,-5,60"}, ChecksField::kTravel, "Travel: three lengths"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    const ChecksSetupRead bad = ReadChecksSetupTexts(c.texts);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.field, c.field);
    EXPECT_NE(bad.message.find(c.message), std::string::npos) << bad.message;
  }
}

TEST(ChecksSetup, TheSettingsKeepTheTextsAndDropWhatDoesNotRead) {
  MemorySettingsStore store;
  EXPECT_EQ(ReadChecksSettings(store), ChecksSetupTexts{});
  const ChecksSetupTexts texts = ChecksSetupTextsOf(ReadChecksSetupTexts(FullTexts()).setup);
  WriteChecksSettings(store, texts);
  // The boxes share one line in the file.
  EXPECT_EQ(store.GetString("CHECKS", "FIXTURES", ""), "-20,-10,-20,-5,40,10;45,-10,-20,60,40,10");
  EXPECT_EQ(ReadChecksSettings(store), texts);
  // A hand-edited file whose texts do not read starts with nothing checked.
  store.SetString("CHECKS", "HOLDER", "twenty");
  EXPECT_EQ(ReadChecksSettings(store), ChecksSetupTexts{});
}

}  // namespace
}  // namespace kelvora
