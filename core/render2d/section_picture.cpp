#include "render2d/section_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "render2d/tiny_text.h"

namespace kelvora {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kMaterial{200, 170, 120};
constexpr Rgb kSurface{90, 50, 10};
constexpr Rgb kGrid{215, 215, 215};
constexpr Rgb kGridOnMaterial{178, 150, 104};
constexpr Rgb kOutline{0, 0, 0};
constexpr int32_t kTextSize = 2;
constexpr int32_t kMarginLeft = 70, kMarginRight = 12, kMarginTop = 12, kMarginBottom = 30;

// A step of 1, 2 or 5 times a power of ten that gives about `lines` grid lines over `span`.
double GridStep(double span, int lines) {
  const double rough = span / lines;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10.0 * power;
}

// A grid line over air and material alike, leaving the surface line and the outline whole.
void GridLine(PixelBuffer& picture, int32_t left, int32_t top, int32_t width, int32_t height) {
  for (int32_t y = std::max(top, 0); y < std::min(top + height, picture.height); ++y) {
    for (int32_t x = std::max(left, 0); x < std::min(left + width, picture.width); ++x) {
      uint8_t* p = picture.PixelAt(x, picture.height - 1 - y);
      const auto is = [p](Rgb c) { return p[0] == c.blue && p[1] == c.green && p[2] == c.red; };
      const Rgb colour = is(kMaterial) ? kGridOnMaterial : kGrid;
      if (is(kMaterial) || is(kBackground)) {
        p[0] = colour.blue;
        p[1] = colour.green;
        p[2] = colour.red;
      }
    }
  }
}

std::string Label(double value, double step) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step))), value);
  return text;
}

}  // namespace

std::optional<double> SectionPlot::DistanceAt(int32_t x) const {
  if (width <= 0 || x < left || x >= left + width) return std::nullopt;
  return firstMm + (x - left + 0.5) * (lastMm - firstMm) / width;
}

std::optional<SectionPlot> PlotOfSection(const SectionProfile& profile, int32_t width, int32_t height) {
  if (profile.samples.empty() || !(profile.thicknessMm > 0.0)) return std::nullopt;
  SectionPlot plot;
  plot.left = kMarginLeft;
  plot.top = kMarginTop;
  plot.width = width - kMarginLeft - kMarginRight;
  plot.height = height - kMarginTop - kMarginBottom;
  if (plot.width < 10 || plot.height < 10) return std::nullopt;
  // From where the line enters the block to where it leaves: half a sample beyond each end.
  const double first = profile.samples.front().distanceMm;
  const double last = profile.samples.back().distanceMm;
  const double pad = profile.samples.size() > 1 ? (last - first) / (profile.samples.size() - 1) / 2.0 : 0.5;
  plot.firstMm = std::max(first - pad, 0.0);
  plot.lastMm = std::min(last + pad, profile.lengthMm);
  if (!(plot.lastMm > plot.firstMm)) plot.lastMm = plot.firstMm + 1.0;
  plot.thicknessMm = profile.thicknessMm;
  return plot;
}

const SectionSample* SampleAtDistance(const SectionProfile& profile, double distanceMm) {
  if (profile.samples.empty()) return nullptr;
  const auto after = std::lower_bound(profile.samples.begin(), profile.samples.end(), distanceMm,
                                      [](const SectionSample& s, double d) { return s.distanceMm < d; });
  if (after == profile.samples.begin()) return &*after;
  if (after == profile.samples.end()) return &profile.samples.back();
  const auto before = after - 1;
  return distanceMm - before->distanceMm <= after->distanceMm - distanceMm ? &*before : &*after;
}

PixelBuffer DrawSectionPicture(const SectionProfile& profile, int32_t width, int32_t height) {
  const std::optional<SectionPlot> found = PlotOfSection(profile, width, height);
  if (!found) return {};
  const SectionPlot& plot = *found;
  PixelBuffer picture = FilledPicture(width, height, kBackground);
  const double mmPerColumn = (plot.lastMm - plot.firstMm) / plot.width;
  const double rowsPerMm = plot.height / plot.thicknessMm;
  // The material under the surface, column by column, and the surface line on it.
  int32_t previousTop = -1;
  for (int32_t column = 0; column < plot.width; ++column) {
    const std::optional<double> d = plot.DistanceAt(plot.left + column);
    const SectionSample* sample = SampleAtDistance(profile, *d);
    const auto rows =
        static_cast<int32_t>(std::lround(std::clamp(sample->heightMm, 0.0, plot.thicknessMm) * rowsPerMm));
    const int32_t surfaceTop = plot.top + plot.height - rows;
    FillRect(picture, plot.left + column, surfaceTop, 1, rows, kMaterial);
    const int32_t from = previousTop < 0 ? surfaceTop : std::min(previousTop, surfaceTop);
    const int32_t to = previousTop < 0 ? surfaceTop : std::max(previousTop, surfaceTop);
    FillRect(picture, plot.left + column, from, 1, to - from + 2, kSurface);
    previousTop = surfaceTop;
  }
  // The grid, labelled in mm: distance along the line across, height above the bottom upwards.
  const double stepAcross = GridStep(plot.lastMm - plot.firstMm, 8);
  for (double d = std::ceil(plot.firstMm / stepAcross) * stepAcross; d <= plot.lastMm; d += stepAcross) {
    const auto x = plot.left + static_cast<int32_t>(std::lround((d - plot.firstMm) / mmPerColumn));
    GridLine(picture, x, plot.top, 1, plot.height);
    const std::string text = Label(d, stepAcross);
    DrawTinyText(picture, x - TinyTextWidth(text, kTextSize) / 2, plot.top + plot.height + 8, text, kTextSize,
                 kOutline);
  }
  const double stepUp = GridStep(plot.thicknessMm, 4);
  for (double h = 0.0; h <= plot.thicknessMm + 1e-9; h += stepUp) {
    const auto y = plot.top + plot.height - static_cast<int32_t>(std::lround(h * rowsPerMm));
    GridLine(picture, plot.left, y, plot.width, 1);
    const std::string text = Label(h, stepUp);
    DrawTinyText(picture, plot.left - 8 - TinyTextWidth(text, kTextSize), y - 5, text, kTextSize, kOutline);
  }
  // The block's outline along the line.
  FillRect(picture, plot.left, plot.top, plot.width, 1, kOutline);
  FillRect(picture, plot.left, plot.top + plot.height, plot.width, 1, kOutline);
  FillRect(picture, plot.left, plot.top, 1, plot.height + 1, kOutline);
  FillRect(picture, plot.left + plot.width - 1, plot.top, 1, plot.height + 1, kOutline);
  return picture;
}

}  // namespace kelvora
