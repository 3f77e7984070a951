#include "doc/tool_table_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora {
namespace {

gcode::ToolTableEntry SquareOf(float diameter) {
  gcode::ToolTableEntry entry;
  entry.diameter = diameter;
  return entry;
}

ToolTableRow Row(int32_t number, int32_t kind, std::optional<float> diameter, std::optional<float> tip = std::nullopt,
                 std::optional<float> angle = std::nullopt, std::string profile = "") {
  return {number, kind, diameter, tip, angle, std::move(profile)};
}

TEST(ToolTableEditor, RowsOfATableMakeTheSameTableAgain) {
  const ToolTableRead read = ReadToolTableJson(R"({
    "7": {"kind": "engraving", "diameter_mm": 3.175, "tip_diameter_mm": 0.1, "tip_angle_deg": 15},
    "1": {"kind": "square", "diameter_mm": 6},
    "2": {"kind": "ball", "diameter_mm": 0.3},
    "30": {"kind": "custom", "diameter_mm": 8, "profile": "0,0;2,\"1\";"}
  })");
  ASSERT_TRUE(read.ok) << read.message;
  const std::vector<ToolTableRow> rows = ToolTableRows(read.table);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[3].number, 30);
  EXPECT_EQ(rows[3].profile, "0,0;2,\"1\";");
  const ToolTableRead again = ToolTableFromRows(rows);
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_EQ(again.table, read.table);
  EXPECT_TRUE(ToolTableFromRows({}).ok);
  EXPECT_TRUE(ToolTableFromRows({}).table.empty());
}

TEST(ToolTableEditor, OnlyTheFieldsOfTheKindAreWritten) {
  // Sizes left in the greyed fields of a square tool (an angle of 120) do not refuse it.
  const std::vector<ToolTableRow> rows = {Row(1, kSquareEndMill, 3.0f, 9.0f, 120.0f, "junk"),
                                          Row(2, kCustomTool, std::nullopt, 9.0f, 120.0f, "0,0;1.5,1;")};
  const ToolTableRead read = ToolTableFromRows(rows);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.table.at(1), SquareOf(3.0f));
  EXPECT_EQ(read.table.at(2).tipAngle, gcode::ToolTableEntry{}.tipAngle);
  EXPECT_FLOAT_EQ(read.table.at(2).diameter, 3.0f);  // from the profile's widest radius
  EXPECT_EQ(ToolTableFieldsForKind(kEngravingTool), (ToolRowFields{true, true, true, false}));
  EXPECT_EQ(ToolTableFieldsForKind(kBallEndMill), ToolRowFields{});
}

TEST(ToolTableEditor, FaultyRowsAreRefusedWithTheToolNamed) {
  const struct {
    std::vector<ToolTableRow> rows;
    const char* message;
  } cases[] = {
      // The dialog's labels, never the JSON keys behind them.
      {{Row(2, kSquareEndMill, 3.0f), Row(2, kBallEndMill, 1.0f)}, "Tool 2 is in the table twice."},
      {{Row(4, kSquareEndMill, std::nullopt)}, "Tool 4: the Diameter is missing."},
      {{Row(5, kBallEndMill, 0.0f)}, "Tool 5: the Diameter must be above 0."},
      {{Row(6, kEngravingTool, 1.0f, 2.0f, 30.0f)}, "Tool 6: the Tip Diameter must be smaller than the Diameter."},
      {{Row(6, kEngravingTool, 0.3f, std::nullopt, 30.0f)},
       "Tool 6: the Tip Diameter must be smaller than the Diameter. It is 0.32 when not given."},
      {{Row(7, kEngravingTool, 3.0f, 0.2f, 90.0f)}, "Tool 7: the Tip Angle must lie between 0 and 90 degrees."},
      {{Row(8, kCustomTool, 3.0f)}, "Tool 8: a custom tool needs a Profile of \"radius,height;\" entries in mm."},
      {{Row(-1, kSquareEndMill, 3.0f)}, "Tool -1: tool numbers are whole numbers of 0 or more."},
  };
  for (const auto& c : cases) {
    const ToolTableRead read = ToolTableFromRows(c.rows);
    EXPECT_FALSE(read.ok) << c.message;
    EXPECT_EQ(read.message, c.message);
    EXPECT_EQ(read.message.find("_mm"), std::string::npos) << read.message;
    EXPECT_TRUE(read.table.empty());
  }
}

TEST(ToolTableEditor, ASharpVBitHasATipOfZero) {
  const ToolTableRead read = ToolTableFromRows(std::vector<ToolTableRow>{Row(9, kEngravingTool, 3.0f, 0.0f, 30.0f)});
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.table.at(9).tipDiameter, 0.0f);
  const ToolTableRead below = ToolTableFromRows(std::vector<ToolTableRow>{Row(9, kEngravingTool, 3.0f, -0.1f, 30.0f)});
  EXPECT_EQ(below.message, "Tool 9: the Tip Diameter cannot be below 0.");
}

TEST(ToolTableEditor, ANewRowTakesTheNextNumber) {
  EXPECT_EQ(NewToolTableRow({}).number, 1);
  const std::vector<ToolTableRow> rows = {Row(3, kSquareEndMill, 1.0f), Row(12, kSquareEndMill, 1.0f)};
  const ToolTableRow row = NewToolTableRow(rows);
  EXPECT_EQ(row.number, 13);
  EXPECT_EQ(row.kind, kSquareEndMill);
  EXPECT_TRUE(ToolTableFromRows(std::vector<ToolTableRow>{row}).ok);
  const std::vector<ToolTableRow> last = {Row(2147483647, kSquareEndMill, 1.0f)};
  EXPECT_EQ(NewToolTableRow(last).number, 2147483647);  // never wraps to a negative number
}

}  // namespace
}  // namespace kelvora
