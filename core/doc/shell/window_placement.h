#pragma once
// Where the main window opens: the default rectangle for the desktop's work area, the stored
// placement ("WINDOW" "LEFT", "TOP", "RIGHT", "BOTTOM", "MAXMIZE") pulled back onto the
// screen, and the placement written at exit.

#include "doc/settings_store.h"
#include "sim/int_rect.h"

namespace kelvora {

inline constexpr int32_t kShowNormal = 1;
inline constexpr int32_t kShowMaximized = 3;

struct WindowPlacement {
  IntRect normal;  // the rectangle of the window when it is not maximised
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// (16, 16, 832, 632) on a work area wider than 800 or taller than 600 pixels, else the work
// area shrunk by 16 pixels on every side.
IntRect DefaultWindowRect(const IntRect& workArea);

// The stored placement with the default rectangle's values as defaults. A window whose top is
// at or below the default bottom minus 16 moves up to there, and one whose left is not left of
// the default right minus 16 moves left to there, keeping its size.
WindowPlacement ReadWindowPlacement(const SettingsStore& store, const IntRect& defaultRect);

void WriteWindowPlacement(SettingsStore& store, const WindowPlacement& placement);

}  // namespace kelvora
