// The arithmetic of the Workpiece Setup, Tool Setup and Workpiece Loading Position dialogs.

#include <gtest/gtest.h>

#include <cmath>

#include "../doc/document_test_support.h"
#include "setup/loading_position.h"
#include "setup/physical_memory.h"
#include "setup/setup_lengths.h"
#include "setup/tool_setup.h"
#include "setup/workpiece_setup.h"

namespace kelvora {
namespace {

// The two factors are not exact inverses, and the shown text is rounded, so a length that passes
// through an inch field can come back changed.
TEST(SetupLengths, InchModeShowsInchesAndReturnsTheShownValueTimes25_4) {
  EXPECT_EQ(ShownLength(3.0f, false), 3.0f);
  EXPECT_EQ(ShownLength(3.0f, true), 3.0f * 0.03937008f);
  // A field with three decimals shows 0.118; returned unchanged that is slightly under 3 mm.
  const float returned = LengthFromShown(0.118f, true);
  // 0.118 * 25.4 is 2.9972, not 3.
  EXPECT_EQ(returned, 0.118f * 25.4f);
  EXPECT_LT(returned, 3.0f);
  EXPECT_EQ(LengthDecimals(true), 3);
  EXPECT_EQ(LengthDecimals(false), 2);
  EXPECT_EQ(UnitGroupTitle("Parameters", false), "Parameters(mm)");
  EXPECT_EQ(UnitGroupTitle("Lower Left", true), "Lower Left(inch)");
}

// In inches the spin limit is cut down to hundredths: 100 mm is 3.937 inches and gives 3.93. It
// therefore lies a little below the largest value that can be typed.
TEST(SetupLengths, SpinLimitsAndClamps) {
  EXPECT_EQ(LengthSpinLimit(1000.0f, false), 1000.0f);
  EXPECT_EQ(LengthSpinLimit(1000.0f, true), 39.37f);
  EXPECT_EQ(LengthSpinLimit(100.0f, true), 3.93f);
  const struct {
    float value;
    SpinAction action;
    float lower, upper, expected;
  } cases[] = {
      {3.0f, SpinAction::kLineUp, 0.1f, 100.0f, 3.0f + 0.1f},
      {3.0f, SpinAction::kLineDown, 0.1f, 100.0f, 3.0f - 0.1f},
      {0.1f, SpinAction::kLineDown, 0.1f, 100.0f, 0.1f},
      {100.0f, SpinAction::kLineUp, 0.1f, 100.0f, 100.0f},
      {150.0f, SpinAction::kOther, 0.1f, 100.0f, 100.0f},  // other actions only clamp
      {0.0f, SpinAction::kOther, 0.1f, 100.0f, 0.1f},
      {1.0f, SpinAction::kLineUp, 0.1f, 0.05f, 0.05f},  // an upper bound below the lower one wins
  };
  // The lower bound is applied before the upper one. In the last row 1.0 steps to 1.1, passes the
  // lower bound 0.1 and is then cut to 0.05.
  for (const auto& c : cases) {
    EXPECT_EQ(StepSpin(c.value, c.action, 0.1f, c.lower, c.upper), c.expected) << c.value;
  }
}

TEST(ToolSetup, RangesInBothUnits) {
  const ToolRanges mm = ToolSetupRanges(100.0f, false);
  EXPECT_EQ(NumberRangeMessage(mm.diameter), "Please enter a number between 0.01 and 100.");
  EXPECT_EQ(NumberRangeMessage(mm.width), "Please enter a number between 0.01 and 99.99.");
  EXPECT_EQ(NumberRangeMessage(mm.angle), "Please enter a number between 0.1 and 89.");
  const ToolRanges inch = ToolSetupRanges(100.0f, true);
  EXPECT_EQ(NumberRangeMessage(inch.diameter), "Please enter a number between 0.001 and 3.93701.");
  EXPECT_EQ(NumberRangeMessage(inch.width), "Please enter a number between 0.001 and 3.93661.");
  EXPECT_EQ(NumberRangeMessage(inch.angle), "Please enter a number between 0.1 and 89.");
}

// The spin bounds are narrower than the typed ranges: a diameter stops at 0.1 mm going down
// although 0.01 can be typed, and at 3.93 inches going up.
TEST(ToolSetup, SpinsStopAtTheirBounds) {
  struct Case {
    int32_t kind;
    ToolFields fields;
    ToolSpin spin;
    SpinAction action;
    bool inch;
    ToolFields expected;
  } cases[] = {
      // The width never passes the diameter.
      {kEngravingTool, {3.0f, 2.95f, 30.0f}, ToolSpin::kWidth, SpinAction::kLineUp, false, {3.0f, 3.0f, 30.0f}},
      // An engraving tool's diameter never goes below its width.
      {kEngravingTool, {3.0f, 2.95f, 30.0f}, ToolSpin::kDiameter, SpinAction::kLineDown, false, {2.95f, 2.95f, 30.0f}},
      // An end mill's diameter may: its width is not used.
      {kSquareEndMill,
       {3.0f, 2.95f, 30.0f},
       ToolSpin::kDiameter,
       SpinAction::kLineDown,
       false,
       {3.0f - 0.1f, 2.95f, 30.0f}},
      {kSquareEndMill, {0.1f, 0.1f, 30.0f}, ToolSpin::kDiameter, SpinAction::kLineDown, false, {0.1f, 0.1f, 30.0f}},
      {kSquareEndMill, {100.0f, 1.0f, 30.0f}, ToolSpin::kDiameter, SpinAction::kLineUp, false, {100.0f, 1.0f, 30.0f}},
      {kSquareEndMill, {3.93f, 0.1f, 30.0f}, ToolSpin::kDiameter, SpinAction::kLineUp, true, {3.93f, 0.1f, 30.0f}},
      {kSquareEndMill, {0.01f, 0.01f, 30.0f}, ToolSpin::kDiameter, SpinAction::kLineDown, true, {0.01f, 0.01f, 30.0f}},
      {kEngravingTool, {3.0f, 1.0f, 89.0f}, ToolSpin::kAngle, SpinAction::kLineUp, false, {3.0f, 1.0f, 89.0f}},
      {kEngravingTool, {3.0f, 1.0f, 0.1f}, ToolSpin::kAngle, SpinAction::kLineDown, false, {3.0f, 1.0f, 0.1f}},
      {kEngravingTool, {3.0f, 1.0f, 24.2f}, ToolSpin::kAngle, SpinAction::kLineUp, false, {3.0f, 1.0f, 24.2f + 0.1f}},
  };
  for (Case& c : cases) {
    // The fields are changed in place, which is why the loop variable is not const. A width of
    // 2.95 would step to 3.05 and is held at the diameter 3.0.
    SpinToolField(c.fields, c.kind, c.spin, c.action, 100.0f, c.inch);
    // All three fields are compared, so a spin that disturbed a neighbouring field would fail as
    // well.
    EXPECT_EQ(c.fields.diameter, c.expected.diameter) << static_cast<int>(c.spin);
    EXPECT_EQ(c.fields.width, c.expected.width) << static_cast<int>(c.spin);
    EXPECT_EQ(c.fields.angle, c.expected.angle) << static_cast<int>(c.spin);
  }
}

TEST(ToolSetup, ControlsOfEachKind) {
  const ToolControlStates mill = ToolControlsForKind(kBallEndMill);
  EXPECT_TRUE(mill.parameters && mill.diameter && !mill.widthAndAngle);
  EXPECT_STREQ(mill.diameterLabel, "Blade Diameter:");
  const ToolControlStates engraving = ToolControlsForKind(kEngravingTool);
  EXPECT_TRUE(engraving.parameters && engraving.diameter && engraving.widthAndAngle);
  EXPECT_STREQ(engraving.diameterLabel, "Tool Diameter:");
  // Kinds without controls also have no label: the pointer is null, so code showing it has to test
  // for that first.
  for (int32_t kind : {-1, 3}) {
    const ToolControlStates none = ToolControlsForKind(kind);
    EXPECT_FALSE(none.parameters || none.diameter || none.widthAndAngle);
    EXPECT_EQ(none.diameterLabel, nullptr);
  }
  // A custom profile the user only looked at stays a custom profile.
  EXPECT_EQ(ToolKindOnOk(-1, kCustomTool), kCustomTool);
  // A kind picked in the dialog replaces the stored one, even a custom profile.
  EXPECT_EQ(ToolKindOnOk(kBallEndMill, kCustomTool), kBallEndMill);
}

// Item index and scale are different numbers: because 3 is in the list at index 2, scale 4 sits at
// index 3.
TEST(WorkpieceSetup, ScaleListIsTheSameForEveryResolution) {
  ASSERT_EQ(WorkpieceScales().size(), 26u);
  EXPECT_EQ(WorkpieceScales()[2], 3);  // offered at 1/40 mm although the fit never picks it
  EXPECT_EQ(WorkpieceScales().back(), 2000);
  EXPECT_EQ(ScaleItemText(25), "1/25");
  EXPECT_EQ(ScaleItemIndex(4), 3);
  EXPECT_EQ(ScaleItemIndex(2000), 25);
  // A scale that is not in the list selects the first item instead of giving an invalid index.
  EXPECT_EQ(ScaleItemIndex(11), 0);
}

// The expected counts are the raw count rounded down to an even number, plus 2. So 40 mm at 1016
// per inch and scale 4 is 40 * 40 / 4 = 400 and gives 402, 314.96 gives 316, and the odd 381 gives
// 382. The added 2 also keeps the smallest block from having no cells.
TEST(WorkpieceSetup, GridOfEachResolutionAndUnit) {
  const struct {
    float x, y;
    int32_t choice, resolution, scale;
    bool inch;
    int32_t cellsX, cellsY;
  } cases[] = {
      {40.0f, 30.0f, 0, 1016, 4, false, 402, 302},  {40.0f, 30.0f, 1, 2540, 4, false, 1002, 752},
      {40.0f, 30.0f, 2, 1016, 4, false, 402, 302},   // any resolution by its own factor
      {40.0f, 30.0f, 2, 2000, 10, false, 316, 238},  // 2000 * 40 * 10 / 2540 = 314.96
      {1.5f, 1.0f, 0, 1016, 4, true, 382, 256},      // 1.5 * 1016 / 4 = 381
      {1.5f, 1.0f, 1, 2540, 5, true, 764, 510},      // 1.5 * 2540 / 5 = 762
      {1.5f, 1.0f, 2, 600, 2, true, 452, 302},       // 1.5 * 600 / 2 = 450
      {0.01f, 0.01f, 0, 1016, 2000, false, 2, 2},    // the smallest block still has cells
  };
  for (const auto& c : cases) {
    const WorkpieceGrid grid = WorkpieceSetupGrid(c.x, c.y, c.choice, c.resolution, c.scale, c.inch);
    EXPECT_EQ(grid.cellsX, c.cellsX) << c.x << " choice " << c.choice;
    EXPECT_EQ(grid.cellsY, c.cellsY) << c.y << " choice " << c.choice;
  }
}

TEST(WorkpieceSetup, MemoryEstimateAndItsText) {
  const float m = WorkpieceMemoryEstimate({402, 302});
  // 704 is 402 + 302 and 352 is half of that. The sum is 743424 + 485616 = 1229040 bytes, which is
  // 1.17 when divided by 1048576.
  EXPECT_EQ(m, 704.0f * 352 * 3 + 402.0f * 302 * 4);
  EXPECT_EQ(MemoryEstimateText(m), "1.17 MBytes");
  const struct {
    float bytes;
    const char* text;
  } cases[] = {
      {100.0f, "100 Bytes"},
      {1023.4f, "1023 Bytes"},
      {1023.6f, "1024 Bytes"},  // below a KByte the bytes are rounded
      {1024.0f, "1.00 KBytes"},
      {1536.0f, "1.50 KBytes"},
      {20.0f * 1024, "20.0 KBytes"},
      {500.0f * 1024, "500 KBytes"},
      {1023.99f * 1024, "1023 KBytes"},
      {1048576.0f, "1.00 MBytes"},
      {99.996f * 1048576, "100 MBytes"},  // "%4.02f" rounds to 100.00 first
      {1073741824.0f, "1.00 GBytes"},
      {2.0f * 1073741824, "2.00 GBytes"},
  };
  // From a KByte up, the number is printed with two decimals, cut to four characters, and loses a
  // point left at the end: 20.00 becomes "20.0", 500.00 becomes "500" and 1023.99 becomes "1023".
  // The cut does not round, so 1023.99 KBytes stays below the next unit.
  for (const auto& c : cases) EXPECT_EQ(MemoryEstimateText(c.bytes), c.text) << c.bytes;
  // A huge grid is estimated without overflowing.
  const float huge = WorkpieceMemoryEstimate({200000, 200000});
  // 200000 * 200000 alone is 4.0e10, far beyond a 32-bit integer, so the products must not be
  // formed in one.
  EXPECT_GT(huge, 1.0e11f);
  EXPECT_EQ(MemoryEstimateText(huge), "372 GBytes");  // 4.0e11 bytes
}

TEST(WorkpieceSetup, MemoryQuestionOnlyWhenTheMachineIsKnownToBeTooSmall) {
  const float m = WorkpieceMemoryEstimate({402, 302});
  EXPECT_TRUE(ExceedsPhysicalMemory(uint64_t{1000000}, m));
  // 1229040 is exactly the estimate: memory that just suffices raises no question.
  EXPECT_FALSE(ExceedsPhysicalMemory(uint64_t{1229040}, m));
  // An unknown memory size must not be treated as zero, or the question would appear for every
  // grid.
  EXPECT_FALSE(ExceedsPhysicalMemory(std::nullopt, m));
}

// Typed sizes go down to 0.01 mm or 0.001 inch, whereas the spin stops at 0.1 mm or 0.01 inch. At
// the top, 39.3701 inches may be typed but the spin ends at 39.37.
TEST(WorkpieceSetup, SizeRangesAndSpins) {
  EXPECT_EQ(NumberRangeMessage(WorkpieceSizeRange(1000.0f, false)), "Please enter a number between 0.01 and 1000.");
  EXPECT_EQ(NumberRangeMessage(WorkpieceSizeRange(1000.0f, true)), "Please enter a number between 0.001 and 39.3701.");
  EXPECT_EQ(SpinWorkpieceSize(40.0f, SpinAction::kLineUp, 1000.0f, false), 40.0f + 0.1f);
  EXPECT_EQ(SpinWorkpieceSize(0.1f, SpinAction::kLineDown, 1000.0f, false), 0.1f);
  EXPECT_EQ(SpinWorkpieceSize(39.36f, SpinAction::kLineUp, 1000.0f, true), 39.37f);
  EXPECT_EQ(SpinWorkpieceSize(39.37f, SpinAction::kLineUp, 1000.0f, true), 39.37f);
  EXPECT_EQ(SpinWorkpieceSize(0.01f, SpinAction::kLineDown, 1000.0f, true), 0.01f);
}

// A position, unlike a size, may be negative, so the range mirrors its upper bound and both ends
// are accepted.
TEST(LoadingPosition, RangeAndSpinsEitherSideOfZero) {
  const FloatRange mm = LoadingPositionRange(1000.0f, false);
  EXPECT_TRUE(ReadFloatField("-1000", mm).ok);
  EXPECT_TRUE(ReadFloatField("1000", mm).ok);
  EXPECT_EQ(ReadFloatField("1000.01", mm).message, "Please enter a number between -1000 and 1000.");
  EXPECT_EQ(NumberRangeMessage(LoadingPositionRange(1000.0f, true)),
            "Please enter a number between -39.3701 and 39.3701.");
  // In inch mode the spin stops at 3937 hundredths of an inch on either side.
  EXPECT_EQ(SpinLoadingPosition(39.37f, SpinAction::kLineUp, 1000.0f, true), 39.37f);
  EXPECT_EQ(SpinLoadingPosition(-39.37f, SpinAction::kLineDown, 1000.0f, true), -39.37f);
  // Stepping down from zero must go on to -0.1; a positive lower bound like the one for sizes
  // would stop it here.
  EXPECT_EQ(SpinLoadingPosition(0.0f, SpinAction::kLineDown, 1000.0f, false), -0.1f);
  EXPECT_EQ(SpinLoadingPosition(-1000.0f, SpinAction::kLineDown, 1000.0f, false), -1000.0f);
}

TEST(PhysicalMemory, MemTotalOfMeminfo) {
  // A kB in this file counts as 1024 bytes.
  EXPECT_EQ(ParseMemTotal("MemTotal:       16314076 kB\nMemFree:  1 kB\n"), uint64_t{16314076} * 1024);
  EXPECT_EQ(ParseMemTotal("MemFree: 5 kB\nMemTotal: 2048 kB\n"), uint64_t{2048} * 1024);
  // The key has to start its line, so a longer name that ends in it does not match.
  EXPECT_EQ(ParseMemTotal("XMemTotal: 5 kB\n"), std::nullopt);
  // Without a readable number the answer is nullopt rather than 0, which ExceedsPhysicalMemory
  // would take for a machine with no memory.
  EXPECT_EQ(ParseMemTotal("MemTotal: lots\n"), std::nullopt);
  EXPECT_EQ(ParseMemTotal(""), std::nullopt);

  testing::TempFolder folder;
  // Passing a path replaces the system's own file, which makes the result independent of the
  // machine running the test.
  EXPECT_EQ(PhysicalMemoryBytes(folder.Write("meminfo", "MemTotal: 4 kB\n")), uint64_t{4096});
  EXPECT_EQ(PhysicalMemoryBytes((folder.path() / "missing").string()), std::nullopt);
  // This machine answers with something plausible.
  const std::optional<uint64_t> here = PhysicalMemoryBytes();
  // A system that gives no answer passes unchecked; otherwise more than 16 MBytes (2 to the 24th
  // bytes) is expected, a bound low enough to catch a missing factor of 1024 only on small
  // machines.
  if (here) {
    EXPECT_GT(*here, uint64_t{1} << 24);
  }
}

}  // namespace
}  // namespace kelvora
