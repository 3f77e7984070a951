#include "render2d/view_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace kelvora {
namespace {

// The wheel's steps: each at most one and a half times the one before, and whole numbers of
// pixels per cell (or cells per pixel) wherever the ratio allows, so that cells show as even
// squares.
constexpr std::array<ViewScale, 19> kSteps{{{1, 16},
                                            {1, 12},
                                            {1, 8},
                                            {1, 6},
                                            {1, 4},
                                            {1, 3},
                                            {1, 2},
                                            {2, 3},
                                            {1, 1},
                                            {3, 2},
                                            {2, 1},
                                            {3, 1},
                                            {4, 1},
                                            {6, 1},
                                            {8, 1},
                                            {12, 1},
                                            {16, 1},
                                            {24, 1},
                                            {32, 1}}};

// floor(a / b) for b > 0.
int64_t FloorQuotient(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

int64_t CeilQuotient(int64_t a, int64_t b) { return -FloorQuotient(-a, b); }

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

ViewScale MakeViewScale(int64_t pixels, int64_t cells) {
  if (pixels <= 0 || cells <= 0) return {};
  const int64_t g = std::gcd(pixels, cells);
  pixels /= g;
  cells /= g;
  // Fractions of window and picture sizes are far inside this; anything else is held by
  // shrinking both parts, which keeps the value close.
  while (pixels > INT32_MAX || cells > INT32_MAX) {
    pixels = std::max<int64_t>(pixels / 2, 1);
    cells = std::max<int64_t>(cells / 2, 1);
  }
  return {static_cast<int32_t>(pixels), static_cast<int32_t>(cells)};
}

bool ScaleBelow(ViewScale a, ViewScale b) { return int64_t{a.pixels} * b.cells < int64_t{b.pixels} * a.cells; }

ViewScale FitScale(ImageSize picture, int32_t clientWidth, int32_t clientHeight) {
  if (picture.width <= 0 || picture.height <= 0 || clientWidth <= 0 || clientHeight <= 0) return {};
  const ViewScale byWidth = MakeViewScale(clientWidth, picture.width);
  const ViewScale byHeight = MakeViewScale(clientHeight, picture.height);
  return ScaleBelow(byHeight, byWidth) ? byHeight : byWidth;
}

ScaleRange ZoomRange(ImageSize picture, int32_t clientWidth, int32_t clientHeight) {
  const ViewScale fit = FitScale(picture, clientWidth, clientHeight);
  const ViewScale unit{};
  const ViewScale most{kMostPixelsPerCell, 1};
  return {ScaleBelow(fit, unit) ? fit : unit, ScaleBelow(most, fit) ? fit : most};
}

ViewScale ClampScale(ViewScale scale, const ScaleRange& range) {
  if (ScaleBelow(scale, range.smallest)) return range.smallest;
  if (ScaleBelow(range.largest, scale)) return range.largest;
  return scale;
}

ViewScale WheelScale(ViewScale current, int32_t notches, const ScaleRange& range) {
  ViewScale s = ClampScale(current, range);
  for (; notches > 0; --notches) {
    ViewScale next = range.largest;
    for (const ViewScale& step : kSteps) {
      if (ScaleBelow(s, step) && ScaleBelow(step, next)) next = step;
    }
    s = next;
  }
  for (; notches < 0; ++notches) {
    ViewScale next = range.smallest;
    for (const ViewScale& step : kSteps) {
      if (ScaleBelow(step, s) && ScaleBelow(next, step)) next = step;
    }
    s = next;
  }
  return s;
}

int64_t ScreenOfPicture(int64_t p, ViewScale scale) { return CeilQuotient(p * scale.pixels, scale.cells); }

int64_t PictureOfScreen(int64_t x, ViewScale scale) { return FloorQuotient(x * scale.cells, scale.pixels); }

ImageSize ScaledSize(ImageSize picture, ViewScale scale) {
  return {Saturate(ScreenOfPicture(picture.width, scale)), Saturate(ScreenOfPicture(picture.height, scale))};
}

PictureSpan ShownSpan(int32_t screenFirst, int32_t screenLast, ViewScale scale, int32_t length) {
  if (screenLast <= screenFirst || length <= 0) return {};
  const int64_t first = PictureOfScreen(screenFirst, scale);
  // The last screen pixel shows at least the one picture pixel it begins in.
  const int64_t last = std::max(PictureOfScreen(screenLast, scale), PictureOfScreen(screenLast - 1, scale) + 1);
  const auto clamp = [length](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, length)); };
  return {clamp(first), clamp(last)};
}

int32_t AnchoredScroll(int32_t scroll, int32_t pointer, ViewScale before, ViewScale after, int32_t length,
                       int32_t client) {
  // The centre of the screen pixel under the pointer, in picture coordinates, stays where it is.
  const double picture = (static_cast<double>(scroll) + pointer + 0.5) * before.cells / before.pixels;
  const double screen = picture * after.pixels / after.cells - 0.5;
  const int64_t wanted = static_cast<int64_t>(std::floor(screen - pointer + 0.5));
  const int64_t most = std::max<int64_t>(0, ScreenOfPicture(length, after) - client);
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, most));
}

}  // namespace kelvora
