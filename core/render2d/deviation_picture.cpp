#include "render2d/deviation_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kelvora {
namespace {

constexpr Rgb kWithin{40, 170, 60};
constexpr Rgb kLeftLight{170, 205, 255};
constexpr Rgb kLeftDark{10, 30, 150};
constexpr Rgb kGougeLight{255, 150, 140};
constexpr Rgb kGougeDark{170, 0, 0};
constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};

// The smaller grids are magnified so that the map is at least this many pixels across.
constexpr int32_t kSmallestMapSide = 400;
constexpr int32_t kLegendWidth = 190;
constexpr int32_t kLegendHeight = 150;
constexpr int32_t kTextSize = 2;

Rgb Blend(Rgb from, Rgb to, double share) {
  share = std::clamp(share, 0.0, 1.0);
  auto mix = [share](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * share)); };
  return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

std::string Millimetres(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The legend, from the deepest gouge down to the most material left, its top-left corner at
// (left, top) from the picture's top edge.
void DrawLegend(PixelBuffer& picture, int32_t left, int32_t top, const DeviationMap& map) {
  const std::string tolerance = Millimetres(map.toleranceMm);
  const struct {
    Rgb colour;
    std::string label;
  } entries[] = {{kGougeDark, "gouge " + Millimetres(map.maxGougeMm)},
                 {kGougeLight, "gouge >" + tolerance},
                 {kWithin, "within +-" + tolerance},
                 {kLeftLight, "left >" + tolerance},
                 {kLeftDark, "left " + Millimetres(map.maxLeftMm)}};
  DrawTinyText(picture, left, top, "deviation mm", kTextSize, kInk);
  top += 20;
  for (const auto& entry : entries) {
    FillRect(picture, left, top, 18, 18, entry.colour);
    DrawTinyText(picture, left + 26, top + 4, entry.label, kTextSize, kInk);
    top += 24;
  }
}

}  // namespace

PixelBuffer DrawDeviationLegend(const DeviationMap& map) {
  if (map.width <= 0 || map.height <= 0 || map.deviationMm.empty()) return {};
  PixelBuffer legend = FilledPicture(kLegendWidth, kLegendHeight, kBackground);
  DrawLegend(legend, 10, 10, map);
  return legend;
}

Rgb DeviationColour(const DeviationMap& map, float deviationMm) {
  const double d = deviationMm;
  const double tolerance = map.toleranceMm;
  if (std::fabs(d) <= tolerance) return kWithin;
  if (d > 0.0) {
    const double span = map.maxLeftMm - tolerance;
    return Blend(kLeftLight, kLeftDark, span > 0.0 ? (d - tolerance) / span : 1.0);
  }
  const double span = map.maxGougeMm - tolerance;
  return Blend(kGougeLight, kGougeDark, span > 0.0 ? (-d - tolerance) / span : 1.0);
}

PixelBuffer DrawDeviationPicture(const DeviationMap& map) {
  if (map.width <= 0 || map.height <= 0 || map.deviationMm.empty()) return {};
  const int32_t longest = std::max(map.width, map.height);
  const int32_t magnify = std::clamp(kSmallestMapSide / longest, 1, 16);
  const int32_t mapWidth = map.width * magnify;
  const int32_t mapHeight = map.height * magnify;
  PixelBuffer picture = FilledPicture(mapWidth + kLegendWidth, std::max(mapHeight, kLegendHeight), kBackground);
  for (int32_t y = 0; y < map.height; ++y) {
    for (int32_t x = 0; x < map.width; ++x) {
      const Rgb colour = DeviationColour(map, map.deviationMm[static_cast<size_t>(y) * map.width + x]);
      for (int32_t b = 0; b < magnify; ++b) {
        uint8_t* pixel = picture.PixelAt(x * magnify, y * magnify + b);
        for (int32_t a = 0; a < magnify; ++a, pixel += 3) {
          pixel[0] = colour.blue;
          pixel[1] = colour.green;
          pixel[2] = colour.red;
        }
      }
    }
  }
  DrawLegend(picture, mapWidth + 10, 10, map);
  return picture;
}

std::string FormatDeviationSummary(const DeviationMap& map, const std::optional<WorstGougePlace>& worst, bool useInch) {
  const double factor = useInch ? 0.03937008 : 1.0;
  const char* unit = useInch ? "in" : "mm";
  const int length = useInch ? 5 : 4;
  const int place = useInch ? 3 : 2;
  char text[400];
  int n = std::snprintf(text, sizeof text, "Largest gouge %.*f %s", length, map.maxGougeMm * factor, unit);
  if (worst) {
    n += std::snprintf(text + n, sizeof text - n, " at x %.*f, y %.*f %s", place, worst->xMm * factor, place,
                       worst->yMm * factor, unit);
    switch (worst->line) {
      case GougeLine::kNamed:
        n += std::snprintf(text + n, sizeof text - n, ", cut last by line %d", worst->number);
        break;
      case GougeLine::kNotCut:
        n += std::snprintf(text + n, sizeof text - n, ", not cut by the tool path");
        break;
      case GougeLine::kNotRecorded:
        n += std::snprintf(text + n, sizeof text - n, ", cut before lines were recorded (Redo Cutting names the line)");
        break;
      case GougeLine::kNoToolPath:
        break;
    }
  }
  std::snprintf(text + n, sizeof text - n,
                "; most left %.*f %s; beyond +-%.*f %s: gouges %.3f mm\u00b3, left %.3f mm\u00b3", length,
                map.maxLeftMm * factor, unit, length, map.toleranceMm * factor, unit, map.gougeMm3, map.leftMm3);
  return text;
}

}  // namespace kelvora
