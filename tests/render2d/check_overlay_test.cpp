// The checks' cells over the plan view: each kind's colour mixed with the cell, the narrow
// part over the wide where cells share kinds, and nothing on a picture that is not the grid's.

#include "render2d/check_overlay.h"

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(CheckOverlay, EachCellTakesHalfOfItsKindsColour) {
  Workpiece w;
  w.matX = 4;
  w.matY = 2;
  PixelBuffer picture{4, 2, StrideForWidth(4), std::vector<uint8_t>(static_cast<size_t>(StrideForWidth(4)) * 2, 100)};
  auto bit = [](CheckKind kind) { return static_cast<uint8_t>(1u << static_cast<int>(kind)); };
  std::vector<uint8_t> checks(8, 0), rapid(8, 0);
  checks[1] = bit(CheckKind::kShank);
  checks[2] = bit(CheckKind::kHolder) | bit(CheckKind::kShank);  // the shank inside its holder shows
  checks[5] = bit(CheckKind::kTable);
  rapid[5] = 1;  // a rapid cut over the table's cell
  MarkCheckCells(picture, w, checks, rapid);
  auto expect = [&](int x, int y, uint32_t color) {
    const uint8_t* p = picture.PixelAt(x, y);
    EXPECT_EQ(p[0], (100 + ((color >> 16) & 0xFF)) / 2) << x << "," << y;
    EXPECT_EQ(p[1], (100 + ((color >> 8) & 0xFF)) / 2) << x << "," << y;
    EXPECT_EQ(p[2], (100 + (color & 0xFF)) / 2) << x << "," << y;
  };
  expect(1, 0, CheckKindColor(CheckKind::kShank));
  expect(2, 0, CheckKindColor(CheckKind::kShank));
  expect(1, 1, CheckKindColor(CheckKind::kRapid));
  EXPECT_EQ(picture.PixelAt(0, 0)[0], 100);  // unmarked
  // Every kind has a colour of its own.
  for (CheckKind a : kCheckKinds) {
    for (CheckKind b : kCheckKinds) {
      if (a != b) EXPECT_NE(CheckKindColor(a), CheckKindColor(b));
    }
  }
  // A picture of another size is left alone.
  PixelBuffer other{2, 2, StrideForWidth(2), std::vector<uint8_t>(static_cast<size_t>(StrideForWidth(2)) * 2, 7)};
  const PixelBuffer before = other;
  MarkCheckCells(other, w, checks, rapid);
  EXPECT_EQ(other.bytes, before.bytes);
}

}  // namespace
}  // namespace kelvora
