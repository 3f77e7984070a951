/*
 * Checks the reading of LinuxCNC tool tables, where a line describes a tool by words of a letter
 * and a number, and the choice of parser by file name. The texts are passed in memory, so the
 * paths given to ParseToolTableFile need not exist.
 */
#include "doc/tool_table_tbl.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

gcode::ToolTableEntry SquareOf(float diameter) {
  gcode::ToolTableEntry entry;
  entry.diameter = diameter;
  return entry;
}

TEST(LinuxCncToolTable, ReadsSquareEndMillsOfTheirDiameter) {
  const ToolTableRead read = ReadLinuxCncToolTable(
      "; the shop's mills\n"
      "T1 P1 D6.0 Z+0.0 ;comment\n"
      "\n"
      "t12 p3 x0 y-0.5 z-12.25 d3.175 ;lower case, any order\r\n"
      "T0 P0 D+0.8\n"
      "   ; only a comment\n");
  ASSERT_TRUE(read.ok) << read.message;
  // Six lines give three tools; the blank line and the two lines with only a comment add nothing.
  ASSERT_EQ(read.table.size(), 3u);
  EXPECT_EQ(read.table.at(1), SquareOf(6.0f));
  gcode::ToolTableEntry twelve = SquareOf(3.175f);
  twelve.length = -12.25f;  // Z is the length offset G43 applies
  // Equality also shows that the p, x and y words are accepted but leave no trace in the entry.
  EXPECT_EQ(read.table.at(12), twelve);
  EXPECT_EQ(read.table.at(0).diameter, 0.8f);
  EXPECT_TRUE(ReadLinuxCncToolTable("").ok);
}

TEST(LinuxCncToolTable, FaultsNameTheLine) {
  // "T1.5" is a proper word and fails only as a tool number, while "Dx" already fails as a word.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"T1 D3\nT2 P2\n", "line 2: tool 2 needs its diameter as a D word"},
      {"P1 D3\n", "line 1: a tool needs its number as a T word"},
      {"T1 D3\nT1 D4\n", "line 2: tool 1 appears twice"},
      {"T1 D0\n", "line 1: the diameter of tool 1 must be above 0 and below 1000000"},
      {"T1.5 D3\n", "line 1: tool numbers are whole numbers of 0 or more"},
      {"T1 D3 R2\n", "line 1: the word R has no place in a tool table"},
      {"T1 Dx\n", "line 1: \"Dx\" is not a letter and a number"},
  };
  for (const auto& c : cases) {
    const ToolTableRead read = ReadLinuxCncToolTable(c.text);
    EXPECT_FALSE(read.ok) << c.text;
    EXPECT_EQ(read.message, c.message);
    EXPECT_TRUE(read.table.empty());
  }
}

TEST(LinuxCncToolTable, TheFileNameChoosesTheFormat) {
  EXPECT_TRUE(ParseToolTableFile("/shop/mill.TBL", "T3 D2\n").ok);
  EXPECT_EQ(ParseToolTableFile("/shop/mill.tbl", "T3 D2\n").table.count(3), 1u);
  // The text that passes as .tbl fails here, so the name alone decides and the other format is not
  // tried.
  EXPECT_FALSE(ParseToolTableFile("/shop/mill.json", "T3 D2\n").ok);  // not JSON
  EXPECT_TRUE(ParseToolTableFile("/shop/tools.json", R"({"3": {"diameter_mm": 2}})").ok);
}

}  // namespace
}  // namespace kelvora
