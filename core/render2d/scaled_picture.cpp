#include "render2d/scaled_picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "render2d/shading.h"

namespace kelvora {
namespace {

// `out` at the area's size, white; its memory is kept when the size stays.
void SizeWhite(PixelBuffer& out, const IntRect& area) {
  out.width = std::max(area.Width(), 0);
  out.height = std::max(area.Height(), 0);
  out.stride = (out.width * 3 + 3) & ~3;
  out.bytes.assign(static_cast<size_t>(out.stride) * static_cast<size_t>(out.height), 255);
}

void Put(uint8_t* p, uint32_t color) {
  p[0] = static_cast<uint8_t>(color >> 16);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color);
}

bool Readable(const PixelBuffer& b) {
  return !b.Empty() && b.stride >= b.width * 3 &&
         b.bytes.size() >= static_cast<size_t>(b.stride) * static_cast<size_t>(b.height);
}

// The picture pixels each screen coordinate of [first, last) shows.
std::vector<PictureSpan> SpansOf(int32_t first, int32_t last, ViewScale scale, int32_t length) {
  std::vector<PictureSpan> spans;
  spans.reserve(static_cast<size_t>(std::max(last - first, 0)));
  for (int32_t x = first; x < last; ++x) spans.push_back(ShownSpan(x, x + 1, scale, length));
  return spans;
}

// The plan colour of a dot from its stencil in dot heights (c, l, r); the tests against the
// top, the depth ramp and the texel read the lowest cell's own height `cell` at (fx, fy).
uint32_t DotColor(const PixelRules& rules, float cell, float c, float l, float r, int32_t fx, int32_t fy) {
  if (cell < 0.0f) return kCutThroughRed;
  if (rules.colorSurface && cell >= rules.topHeight) return rules.surfaceColor;
  const bool flat = IsFlat(c, l, r);
  if (rules.depthColors && cell < rules.topHeight) {
    return ShadedColor(rules.DepthBase(cell), flat ? rules.flatLevel : ShadingLevel(c, l, r, rules.shading),
                       rules.threshold);
  }
  if (rules.texture) {
    return ShadedColor(rules.texel.Color(fx, fy, cell), flat ? rules.flatLevel : ShadingLevel(c, l, r, rules.shading),
                       rules.threshold);
  }
  if (flat) return rules.flatColor;
  return (*rules.ramp)[static_cast<size_t>(ShadingLevel(c, l, r, rules.shading))];
}

}  // namespace

void RenderMagnified(const PixelBuffer& picture, ViewScale scale, const IntRect& area, PixelBuffer& out) {
  SizeWhite(out, area);
  if (!Readable(picture)) return;
  std::vector<int32_t> columns(static_cast<size_t>(out.width), -1);
  for (int32_t i = 0; i < out.width; ++i) {
    const int64_t x = PictureOfScreen(area.left + i, scale);
    if (x >= 0 && x < picture.width) columns[static_cast<size_t>(i)] = static_cast<int32_t>(x);
  }
  for (int32_t j = 0; j < out.height; ++j) {
    const int64_t row = PictureOfScreen(area.top + j, scale);
    if (row < 0 || row >= picture.height) continue;
    const uint8_t* from = picture.PixelAt(0, picture.height - 1 - static_cast<int32_t>(row));
    uint8_t* to = out.PixelAt(0, out.height - 1 - j);
    for (int32_t i = 0; i < out.width; ++i, to += 3) {
      const int32_t x = columns[static_cast<size_t>(i)];
      if (x >= 0) std::memcpy(to, from + static_cast<size_t>(x) * 3, 3);
    }
  }
}

void RenderReducedPlan(const RenderInputs& inputs, const PixelBuffer& picture, const PixelBuffer& shown,
                       ViewScale scale, const IntRect& area, PixelBuffer& out) {
  SizeWhite(out, area);
  if (inputs.workpiece == nullptr || out.width == 0 || out.height == 0) return;
  const Workpiece& wp = *inputs.workpiece;
  if (wp.matX < 3 || wp.matY < 3 || wp.heights.size() < static_cast<size_t>(wp.matX) * wp.matY) return;
  const ImageSize whole = ScaledSize({wp.matX, wp.matY}, scale);
  ShadingRamp ramp;
  const ShadingSettings& s = inputs.shading;
  BuildShadingRamp(s.objR, s.objG, s.objB, s.shadingThreshold, ramp);
  const PixelRules rules = MakePixelRules(inputs, ramp);
  const float toDots = static_cast<float>(scale.pixels) / static_cast<float>(scale.cells);

  // Dot heights of the area with a ring for the stencil: columns left - 1 .. right, screen
  // rows top - 1 .. bottom - 1 (a dot's upper neighbours lie one screen row up). Dots beyond
  // the picture repeat its edge.
  const int32_t x0 = area.left - 1, cols = area.Width() + 2;
  const int32_t y0 = area.top - 1, rows = area.Height() + 1;
  const auto held = [](int32_t v, int32_t n) { return std::clamp(v, 0, std::max(n - 1, 0)); };
  std::vector<PictureSpan> colSpans(static_cast<size_t>(cols));
  for (int32_t i = 0; i < cols; ++i) {
    const int32_t x = held(x0 + i, whole.width);
    colSpans[static_cast<size_t>(i)] = ShownSpan(x, x + 1, scale, wp.matX);
  }
  const std::vector<PictureSpan> rowSpans = [&] {
    std::vector<PictureSpan> spans(static_cast<size_t>(rows));
    for (int32_t j = 0; j < rows; ++j) {
      const int32_t y = held(y0 + j, whole.height);
      spans[static_cast<size_t>(j)] = ShownSpan(y, y + 1, scale, wp.matY);
    }
    return spans;
  }();
  std::vector<float> lowest(static_cast<size_t>(cols) * rows, std::numeric_limits<float>::infinity());
  for (int32_t j = 0; j < rows; ++j) {
    float* line = lowest.data() + static_cast<size_t>(j) * cols;
    const PictureSpan& ys = rowSpans[static_cast<size_t>(j)];
    for (int32_t imageRow = ys.first; imageRow < ys.last; ++imageRow) {
      const float* cells = wp.heights.data() + static_cast<size_t>(wp.matY - 1 - imageRow) * wp.matX;
      for (int32_t i = 0; i < cols; ++i) {
        const PictureSpan& xs = colSpans[static_cast<size_t>(i)];
        float m = line[i];
        for (int32_t x = xs.first; x < xs.last; ++x) m = std::min(m, cells[x]);
        line[i] = m;
      }
    }
  }
  const auto dot = [&](int32_t i, int32_t j) { return lowest[static_cast<size_t>(j) * cols + i] * toDots; };
  const bool marks = &shown != &picture && Readable(shown) && shown.width == picture.width &&
                     shown.height == picture.height && picture.width == wp.matX && picture.height == wp.matY;

  for (int32_t j = 1; j < rows; ++j) {
    const PictureSpan& ys = rowSpans[static_cast<size_t>(j)];
    // The inner cells only, as the picture paints them.
    const int32_t rowFirst = std::max(ys.first, 1), rowLast = std::min(ys.last, wp.matY - 1);
    if (rowFirst >= rowLast || y0 + j >= whole.height) continue;
    uint8_t* to = out.PixelAt(0, out.height - j);
    for (int32_t i = 1; i < cols - 1; ++i, to += 3) {
      const PictureSpan& xs = colSpans[static_cast<size_t>(i)];
      const int32_t colFirst = std::max(xs.first, 1), colLast = std::min(xs.last, wp.matX - 1);
      if (colFirst >= colLast || x0 + i >= whole.width) continue;
      // The lowest inner cell and where it lies.
      float cell = std::numeric_limits<float>::infinity();
      int32_t fx = colFirst, fy = wp.matY - 1 - rowFirst;
      for (int32_t imageRow = rowFirst; imageRow < rowLast; ++imageRow) {
        const int32_t y = wp.matY - 1 - imageRow;
        for (int32_t x = colFirst; x < colLast; ++x) {
          if (wp.At(x, y) < cell) {
            cell = wp.At(x, y);
            fx = x;
            fy = y;
          }
        }
      }
      uint32_t color = DotColor(rules, cell, cell * toDots, dot(i - 1, j - 1), dot(i + 1, j - 1), fx, fy);
      if (marks) {
        bool found = false;
        for (int32_t imageRow = ys.first; imageRow < ys.last && !found; ++imageRow) {
          const int32_t y = wp.matY - 1 - imageRow;
          const uint8_t* a = picture.PixelAt(xs.first, y);
          const uint8_t* b = shown.PixelAt(xs.first, y);
          for (int32_t x = xs.first; x < xs.last; ++x, a += 3, b += 3) {
            if (std::memcmp(a, b, 3) != 0) {
              color = uint32_t{b[2]} | uint32_t{b[1]} << 8 | uint32_t{b[0]} << 16;
              found = true;
              break;
            }
          }
        }
      }
      Put(to, color);
    }
  }
}

bool ReduceWorkpiece(const Workpiece& fine, ViewScale scale, Workpiece& coarse) {
  coarse.heights.clear();
  if (!fine.HasHeights() || fine.matX <= 0 || fine.matY <= 0 || scale.Magnifies()) return false;
  if (fine.heights.size() < static_cast<size_t>(fine.matX) * fine.matY) return false;
  const int64_t coarseScale = int64_t{fine.scale} * scale.cells;
  const int64_t coarseZoom = int64_t{fine.zoom} * scale.pixels;
  if (coarseScale > std::numeric_limits<int32_t>::max() || coarseZoom > std::numeric_limits<int32_t>::max())
    return false;
  const ImageSize size = ScaledSize({fine.matX, fine.matY}, scale);
  coarse.scale = static_cast<int32_t>(coarseScale);
  coarse.zoom = static_cast<int32_t>(coarseZoom);
  coarse.zoomOffsetX = fine.zoomOffsetX;
  coarse.zoomOffsetY = fine.zoomOffsetY;
  coarse.matX = size.width;
  coarse.matY = size.height;
  coarse.matZ = fine.matZ;
  const float fineTop = fine.TopHeight();
  const float coarseTop = coarse.TopHeight();
  const float toDots = static_cast<float>(scale.pixels) / static_cast<float>(scale.cells);
  const std::vector<PictureSpan> xs = SpansOf(0, size.width, scale, fine.matX);
  const std::vector<PictureSpan> ys = SpansOf(0, size.height, scale, fine.matY);
  coarse.heights.assign(static_cast<size_t>(size.width) * size.height, std::numeric_limits<float>::infinity());
  // Cell rows run upwards like the dots' rows, so the spans of rows serve cell rows directly.
  for (int32_t j = 0; j < size.height; ++j) {
    float* line = coarse.heights.data() + static_cast<size_t>(j) * size.width;
    for (int32_t y = ys[static_cast<size_t>(j)].first; y < ys[static_cast<size_t>(j)].last; ++y) {
      const float* cells = fine.heights.data() + static_cast<size_t>(y) * fine.matX;
      for (int32_t i = 0; i < size.width; ++i) {
        float m = line[i];
        for (int32_t x = xs[static_cast<size_t>(i)].first; x < xs[static_cast<size_t>(i)].last; ++x)
          m = std::min(m, cells[x]);
        line[i] = m;
      }
    }
    // An uncut dot stands exactly at the coarse top, so that the tests against it hold.
    for (int32_t i = 0; i < size.width; ++i) line[i] = line[i] >= fineTop ? coarseTop : line[i] * toDots;
  }
  return true;
}

}  // namespace kelvora
