#include "render2d/shaded_image.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "render2d/depth_colors.h"
#include "sim/units.h"

namespace kelvora {

RenderInputs MakeRenderInputs(const Workpiece& workpiece, const SurfaceLook& look, int32_t orientation) {
  RenderInputs in;
  in.workpiece = &workpiece;
  in.shading = look.shading;
  in.surfaceColor = look.surfaceColor;
  in.colorSurface = look.colorSurface;
  in.textureFlags = look.textureFlags;
  in.textureBitmap = look.textureBitmap;
  in.orientation = orientation;
  return in;
}

uint32_t PixelRules::DepthBase(float c) const {
  return DepthRampWord(depthRange > 0.0f ? (topHeight - c) / depthRange : 0.0f);
}

uint32_t PixelRules::PlanColor(int32_t x, int32_t y) const {
  const float c = H(x, y);
  if (c < 0.0f) return kCutThroughRed;
  if (colorSurface && c >= topHeight) return surfaceColor;
  const float l = H(x - 1, y + 1);
  const float r = H(x + 1, y + 1);
  const bool flat = IsFlat(c, l, r);
  if (depthColors && c < topHeight) {
    return ShadedColor(DepthBase(c), flat ? flatLevel : ShadingLevel(c, l, r, shading), threshold);
  }
  if (texture) {
    return ShadedColor(texel.Color(x, y, c), flat ? flatLevel : ShadingLevel(c, l, r, shading), threshold);
  }
  if (flat) return flatColor;
  return (*ramp)[static_cast<size_t>(ShadingLevel(c, l, r, shading))];
}

uint32_t PixelRules::ReliefColor(int32_t lx, int32_t ly, int32_t cx, int32_t cy) const {
  const float c = H(cx, cy);
  const float l = H(cx - 1, cy + 1);
  const float r = H(cx + 1, cy + 1);
  // The grid's outer cells give the block's side walls their colour: they are not cut.
  const bool depth = depthColors && c < topHeight && cx > 0 && cy > 0 && cx < matX - 1 && cy < matY - 1;
  if (IsFlat(c, l, r)) {
    if (colorSurface && c >= topHeight) return surfaceColor;
    if (depth) return ShadedColor(DepthBase(c), flatLevel, threshold);
    if (texture) return ShadedColor(texel.Color(lx, ly, c), flatLevel, threshold);
    return flatColor;
  }
  const int32_t level = ShadingLevel(c, l, r, shading);
  if (depth) return ShadedColor(DepthBase(c), level, threshold);
  if (texture) return ShadedColor(texel.Color(lx, ly, c), level, threshold);
  return (*ramp)[static_cast<size_t>(level)];
}

PixelRules MakePixelRules(const RenderInputs& inputs, const ShadingRamp& ramp) {
  const Workpiece& wp = *inputs.workpiece;
  PixelRules rules;
  rules.heights = wp.heights.data();
  rules.matX = wp.matX;
  rules.matY = wp.matY;
  rules.topHeight = wp.TopHeight();
  rules.roundedTop = TopHeightPixels(wp);
  rules.shading = inputs.shading;
  rules.threshold = ClampThreshold(inputs.shading.shadingThreshold);
  rules.flatLevel = FlatLevel(inputs.shading);
  rules.flatColor = FlatColor(inputs.shading);
  rules.surfaceColor = inputs.surfaceColor & 0xffffffu;
  rules.colorSurface = inputs.colorSurface;
  rules.texture = TextureModeOn(inputs.textureFlags, inputs.textureBitmap);
  if (rules.texture) {
    rules.texel = TexelLookup(*inputs.textureBitmap, inputs.textureFlags, wp.matX, wp.matY, rules.topHeight);
  }
  rules.ramp = &ramp;
  rules.depthColors = inputs.depthColors;
  rules.depthRange = inputs.depthRange;
  return rules;
}

namespace {

bool BufferUsable(const PixelBuffer& buffer) {
  if (buffer.Empty() || buffer.stride < buffer.width * 3) return false;
  return buffer.bytes.size() >= static_cast<size_t>(buffer.stride) * static_cast<size_t>(buffer.height);
}

}  // namespace

bool CanPaint(const RenderInputs& inputs, const PixelBuffer& buffer) {
  if (inputs.workpiece == nullptr || inputs.orientation < 0 || inputs.orientation > 7) return false;
  const Workpiece& wp = *inputs.workpiece;
  if (wp.matX <= 0 || wp.matY <= 0) return false;
  if (wp.heights.size() < static_cast<size_t>(wp.matX) * static_cast<size_t>(wp.matY)) return false;
  if (!BufferUsable(buffer)) return false;
  const ImageSize size = ImageSizeForOrientation(inputs.orientation, wp);
  return buffer.width == size.width && buffer.height == size.height;
}

namespace {

void PaintPlanRows(const PixelRules& rules, PixelBuffer& buffer, int32_t yFirst, int32_t yLast) {
  for (int32_t y = yFirst; y < yLast; ++y) {
    uint8_t* p = buffer.PixelAt(1, y);
    for (int32_t x = 1; x <= rules.matX - 2; ++x, p += 3) {
      const uint32_t color = rules.PlanColor(x, y);
      p[0] = static_cast<uint8_t>(color >> 16);
      p[1] = static_cast<uint8_t>(color >> 8);
      p[2] = static_cast<uint8_t>(color);
    }
  }
}

// Paints the relief cells whose image column lies in [c0, c1), front to back. Every column
// sees its cells in the same order as in one pass over the whole grid, and columns share no
// pixel and no horizon entry, so any split of the columns gives the same bytes.
template <int O>
void PaintReliefColumns(const PixelRules& rules, PixelBuffer& buffer, int32_t* horizon, int32_t c0, int32_t c1) {
  using G = ReliefGeometry<O>;
  const int32_t mx = rules.matX, my = rules.matY;
  for (int32_t i = 1; i <= my - 2; ++i) {
    const int32_t y = G::descending ? my - 1 - i : i;
    int32_t first, last;
    G::XRangeForColumns(c0, c1, y, mx, my, first, last);
    first = std::max(first, 1);
    last = std::min(last, mx - 1);
    for (int32_t x = first; x < last; ++x) PaintReliefCell<O>(rules, buffer, horizon, x, y);
  }
}

template <int O>
void CountCellsPerColumn(int32_t matX, int32_t matY, std::vector<int64_t>& counts) {
  using G = ReliefGeometry<O>;
  counts.assign(static_cast<size_t>(matX + matY) + 1, 0);
  for (int32_t y = 1; y <= matY - 2; ++y) {
    const int32_t a = G::Column(1, y, matX, matY);
    const int32_t b = G::Column(matX - 2, y, matX, matY);
    counts[static_cast<size_t>(std::min(a, b))] += 1;
    counts[static_cast<size_t>(std::max(a, b)) + 1] -= 1;
  }
  int64_t running = 0;
  for (auto& v : counts) {
    running += v;
    v = running;
  }
}

// Runs parts 1..n-1 on their own threads and part 0 on this one. A part whose thread cannot
// be started runs here instead, so the result never depends on the threads obtained.
template <typename Part>
void RunParts(int32_t parts, const Part& part) {
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(parts));
  for (int32_t i = 1; i < parts; ++i) {
    try {
      workers.emplace_back(part, i);
    } catch (const std::system_error&) {
      part(i);
    }
  }
  part(0);
  for (auto& w : workers) w.join();
}

template <int O>
void PaintRelief(const PixelRules& rules, PixelBuffer& buffer, int32_t threadCount) {
  if (rules.matX < 3 || rules.matY < 3) return;  // no inner cell to paint
  const int32_t columns = rules.matX + rules.matY;
  std::vector<int32_t> horizon(static_cast<size_t>(columns), 0);
  threadCount = std::min(threadCount, columns);
  if (threadCount <= 1) {
    PaintReliefColumns<O>(rules, buffer, horizon.data(), 0, columns);
    return;
  }
  // Column ranges with about the same number of cells each.
  std::vector<int64_t> counts;
  CountCellsPerColumn<O>(rules.matX, rules.matY, counts);
  int64_t total = 0;
  for (int32_t c = 0; c < columns; ++c) total += counts[static_cast<size_t>(c)];
  std::vector<int32_t> bounds(static_cast<size_t>(threadCount) + 1, columns);
  bounds[0] = 0;
  int64_t seen = 0;
  int32_t part = 1;
  for (int32_t c = 0; c < columns && part < threadCount; ++c) {
    seen += counts[static_cast<size_t>(c)];
    while (part < threadCount && seen * threadCount >= total * part) bounds[static_cast<size_t>(part++)] = c + 1;
  }
  RunParts(threadCount, [&](int32_t i) {
    PaintReliefColumns<O>(rules, buffer, horizon.data(), bounds[static_cast<size_t>(i)],
                          bounds[static_cast<size_t>(i) + 1]);
  });
}

void PaintPlan(const PixelRules& rules, PixelBuffer& buffer, int32_t threadCount) {
  const int32_t rows = rules.matY - 2;
  if (rows <= 0 || rules.matX < 3) return;
  const int32_t parts = std::clamp(threadCount, 1, rows);
  RunParts(parts, [&](int32_t i) {
    PaintPlanRows(rules, buffer, 1 + static_cast<int32_t>(static_cast<int64_t>(rows) * i / parts),
                  1 + static_cast<int32_t>(static_cast<int64_t>(rows) * (i + 1) / parts));
  });
}

}  // namespace

bool RedrawShadedImage(const RenderInputs& inputs, PixelBuffer& buffer, int32_t threadCount) {
  // The picture is white first whatever follows: without heights to paint, an old picture
  // would show a workpiece that is no longer there.
  if (!BufferUsable(buffer)) return false;
  std::memset(buffer.bytes.data(), 255, static_cast<size_t>(buffer.stride) * static_cast<size_t>(buffer.height));
  if (!CanPaint(inputs, buffer)) return false;
  const ShadingSettings& s = inputs.shading;
  // The plain-mode colours of sloped cells, tabulated by the same rule as the run's ramp.
  ShadingRamp ramp;
  BuildShadingRamp(s.objR, s.objG, s.objB, s.shadingThreshold, ramp);
  const PixelRules rules = MakePixelRules(inputs, ramp);
  const int32_t threads = std::max(threadCount, 1);
  switch (inputs.orientation) {
    case 0:
      PaintRelief<0>(rules, buffer, threads);
      break;
    case 1:
      PaintRelief<1>(rules, buffer, threads);
      break;
    case 2:
      PaintRelief<2>(rules, buffer, threads);
      break;
    case 3:
      PaintRelief<3>(rules, buffer, threads);
      break;
    default:
      PaintPlan(rules, buffer, threads);
      break;
  }
  return true;
}

}  // namespace kelvora
