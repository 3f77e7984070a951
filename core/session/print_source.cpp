#include "session/print_source.h"

#include <algorithm>

namespace kelvora {

IntRect PrintSourceRect(const DocumentData& document, int32_t orientation, const PixelBuffer& picture) {
  if (picture.Empty()) return {};
  const IntRect whole{0, 0, picture.width, picture.height};
  if (orientation < 4) return whole;
  const Workpiece& w = document.workpiece;
  // Without a range: cell columns 0..matX - 2 and cell rows 1..matY - 1, which are image rows
  // 0..matY - 2 counted from the top.
  IntRect source{0, 0, w.matX - 1, w.matY - 1};
  if (document.effectiveRangeState != 0) {
    const auto& r = document.effectiveRange;
    const IntRect range{r[0], r[1], r[2], r[3]};
    // A range whose right edge is not right of its left one (nothing was cut when it was
    // switched on: matX, matY, 0, 0) prints the whole region rather than an empty page.
    if (range.Width() > 0 && range.Height() > 0) source = range;
  }
  source.left = std::clamp(source.left, 0, whole.right);
  source.right = std::clamp(source.right, source.left, whole.right);
  source.top = std::clamp(source.top, 0, whole.bottom);
  source.bottom = std::clamp(source.bottom, source.top, whole.bottom);
  return source;
}

}  // namespace kelvora
