#pragma once
// The 2D view's display scale: how many screen pixels show how many picture pixels (cells in
// the plan view). It sits beside the document's zoom, which sets the size of a cell; this one
// only changes how the picture is shown. The arithmetic is exact: a scale is a fraction of
// two integers, screen pixel x shows picture pixel floor(x * cells / pixels), and the widget
// asks here for the wheel's steps, the scroll position that keeps the point under the
// pointer in place, the fit of the whole picture and the picture pixels a screen area shows.

#include <cstdint>

#include "render2d/view_geometry.h"

namespace kelvora {

// `pixels` screen pixels per `cells` picture pixels, both positive, reduced.
struct ViewScale {
  int32_t pixels = 1;
  int32_t cells = 1;

  bool operator==(const ViewScale&) const = default;
  bool IsUnit() const { return pixels == cells; }
  bool Magnifies() const { return pixels > cells; }
  bool Reduces() const { return pixels < cells; }
  double Value() const { return static_cast<double>(pixels) / static_cast<double>(cells); }
};

// The fraction reduced; a part that is not positive gives the unit scale.
ViewScale MakeViewScale(int64_t pixels, int64_t cells);

// a < b, compared exactly.
bool ScaleBelow(ViewScale a, ViewScale b);

// The most pixels one cell may take on the screen.
inline constexpr int32_t kMostPixelsPerCell = 32;

// The largest scale at which the whole picture fits a client area, its aspect kept:
// min(clientWidth / width, clientHeight / height). The unit scale for an empty picture or
// client area.
ViewScale FitScale(ImageSize picture, int32_t clientWidth, int32_t clientHeight);

struct ScaleRange {
  ViewScale smallest;
  ViewScale largest;
};

// From the whole picture fitting the client area (or one to one, when that is smaller) to
// kMostPixelsPerCell pixels per cell (or the fit, when that is larger).
ScaleRange ZoomRange(ImageSize picture, int32_t clientWidth, int32_t clientHeight);

// A scale held to the range.
ViewScale ClampScale(ViewScale scale, const ScaleRange& range);

// The scale `notches` wheel steps from `current` (positive: closer), held to the range. The
// steps are 1/16 ... 1/3, 1/2, 2/3, 1, 3/2, 2, 3, 4, 6 ... 32 and the range's two ends, so a
// fitted scale that is no step is left for the next step in the wheel's direction.
ViewScale WheelScale(ViewScale current, int32_t notches, const ScaleRange& range);

// The screen coordinate where picture coordinate p begins: ceil(p * pixels / cells).
int64_t ScreenOfPicture(int64_t p, ViewScale scale);
// The picture coordinate that screen coordinate x shows: floor(x * cells / pixels).
int64_t PictureOfScreen(int64_t x, ViewScale scale);
// The picture's size on the screen.
ImageSize ScaledSize(ImageSize picture, ViewScale scale);

// Picture pixels [first, last) of one axis.
struct PictureSpan {
  int32_t first = 0;
  int32_t last = 0;
  bool operator==(const PictureSpan&) const = default;
};

// The picture pixels that screen pixels [screenFirst, screenLast) show, within 0..length. A
// reduced screen pixel shows several: [floor(x * cells / pixels), floor((x + 1) * cells / pixels)).
PictureSpan ShownSpan(int32_t screenFirst, int32_t screenLast, ViewScale scale, int32_t length);

// The scroll position of one axis after the scale changes from `before` to `after`, such
// that the picture point under `pointer` (a client-area coordinate) stays under it, held to
// 0 .. scaled length - client.
int32_t AnchoredScroll(int32_t scroll, int32_t pointer, ViewScale before, ViewScale after, int32_t length,
                       int32_t client);

}  // namespace kelvora
