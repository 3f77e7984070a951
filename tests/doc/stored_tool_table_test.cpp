// A tool table in the settings that does not read is told, not used, and never written over
// by an exit, until another table replaces it.

#include <gtest/gtest.h>

#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "doc/tool_table_file.h"

namespace kelvora {
namespace {

using settings::kToolTable;

TEST(StoredToolTable, AnUnreadableTableIsToldAndKeptAsStored) {
  const std::string tooLarge = R"({"1": {"diameter_mm": 3}})" + std::string(kLargestToolTableFile, ' ');
  const struct {
    std::string stored;
    const char* problem;  // a part of the message; "" when the table reads
  } cases[] = {
      {R"({"1": {"kind": "engraving", "diameter_mm": 3, "tip_angle_deg": 90}})", "tool \"1\""},
      {"{\"1\": ", "cannot be read"},
      {tooLarge, "larger than 1 MiB"},
      {R"({"1": {"diameter_mm": 3}})", ""},
  };
  for (const auto& c : cases) {
    MemorySettingsStore store;
    WriteText(store, kToolTable, c.stored);
    CKelvoraDoc doc(store);
    const std::string problem = doc.storedToolTableProblem();
    if (*c.problem == '\0') {
      EXPECT_TRUE(problem.empty()) << problem;
      EXPECT_EQ(doc.data().toolTable.size(), 1u);
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem.substr(0, 200);
      EXPECT_EQ(problem.rfind("The stored tool table (TOOL/TABLE) cannot be read: ", 0), 0u) << problem.substr(0, 200);
      EXPECT_LT(problem.size(), 400u);
      EXPECT_TRUE(doc.data().toolTable.empty());
    }
    // The exit leaves an unreadable table as it was; a readable one is written back.
    MemorySettingsStore after;
    WriteText(after, kToolTable, c.stored);
    doc.WriteSettings(after);
    if (*c.problem != '\0') {
      EXPECT_EQ(ReadText(after, kToolTable), c.stored);
    }
    // Two starts and exits later it is still there.
    CKelvoraDoc second(after);
    second.WriteSettings(after);
    EXPECT_EQ(CKelvoraDoc(after).data().toolTable.size(), *c.problem == '\0' ? 1u : 0u);
    if (*c.problem != '\0') {
      EXPECT_EQ(ReadText(after, kToolTable), c.stored);
    }
  }
}

TEST(StoredToolTable, ATableSetAfterwardsReplacesTheUnreadableOne) {
  MemorySettingsStore store;
  WriteText(store, kToolTable, "not json");
  CKelvoraDoc doc(store);
  ASSERT_FALSE(doc.storedToolTableProblem().empty());
  gcode::ToolTableEntry entry;
  entry.diameter = 2.0f;
  doc.SetToolTable({{4, entry}});
  EXPECT_TRUE(doc.storedToolTableProblem().empty());
  doc.WriteSettings(store);
  const CKelvoraDoc again(store);
  EXPECT_TRUE(again.storedToolTableProblem().empty());
  ASSERT_EQ(again.data().toolTable.size(), 1u);
  EXPECT_EQ(again.data().toolTable.at(4).diameter, 2.0f);
}

}  // namespace
}  // namespace kelvora
