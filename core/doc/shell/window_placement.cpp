/*
 * Computes where the main window opens and stores its placement for the next start. The default
 * rectangle has two uses when reading: its corners stand in for missing keys, and its right and
 * bottom edges limit how far the stored position may lie.
 */
#include "doc/shell/window_placement.h"

#include "doc/settings_keys.h"

namespace kelvora {

IntRect DefaultWindowRect(const IntRect& workArea) {
  const int64_t width = int64_t{workArea.right} - workArea.left;
  const int64_t height = int64_t{workArea.bottom} - workArea.top;
  // A work area of exactly 800 by 600 at the origin is still shrunk, to (16, 16, 784, 584).
  if (width > 800 || height > 600) return {16, 16, 832, 632};
  return {workArea.left + 16, workArea.top + 16, workArea.right - 16, workArea.bottom - 16};
}

WindowPlacement ReadWindowPlacement(const SettingsStore& store, const IntRect& defaultRect) {
  WindowPlacement placement;
  IntRect& r = placement.normal;
  r.left = ReadSetting(store, settings::kWindowLeft, defaultRect.left);
  r.right = ReadSetting(store, settings::kWindowRight, defaultRect.right);
  r.top = ReadSetting(store, settings::kWindowTop, defaultRect.top);
  r.bottom = ReadSetting(store, settings::kWindowBottom, defaultRect.bottom);
  // Any other number read here counts as not maximised.
  placement.maximized = ReadSetting(store, settings::kWindowMaximized) == kShowMaximized;
  // 64-bit sizes: an edited file may hold any two corners.
  const int64_t width = int64_t{r.right} - r.left;
  const int64_t height = int64_t{r.bottom} - r.top;
  const int32_t lowestTop = defaultRect.bottom - 16;
  // With a default bottom of 632 the limit is 616: a stored top of 900 and bottom of 1300 become
  // 616 and 1016, still 400 high.
  if (r.top >= lowestTop) {
    r.top = lowestTop;
    r.bottom = static_cast<int32_t>(lowestTop + height);
  }
  const int32_t rightmostLeft = defaultRect.right - 16;
  if (r.left >= rightmostLeft) {
    r.left = rightmostLeft;
    r.right = static_cast<int32_t>(rightmostLeft + width);
  }
  return placement;
}

// The normal rectangle is stored for a maximised window too, so its size is known when it is
// restored.
void WriteWindowPlacement(SettingsStore& store, const WindowPlacement& placement) {
  WriteSetting(store, settings::kWindowLeft, placement.normal.left);
  WriteSetting(store, settings::kWindowRight, placement.normal.right);
  WriteSetting(store, settings::kWindowTop, placement.normal.top);
  WriteSetting(store, settings::kWindowBottom, placement.normal.bottom);
  WriteSetting(store, settings::kWindowMaximized, placement.maximized ? kShowMaximized : kShowNormal);
}

}  // namespace kelvora
