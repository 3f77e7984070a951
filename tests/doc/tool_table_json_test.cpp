#include "doc/tool_table_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace kelvora {
namespace {

using gcode::ToolTable;
using gcode::ToolTableEntry;

ToolTableEntry Entry(int32_t kind, float diameter, float tipDiameter = 0.32f, float tipAngle = 24.2f,
                     std::string profile = "") {
  ToolTableEntry e;
  e.kind = kind;
  e.diameter = diameter;
  e.tipDiameter = tipDiameter;
  e.tipAngle = tipAngle;
  e.profile = std::move(profile);
  return e;
}

TEST(ToolTableJson, ReadsTheTools) {
  const ToolTableRead read = ReadToolTableJson(R"({
    "1": {"kind": "square", "diameter_mm": 3},
    "2": {"kind": "ball", "diameter_mm": 6.35},
    "12": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": 0.2, "tip_angle_deg": 30},
    "3": {"kind": "custom", "profile": "0,0;1.5,0.5;"},
    "4": {"diameter_mm": 1e0, "profile": "unused"},
    "0": {"kind": "custom", "diameter_mm": 5, "profile": "0,0;\u0031,1;"}
  })");
  ASSERT_TRUE(read.ok) << read.message;
  const ToolTable expected{
      {0, Entry(kCustomTool, 5.0f, 0.32f, 24.2f, "0,0;1,1;")},
      {1, Entry(kSquareEndMill, 3.0f)},
      {2, Entry(kBallEndMill, 6.35f)},
      {3, Entry(kCustomTool, 3.0f, 0.32f, 24.2f, "0,0;1.5,0.5;")},  // twice the widest radius
      {4, Entry(kSquareEndMill, 1.0f, 0.32f, 24.2f, "unused")},
      {12, Entry(kEngravingTool, 3.0f, 0.2f, 30.0f)},
  };
  EXPECT_EQ(read.table, expected);
}

TEST(ToolTableJson, BlankTextIsTheEmptyTable) {
  for (const char* text : {"", "  \n\t", "{}"}) {
    const ToolTableRead read = ReadToolTableJson(text);
    EXPECT_TRUE(read.ok) << text;
    EXPECT_TRUE(read.table.empty()) << text;
  }
}

TEST(ToolTableJson, FaultsAreNamed) {
  struct Case {
    const char* text;
    const char* message;  // a part of it
  } cases[] = {
      {R"({"1": {"diameter_mm": 3})", "not valid JSON (',' or '}' is expected at line 1, column 25)"},
      {"{\"1\":\n {\"diameter_mm\": 3,}}", "line 2, column 20"},
      {R"({"1": {"diameter_mm": 03}})", "not valid JSON"},
      {R"({"1": {"diameter_mm": 3}} x)", "text after the end"},
      {R"({"1": {"diameter_mm": "3"}})", "tool \"1\": \"diameter_mm\" must be a number above 0"},
      {R"({"1": {"diameter_mm": 0}})", "must be a number above 0"},
      {R"({"1": {"diameter_mm": -2}})", "must be a number above 0"},
      {R"({"1": {"diameter_mm": 2, "length_mm": "5"}})", "\"length_mm\" must be a number between"},
      {R"({"1": {"diameter_mm": 2, "length_mm": 1e7}})", "\"length_mm\" must be a number between"},
      {R"({"1": {"diameter_mm": 1e999}})", "number out of range"},
      {R"({"1": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": -0.1}})",
       "\"tip_diameter_mm\" must be a number of 0 or more"},
      {R"({"1": {"diameter_mm": 3, "diameter_mm": 4}})", "a name appears twice in one object: \"diameter_mm\""},
      {R"({"1": {"diameter_mm": 3}, "1": {"diameter_mm": 4}})", "tool \"1\" appears twice"},
      {R"({"1": {"diameter_mm": 3} "2": {}})", "',' or '}' is expected at line 1, column 28"},
      {R"({"1": {"diameter_mm": 3}, 2: {}})", "a name in quotes is expected"},
      {R"({"1" {"diameter_mm": 3}})", "':' is expected"},
      {R"({"1": {"diameter_mm": tru}})", "an unknown word"},
      {R"({"1": {"profile": "\q"}})", "an unknown escape"},
      {R"({"1": {"profile": "\u12"}})", "four hex digits"},
      {R"({"1": {"profile": "abc)", "lacks its closing"},
      {R"({"1": {"diameter_mm": 3.}})", "digits are expected after '.'"},
      {R"({"1": {"diameter_mm": 3e}})", "digits are expected in the exponent"},
      {R"([1, 2)", "',' or ']' is expected"},
      {R"({"1": )", "a value is missing"},
      {R"({"1": })", "(a value is expected at line 1, column 7)"},
      {R"({"1": [1,]})", "(a value is expected at line 1, column 10)"},
      {R"({"1": {"diameter": 3}})", "tool \"1\": unknown field \"diameter\""},
      {R"({"1": {"kind": "drill", "diameter_mm": 3}})", "\"kind\" is one of"},
      {R"({"1": {"kind": "square"}})", "\"diameter_mm\" is missing"},
      {R"({"1": {"kind": "custom"}})", "needs a \"profile\""},
      {R"({"1": {"kind": "custom", "profile": "1,"}})", "needs a \"profile\""},
      {R"({"1": {"kind": "custom", "profile": "0,0;0,2;"}})", "the profile's widest radius gives none above 0"},
      {R"({"1": {"kind": "engraving", "diameter_mm": 3, "tip_angle_deg": 90}})", "below 90"},
      {R"({"1": {"kind": "engraving", "diameter_mm": 0.3}})", "it is 0.32 when not given"},
      {R"({"x": {"diameter_mm": 3}})", "tool \"x\": tool numbers are whole numbers"},
      {R"({"-1": {"diameter_mm": 3}})", "tool numbers are whole numbers"},
      {R"({"99999999999": {"diameter_mm": 3}})", "tool numbers are whole numbers"},
      {R"({"1": {"diameter_mm": 3}, "01": {"diameter_mm": 4}})", "tool \"01\" appears twice"},
      {R"({"1": 3})", "its value is an object"},
      {R"([{"diameter_mm": 3}])", "an object of tool numbers"},
      {R"({"1": {"profile": "\ud800"}})", "lone surrogate"},
      {"{\"1\": {\"profile\": \"a\tb\"}}", "control character"},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", "nesting too deep"},
  };
  for (const Case& c : cases) {
    const ToolTableRead read = ReadToolTableJson(c.text);
    EXPECT_FALSE(read.ok) << c.text;
    EXPECT_TRUE(read.table.empty()) << c.text;
    EXPECT_NE(read.message.find(c.message), std::string::npos) << c.text << " -> " << read.message;
  }
}

TEST(ToolTableJson, ASharpVBitHasATipOfZero) {
  const ToolTableRead read =
      ReadToolTableJson(R"({"5": {"kind": "engraving", "diameter_mm": 3, "tip_diameter_mm": 0, "tip_angle_deg": 30}})");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.table.at(5).tipDiameter, 0.0f);
}

// Sizes that become the limit (or 0) only as floats are kept just inside, so that what the
// reader took is written back as something it takes again.
TEST(ToolTableJson, WhatIsAcceptedIsWrittenBackAcceptably) {
  const ToolTableRead read = ReadToolTableJson(
      R"({"1": {"kind": "engraving", "diameter_mm": 999999.99, "tip_diameter_mm": 1e-50, "tip_angle_deg": 89.9999999},
          "2": {"diameter_mm": 1e-60}})");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_LT(read.table.at(1).tipAngle, 90.0f);
  EXPECT_GT(read.table.at(2).diameter, 0.0f);
  const ToolTableRead again = ReadToolTableJson(WriteToolTableJson(read.table));
  ASSERT_TRUE(again.ok) << again.message << " in " << WriteToolTableJson(read.table);
  EXPECT_EQ(again.table, read.table);
}

TEST(ToolTableJson, RandomTablesReadBackTheSame) {
  std::mt19937 random(2027);
  auto size = [&random](float low, float high) {
    // Anything from the smallest float above `low` to just below `high`, in all magnitudes.
    const float pick = std::uniform_real_distribution<float>(low, high)(random);
    return std::uniform_int_distribution<int>(0, 3)(random) == 0 ? std::nextafter(high, low) : pick;
  };
  for (int round = 0; round < 200; ++round) {
    ToolTable table;
    const int tools = std::uniform_int_distribution<int>(1, 6)(random);
    for (int t = 0; t < tools; ++t) {
      const int32_t kind = std::uniform_int_distribution<int32_t>(kSquareEndMill, kCustomTool)(random);
      ToolTableEntry e = Entry(kind, size(1e-6f, 1.0e6f));
      e.tipAngle = size(1e-6f, 90.0f);
      e.tipDiameter = kind == kEngravingTool ? std::uniform_real_distribution<float>(0.0f, e.diameter)(random) * 0.5f
                                             : size(0.0f, 1.0e6f);
      if (kind == kCustomTool) e.profile = "0,0;" + std::to_string(round % 7 + 1) + ",\"1\";";
      if (round % 3 == 0) e.length = size(-1.0e6f, 1.0e6f);
      table[std::uniform_int_distribution<int32_t>(0, 2147483647)(random)] = e;
    }
    const std::string text = WriteToolTableJson(table);
    const ToolTableRead read = ReadToolTableJson(text);
    ASSERT_TRUE(read.ok) << read.message << " in " << text;
    ASSERT_EQ(read.table, table) << text;
  }
}

TEST(ToolTableJson, WrittenTableReadsBackTheSame) {
  const ToolTable table{
      {1, Entry(kSquareEndMill, 3.175f)},
      {7, Entry(kEngravingTool, 3.0f, 0.1f, 15.5f)},
      {9, Entry(kCustomTool, 2.0f, 0.32f, 24.2f, "0,0;1,\"0.5\"\\;\n")},
  };
  const ToolTableRead read = ReadToolTableJson(WriteToolTableJson(table));
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.table, table);
  EXPECT_EQ(WriteToolTableJson({}), "");
}

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

TEST(ToolTableJson, TheWholeToolIsReadWrittenAndRefusedByItsKeys) {
  const ToolTableRead read = ReadToolTableJson(R"({"1": {"diameter_mm": 3, "flute_length_mm": 12,
      "shank_diameter_mm": 6, "stick_out_mm": 25,
      "holder": [{"bottom_diameter_mm": 20, "top_diameter_mm": 32, "height_mm": 18}, {"bottom_diameter_mm": 40, "height_mm": 30}]},
      "2": {"diameter_mm": 2}})");
  ASSERT_TRUE(read.ok) << read.message;
  const ToolAssembly& a = read.table.at(1).assembly;
  EXPECT_EQ(a.fluteLength, 12.0f);
  EXPECT_EQ(a.shankDiameter, 6.0f);
  EXPECT_EQ(a.stickOut, 25.0f);
  // A section with one diameter is a cylinder.
  EXPECT_EQ(a.holder, (std::vector<HolderSection>{{20, 32, 18}, {40, 40, 30}}));
  EXPECT_TRUE(read.table.at(2).assembly.Empty());
  // Written and read back to the same table; a tool without them writes none of the keys.
  const std::string text = WriteToolTableJson(read.table);
  EXPECT_EQ(ReadToolTableJson(text).table, read.table);
  EXPECT_EQ(text.find("flute_length_mm", text.find("\"2\"")), std::string::npos);

  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {R"({"1": {"diameter_mm": 3, "flute_length_mm": 0}})", "tool \"1\": \"flute_length_mm\" must be a length"},
      {R"({"1": {"diameter_mm": 3, "stick_out_mm": "long"}})", "tool \"1\": \"stick_out_mm\" must be a length"},
      {R"({"1": {"diameter_mm": 3, "holder": {"height_mm": 3}}})", "\"holder\" is a list of sections"},
      {R"({"1": {"diameter_mm": 3, "holder": [{"bottom_diameter_mm": 3, "height_mm": 3, "colour": 1}]}})",
       "\"holder\" section 1: unknown field \"colour\""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const ToolTableRead bad = ReadToolTableJson(c.text);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.message.find(c.message), std::string::npos) << bad.message;
  }
}

}  // namespace
}  // namespace kelvora
