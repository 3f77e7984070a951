#include "render2d/check_overlay.h"

#include "render2d/plan_overlays.h"

namespace kelvora {

uint32_t CheckKindColor(CheckKind kind) {
  switch (kind) {
    case CheckKind::kShank:
      return 0x000000FF;  // red
    case CheckKind::kHolder:
      return 0x0000E6FF;  // yellow
    case CheckKind::kFixture:
      return 0x0000C800;  // green
    case CheckKind::kTable:
      return 0x00003264;  // brown, the spoil board
    case CheckKind::kTravel:
      return 0x00808080;  // grey, for the legend only
    case CheckKind::kRapid:
      break;
  }
  return kRapidCutMarkColor;
}

std::optional<uint32_t> CheckCellColor(uint32_t kindBits) {
  // The wide parts first, the last one showing, so that a shank inside its holder's cells
  // still shows.
  constexpr CheckKind kOrder[] = {CheckKind::kTable, CheckKind::kHolder, CheckKind::kFixture, CheckKind::kShank,
                                  CheckKind::kRapid};
  std::optional<uint32_t> colour;
  for (CheckKind kind : kOrder) {
    if ((kindBits & (1u << static_cast<int>(kind))) != 0) colour = CheckKindColor(kind);
  }
  return colour;
}

void MarkCheckCells(PixelBuffer& picture, const Workpiece& workpiece, const std::vector<uint8_t>& checkCells,
                    const std::vector<uint8_t>& rapidCells) {
  if (!IsPlanPicture(picture, workpiece)) return;
  const size_t cellCount = static_cast<size_t>(workpiece.matX) * static_cast<size_t>(workpiece.matY);
  const bool checks = checkCells.size() >= cellCount, rapid = rapidCells.size() >= cellCount;
  if (!checks && !rapid) return;
  for (int32_t y = 0; y < workpiece.matY; ++y) {
    for (int32_t x = 0; x < workpiece.matX; ++x) {
      const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * workpiece.matX;
      uint32_t bits = checks ? checkCells[cell] : 0;
      if (rapid && rapidCells[cell] != 0) bits |= 1u << static_cast<int>(CheckKind::kRapid);
      if (bits == 0) continue;
      const std::optional<uint32_t> shown = CheckCellColor(bits);
      if (!shown) continue;
      const uint32_t color = *shown;
      uint8_t* pixel = picture.PixelAt(x, y);
      const uint8_t mark[3] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                               static_cast<uint8_t>(color)};
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>((pixel[c] + mark[c]) / 2);
    }
  }
}

}  // namespace kelvora
