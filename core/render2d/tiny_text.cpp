#include "render2d/tiny_text.h"

#include <algorithm>

namespace kelvora {
namespace {

struct Glyph {
  char character;
  const char* rows[5];
};

// '#' is a dot.
constexpr Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}}, {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}}, {',', {"...", "...", "...", ".#.", "#.."}},
    {':', {"...", ".#.", "...", ".#.", "..."}}, {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
    {'>', {"#..", ".#.", "..#", ".#.", "#.."}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'a', {"...", "##.", "..#", "###", "###"}}, {'b', {"#..", "#..", "###", "#.#", "###"}},
    {'c', {"...", "...", "###", "#..", "###"}}, {'d', {"..#", "..#", "###", "#.#", "###"}},
    {'e', {"...", "###", "###", "#..", "###"}}, {'f', {".##", "#..", "###", "#..", "#.."}},
    {'g', {"###", "#.#", "###", "..#", "##."}}, {'h', {"#..", "#..", "###", "#.#", "#.#"}},
    {'i', {".#.", "...", ".#.", ".#.", ".#."}}, {'k', {"#..", "#.#", "##.", "#.#", "#.#"}},
    {'l', {"##.", ".#.", ".#.", ".#.", "###"}}, {'m', {"...", "#.#", "###", "###", "#.#"}},
    {'n', {"...", "##.", "#.#", "#.#", "#.#"}}, {'o', {"...", "###", "#.#", "#.#", "###"}},
    {'p', {"...", "###", "#.#", "###", "#.."}}, {'r', {"...", "###", "#..", "#..", "#.."}},
    {'s', {"...", ".##", ".#.", "..#", "##."}}, {'t', {".#.", "###", ".#.", ".#.", ".##"}},
    {'u', {"...", "#.#", "#.#", "#.#", "###"}}, {'v', {"...", "#.#", "#.#", "#.#", ".#."}},
    {'w', {"...", "#.#", "#.#", "###", "###"}}, {'x', {"...", "#.#", ".#.", ".#.", "#.#"}},
    {'y', {"...", "#.#", "###", "..#", "##."}}, {'z', {"...", "###", ".#.", "#..", "###"}},
};

const Glyph* GlyphOf(char c) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == c) return &glyph;
  }
  return nullptr;
}

}  // namespace

int32_t TinyTextWidth(std::string_view text, int32_t magnification) {
  return static_cast<int32_t>(text.size()) * 4 * magnification;
}

void FillRect(PixelBuffer& picture, int32_t left, int32_t top, int32_t width, int32_t height, Rgb colour) {
  const int32_t x0 = std::max(left, 0);
  const int32_t x1 = std::min(left + width, picture.width);
  const int32_t y0 = std::max(top, 0);
  const int32_t y1 = std::min(top + height, picture.height);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      uint8_t* pixel = picture.PixelAt(x, picture.height - 1 - y);
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
}

void DrawTinyText(PixelBuffer& picture, int32_t left, int32_t top, std::string_view text, int32_t magnification,
                  Rgb colour) {
  for (size_t n = 0; n < text.size(); ++n) {
    const Glyph* glyph = GlyphOf(text[n]);
    if (glyph == nullptr) continue;
    const int32_t x = left + static_cast<int32_t>(n) * 4 * magnification;
    for (int32_t row = 0; row < 5; ++row) {
      for (int32_t column = 0; column < 3; ++column) {
        if (glyph->rows[row][column] != '#') continue;
        FillRect(picture, x + column * magnification, top + row * magnification, magnification, magnification, colour);
      }
    }
  }
}

PixelBuffer FilledPicture(int32_t width, int32_t height, Rgb colour) {
  PixelBuffer picture;
  picture.width = width;
  picture.height = height;
  picture.stride = StrideForWidth(width);
  picture.bytes.assign(static_cast<size_t>(picture.stride) * height, 0);
  FillRect(picture, 0, 0, width, height, colour);
  return picture;
}

}  // namespace kelvora
