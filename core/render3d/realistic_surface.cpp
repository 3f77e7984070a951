/*
 * Chooses the unlit colour of each point on the height field and draws the legends that explain
 * the marks. The constructor settles base colours, texture and usable mark grids once; MarkedTop
 * and Wall then only read that state for each sample. Checks and deviations are looked up by cell
 * index, column + row * matX, so a grid is accepted only if it covers the whole workpiece. The
 * legend functions share one box layout and take their colours from the same CheckKind and
 * DeviationColour sources as the surface, so swatches and cells agree.
 */
#include "render3d/realistic_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "render2d/check_overlay.h"
#include "render2d/depth_colors.h"
#include "render2d/deviation_picture.h"
#include "render2d/tiny_text.h"

namespace kelvora {

namespace {

// Red is the lowest byte and the top byte is dropped: 0x00FF8000 gives 0, 128, 255. Floats let the
// callers fade and blend without rounding at each step.
SurfaceRgb RgbOfWord(uint32_t word) {
  return {static_cast<float>(word & 0xffu), static_cast<float>(word >> 8 & 0xffu),
          static_cast<float>(word >> 16 & 0xffu)};
}

// Same byte order as RgbOfWord, but kept as bytes because the legend's swatches are filled with
// Rgb.
Rgb RgbOfWordBytes(uint32_t word) {
  return {static_cast<uint8_t>(word & 0xffu), static_cast<uint8_t>(word >> 8 & 0xffu),
          static_cast<uint8_t>(word >> 16 & 0xffu)};
}

std::string Millimetres(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

constexpr int32_t kTextSize = 2;
constexpr int32_t kMargin = 8;
constexpr int32_t kSwatch = 14;
constexpr int32_t kLine = 20;
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kPaper{255, 255, 255};

struct LegendEntry {
  Rgb colour;
  std::string label;
};

// A framed white box with a title and one swatch per entry; `right` puts it in the top right
// corner instead of the top left.
void DrawLegend(PixelBuffer& picture, const std::string& title, const std::vector<LegendEntry>& entries, bool right) {
  // No entries means no box at all, not a lone title.
  if (picture.Empty() || entries.empty()) return;
  int32_t textWidth = TinyTextWidth(title, kTextSize);
  // The 8 is the gap between swatch and label; it must match the offset used when the label is
  // drawn below.
  for (const LegendEntry& e : entries) textWidth = std::max(textWidth, kSwatch + 8 + TinyTextWidth(e.label, kTextSize));
  const int32_t width = textWidth + 12;
  // One line per entry plus the title: five entries give 20 * 6 + 8 = 128, so the test below drops
  // that legend from pictures under 204 pixels high.
  const int32_t height = kLine * static_cast<int32_t>(entries.size() + 1) + 8;
  // A legend that would hide much of a small picture is left out.
  if (2 * (width + kMargin) > picture.width || 3 * (height + kMargin) > 2 * picture.height) return;
  const int32_t left = right ? picture.width - kMargin - width : kMargin;
  FillRect(picture, left, kMargin, width, height, kInk);
  FillRect(picture, left + 1, kMargin + 1, width - 2, height - 2, kPaper);
  int32_t top = kMargin + 7;
  DrawTinyText(picture, left + 6, top, title, kTextSize, kInk);
  for (const LegendEntry& e : entries) {
    top += kLine;
    FillRect(picture, left + 6, top - 2, kSwatch, kSwatch, kInk);
    FillRect(picture, left + 7, top - 1, kSwatch - 2, kSwatch - 2, e.colour);
    DrawTinyText(picture, left + 6 + kSwatch + 8, top + 1, e.label, kTextSize, kInk);
  }
}

}  // namespace

// Keeps pointers into the mark grids and to the deviation map, so these must outlive the object
// and not be resized meanwhile.
SurfaceColours::SurfaceColours(const Scene3D& scene, bool depthColors, const SurfaceMarks& marks, float deepest)
    : workpiece_(*scene.workpiece),
      top_(scene.workpiece->TopHeight()),
      deepest_(deepest),
      depthColors_(depthColors),
      textured_(TextureModeOn(scene.look.textureFlags, scene.look.textureBitmap)) {
  const Workpiece& w = workpiece_;
  if (textured_) texel_ = TexelLookup(*scene.look.textureBitmap, scene.look.textureFlags, w.matX, w.matY, top_);
  const SurfaceLook& look = scene.look;
  const SurfaceRgb workpiece = RgbOfWord(WorkpieceColorOf(look));
  colorSurface_ = look.colorSurface;
  if (look.colorSurface) {
    uncut_ = RgbOfWord(look.surfaceColor);
    cut_ = workpiece;
  } else {
    // Without Color Surface the cut faces show the workpiece colour a little lighter, as
    // freshly cut material does, so a pocket floor never has the colour of the top face.
    uncut_ = workpiece;
    // Moves each channel 35 % of the way to white: 100 becomes 154.25, and 255 stays put, so
    // nothing overflows.
    for (size_t k = 0; k < 3; ++k) cut_[k] = workpiece[k] + (255.0f - workpiece[k]) * 0.35f;
  }
  const size_t cells = static_cast<size_t>(w.matX) * static_cast<size_t>(w.matY);
  // A grid with too few cells is ignored as if absent, since MarkedTop indexes it without a bounds
  // check.
  if (marks.checkCells != nullptr && marks.checkCells->size() >= cells) checks_ = marks.checkCells->data();
  if (marks.rapidCells != nullptr && marks.rapidCells->size() >= cells) rapid_ = marks.rapidCells->data();
  const DeviationMap* map = marks.deviation;
  // Width and height must match too: a map of equal cell count but another shape would be read
  // with its rows shifted.
  if (map != nullptr && map->width == w.matX && map->height == w.matY && map->deviationMm.size() >= cells) {
    deviation_ = map;
  }
  // Byte-wide sums, which the compiler turns into wide ones: a pass over 12 million cells
  // takes about a millisecond.
  uint8_t found = 0, rapid = 0;
  for (size_t i = 0; checks_ != nullptr && i < cells; ++i) found |= checks_[i];
  for (size_t i = 0; rapid_ != nullptr && i < cells; ++i) rapid |= rapid_[i];
  // Any non-zero rapid cell counts as one kRapid bit, in the 1 << kind layout that
  // DrawChecksLegend tests.
  kindsFound_ = found | (rapid != 0 ? 1u << static_cast<int>(CheckKind::kRapid) : 0u);
  plain_ = !textured_ && checks_ == nullptr && rapid_ == nullptr && deviation_ == nullptr;
}

// A deepest value of 0 (nothing cut) takes the start of the ramp instead of dividing by zero.
SurfaceRgb SurfaceColours::DepthColour(float depth) const {
  const std::array<uint8_t, 3> rgb = DepthRampColor(deepest_ > 0.0f ? depth / deepest_ : 0.0f);
  return {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2])};
}

// The first match sets the base: finite deviation, uncut top, depth ramp, then cut colour. Check
// marks are blended over whichever won. A cell with a NaN deviation falls through to the ordinary
// colours. Column and row must lie inside the grid.
SurfaceRgb SurfaceColours::MarkedTop(int32_t column, int32_t row, float raw, float depth) const {
  const size_t cell = static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(workpiece_.matX);
  SurfaceRgb base;
  const float deviation = deviation_ != nullptr ? deviation_->deviationMm[cell] : 0.0f;
  if (deviation_ != nullptr && std::isfinite(deviation)) {
    const Rgb c = DeviationColour(*deviation_, deviation);
    base = {static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue)};
  } else if (raw >= top_) {
    // The uncut top: in the surface colour with Color Surface, as the plan view shows it.
    base = textured_ && !colorSurface_ ? RgbOfWord(texel_.Color(column, row, raw)) : uncut_;
  } else if (depthColors_) {
    base = DepthColour(depth);
  } else {
    base = textured_ ? RgbOfWord(texel_.Color(column, row, raw)) : cut_;
    // Deeper cuts get darker, down to 0.7 at the deepest point and 0.85 at half that depth. The
    // depth ramp is not faded, so its colours stay comparable with a legend.
    const float fade = deepest_ > 0.0f ? 1.0f - 0.3f * depth / deepest_ : 1.0f;
    for (float& c : base) c *= fade;
  }
  uint32_t bits = checks_ != nullptr ? checks_[cell] : 0u;
  if (rapid_ != nullptr && rapid_[cell] != 0) bits |= 1u << static_cast<int>(CheckKind::kRapid);
  if (bits != 0) {
    if (const std::optional<uint32_t> mark = CheckCellColor(bits)) {
      const SurfaceRgb m = RgbOfWord(*mark);
      // An even mix keeps the surface colour visible under the mark: 200 and 100 give 150.
      for (size_t k = 0; k < 3; ++k) base[k] = 0.5f * (base[k] + m[k]);
    }
  }
  return base;
}

// Walls ignore marks and depth colours, and take the texture even with Color Surface on, unlike
// the uncut top.
SurfaceRgb SurfaceColours::Wall(int32_t column, int32_t row, float height) const {
  return textured_ ? RgbOfWord(texel_.Color(column, row, height)) : uncut_;
}

// The list fixes the order of the entries; bits of kinds outside it add nothing.
void DrawChecksLegend(PixelBuffer& picture, uint32_t kindBits) {
  std::vector<LegendEntry> entries;
  for (CheckKind kind :
       {CheckKind::kShank, CheckKind::kHolder, CheckKind::kFixture, CheckKind::kTable, CheckKind::kRapid}) {
    if ((kindBits & (1u << static_cast<int>(kind))) == 0) continue;
    entries.push_back({RgbOfWordBytes(CheckKindColor(kind)), CheckKindName(kind)});
  }
  DrawLegend(picture, "checks", entries, false);
}

void DrawDeviationLegend(PixelBuffer& picture, const DeviationMap& map) {
  // The ends of each ramp as the map's picture shows them, whatever the deviations found: a
  // map of the limits alone, each a millimetre beyond the tolerance.
  DeviationMap ends;
  ends.toleranceMm = map.toleranceMm;
  // The extra millimetre keeps both ramps from being empty even if the map found no deviation; the
  // labels still show the map's own maxima.
  ends.maxGougeMm = ends.maxLeftMm = map.toleranceMm + 1.0;
  const float tolerance = static_cast<float>(map.toleranceMm);
  // The next float above the tolerance gives the colour just outside the band, where the ramp
  // begins.
  const float beyond = std::nextafter(tolerance, std::numeric_limits<float>::infinity());
  const float far = static_cast<float>(ends.maxLeftMm);
  const std::string band = Millimetres(map.toleranceMm);
  // Negative deviations are gouges, positive ones material left. With a tolerance of 0.05 the
  // swatches are sampled at -1.05, just below -0.05, 0, just above 0.05, and 1.05.
  const std::vector<LegendEntry> entries = {{DeviationColour(ends, -far), "gouge " + Millimetres(map.maxGougeMm)},
                                            {DeviationColour(ends, -beyond), "gouge >" + band},
                                            {DeviationColour(ends, 0.0f), "within +-" + band},
                                            {DeviationColour(ends, beyond), "left >" + band},
                                            {DeviationColour(ends, far), "left " + Millimetres(map.maxLeftMm)}};
  DrawLegend(picture, "deviation mm", entries, true);
}

}  // namespace kelvora
