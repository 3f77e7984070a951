#pragma once
// A small built-in bitmap font for the labels of the pictures kelvora-cli writes without a
// window system (the legend of the deviation map, the scale of a section): digits, a few
// signs and the lower-case letters, 3 x 5 dots each, drawn at a whole-number magnification.

#include <cstdint>
#include <string_view>

#include "sim/pixel_buffer.h"

namespace kelvora {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

// Width in pixels of `text` at `magnification` (4 dots per character with its gap).
int32_t TinyTextWidth(std::string_view text, int32_t magnification);
// Height of a line: 5 dots.
inline int32_t TinyTextHeight(int32_t magnification) { return 5 * magnification; }

// Draws `text` with its top-left corner at (left, top), counted from the picture's top edge;
// what falls off the picture is left out, and characters without a glyph are spaces.
void DrawTinyText(PixelBuffer& picture, int32_t left, int32_t top, std::string_view text, int32_t magnification,
                  Rgb colour);

// Fills a rectangle given from the picture's top edge, clipped to the picture.
void FillRect(PixelBuffer& picture, int32_t left, int32_t top, int32_t width, int32_t height, Rgb colour);

// A picture of the given size in one colour.
PixelBuffer FilledPicture(int32_t width, int32_t height, Rgb colour);

}  // namespace kelvora
