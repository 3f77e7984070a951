#include "doc/effective_range.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

DocumentData Block(int32_t matX, int32_t matY) {
  DocumentData d;
  d.workpiece.scale = 4;
  d.workpiece.matX = matX;
  d.workpiece.matY = matY;
  d.workpiece.matZ = 800;
  d.workpiece.heights.assign(static_cast<size_t>(matX) * matY, d.workpiece.TopHeight());
  return d;
}

void CutCells(DocumentData& d, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) d.workpiece.At(x, y) = 150.0f;
}

TEST(EffectiveRange, TogglingOnTakesTheAutomaticRangeOfTheCutCells) {
  DocumentData d = Block(400, 300);
  CutCells(d, 100, 199, 50, 149);
  ToggleEffectiveRange(d);
  EXPECT_EQ(d.effectiveRangeState, kRangeOn);
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{100, 300 - 150, 199, 300 - 51}));
  EXPECT_EQ(d.revision, 1u);
  EXPECT_EQ(RangeInCells(d), (CellRange{100, 51, 199, 150}));

  // Off keeps the rectangle; the display region is then the whole block but an edge.
  ToggleEffectiveRange(d);
  EXPECT_EQ(d.effectiveRangeState, kRangeOff);
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{100, 150, 199, 249}));
  EXPECT_EQ(RangeInCells(d), (CellRange{0, 1, 399, 300}));
}

TEST(EffectiveRange, NothingCutGivesARangeThatHatchesNothing) {
  DocumentData d = Block(400, 300);
  ToggleEffectiveRange(d);
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{400, 300, 0, 0}));
  d.workpiece.heights.clear();  // no workpiece at all
  EXPECT_EQ(AutomaticRange(d.workpiece), (RangeRectangle{400, 300, 0, 0}));
}

TEST(EffectiveRange, DragSetsANormalisedRangeAndAnEmptyDragTakesTheAutomaticOne) {
  DocumentData d = Block(400, 300);
  CutCells(d, 10, 20, 10, 20);
  d.effectiveRangeState = kRangeOn;
  BeginRangeDrag(d, 300, 200);
  EXPECT_EQ(d.effectiveRangeState, kRangeBeingSet);
  DragRangeCorner(d, 120, 80);
  DragRangeCorner(d, 401, 80);  // outside the picture: the corner stays
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{300, 200, 120, 80}));
  FinishRangeDrag(d);
  EXPECT_EQ(d.effectiveRangeState, kRangeOn);
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{120, 80, 300, 200}));
  EXPECT_EQ(d.revision, 1u);

  BeginRangeDrag(d, 50, 60);
  FinishRangeDrag(d);  // a click without movement
  EXPECT_EQ(d.effectiveRange, AutomaticRange(d.workpiece));
  EXPECT_EQ(d.effectiveRange, (RangeRectangle{10, 279, 20, 289}));
}

}  // namespace
}  // namespace kelvora
