#pragma once
// The one integer rectangle of the program: cells of the grid, pixels of a picture, a window
// on the screen. Left and top inclusive; right and bottom exclusive wherever a rectangle
// bounds a loop, as stored wherever it is a setting.

#include <cstdint>

namespace kelvora {

struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const IntRect&) const = default;
};

}  // namespace kelvora
