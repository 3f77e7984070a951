// Drawings over the plan picture: the tool path in two colours with the tool's position, and
// the cells rapid moves cut.

#include "render2d/plan_overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora {
namespace {

// A white plan picture of a 12 x 10 grid, 4 steps to a cell.
struct PlanFixture {
  PlanFixture() {
    workpiece.matX = 12;
    workpiece.matY = 10;
    workpiece.matZ = 40;
    workpiece.heights.assign(120, 10.0f);
    picture.width = 12;
    picture.height = 10;
    picture.stride = StrideForWidth(12);
    picture.bytes.assign(static_cast<size_t>(picture.stride) * 10, 255);
  }

  // One letter per pixel, the top row first: . white, F feed, R rapid, T tool, K black ring.
  std::string Map() const {
    std::string map;
    for (int32_t y = picture.height - 1; y >= 0; --y) {
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint8_t* p = picture.PixelAt(x, y);
        const uint32_t color = p[0] << 16 | p[1] << 8 | p[2];
        map += color == 0xFFFFFF             ? '.'
               : color == kFeedPathColor     ? 'F'
               : color == kRapidPathColor    ? 'R'
               : color == kToolPositionColor ? 'T'
               : color == 0                  ? 'K'
                                             : '?';
      }
      map += '\n';
    }
    return map;
  }

  Workpiece workpiece;
  PixelBuffer picture;
};

TEST(PlanOverlays, ATwoMovePathIsDrawnInItsTwoColours) {
  PlanFixture f;
  // Feed from cell (2, 2) to (8, 2), then rapid on to (10, 7); cell = steps / 4 to the nearest.
  const TracedMove moves[] = {{{8, 9, 0, 32, 7, 0}, MoveKind::kFeed}, {{33, 8, 0, 40, 28, 0}, MoveKind::kRapid}};
  DrawToolPath(f.picture, f.workpiece, moves, std::nullopt);
  EXPECT_EQ(f.Map(),
            "............\n"
            "............\n"
            "..........R.\n"
            "..........R.\n"
            ".........R..\n"
            ".........R..\n"
            "........R...\n"
            "..FFFFFFR...\n"
            "............\n"
            "............\n");
}

TEST(PlanOverlays, TheToolPositionIsASquareInARingClippedToThePicture) {
  PlanFixture f;
  const TracedMove moves[] = {{{-400, 4, 0, 400, 4, 0}, MoveKind::kFeed}};  // far beyond both sides
  DrawToolPath(f.picture, f.workpiece, moves, ToolSpot{4, 36});             // cell (1, 9)
  EXPECT_EQ(f.Map(),
            "TTTTK.......\n"
            "TTTTK.......\n"
            "TTTTK.......\n"
            "KKKKK.......\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "FFFFFFFFFFFF\n"
            "............\n");
}

TEST(PlanOverlays, RapidCutCellsAreMixedWithTheMarkColour) {
  PlanFixture f;
  for (int32_t x = 0; x < 12; ++x) {
    uint8_t* p = f.picture.PixelAt(x, 3);
    p[0] = 100;  // blue
    p[1] = 51;   // green
    p[2] = 0;    // red
  }
  std::vector<uint8_t> cells(120, 0);
  cells[3 + 3 * 12] = 1;
  cells[11 + 9 * 12] = 1;
  const std::vector<uint8_t> before = f.picture.bytes;
  MarkRapidCutCells(f.picture, f.workpiece, cells);
  const uint8_t* marked = f.picture.PixelAt(3, 3);
  EXPECT_EQ(marked[0], (100 + 255) / 2);
  EXPECT_EQ(marked[1], 51 / 2);
  EXPECT_EQ(marked[2], 255 / 2);
  const uint8_t* corner = f.picture.PixelAt(11, 9);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 127);
  EXPECT_EQ(corner[2], 255);
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != f.picture.bytes[i];
  EXPECT_EQ(changed, 4);  // two channels of each cell

  // A picture of another size (a relief view) is left alone, as is a short mask.
  PixelBuffer relief = f.picture;
  relief.width = 22;
  const std::vector<uint8_t> reliefBefore = relief.bytes;
  MarkRapidCutCells(relief, f.workpiece, cells);
  DrawToolPath(relief, f.workpiece, {}, ToolSpot{0, 0});
  EXPECT_EQ(relief.bytes, reliefBefore);
  const std::vector<uint8_t> now = f.picture.bytes;
  MarkRapidCutCells(f.picture, f.workpiece, std::vector<uint8_t>(119, 1));
  EXPECT_EQ(f.picture.bytes, now);
}

}  // namespace
}  // namespace kelvora
