#include "render2d/grid_title.h"

#include <cstdio>

#include "render2d/view_geometry.h"

namespace kelvora {
namespace {

constexpr float kInchPerMm = 0.03937008f;

// trunc(numerator / d + 0.5): the quotient in single precision, the half added in double.
int64_t RoundedQuotient(int64_t numerator, float d) {
  const double q = static_cast<double>(static_cast<float>(numerator) / d) + 0.5;
  if (!(q == q) || q < 0.0) return 0;
  if (q >= 9.0e18) return int64_t{9000000000000000000};
  return static_cast<int64_t>(q);
}

int32_t GreatestCommonDivisor(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return static_cast<int32_t>(a);
}

GridPen PenOfLine(int64_t count, const GridScale& grid) {
  if (count % grid.periodThick == 0) return GridPen::kThick;
  if (count % grid.periodThin == 0) return GridPen::kThin;
  if (count % grid.periodGrey == 0) return GridPen::kGrey;
  return GridPen::kLight;
}

// Distance unit per inch of the grid step: tenths of a millimetre or 1/256 inch.
int64_t UnitsPerInch(const GridScale& grid) { return grid.useInch ? 256 : 254; }

template <typename PositionOf>
void GridLines(int32_t length, const GridScale& grid, std::vector<GridLine>& lines, PositionOf positionOf) {
  lines.clear();
  if (!(grid.dotsPerInch > 0.0f) || grid.step <= 0) return;
  const int64_t f = UnitsPerInch(grid);
  int64_t next = 0;
  int64_t count = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (RoundedQuotient(int64_t{i} * f, grid.dotsPerInch) < next) continue;
    lines.push_back({positionOf(i), PenOfLine(count, grid)});
    next += grid.step;
    ++count;
  }
}

}  // namespace

GridScale ComputeGridScale(int32_t zoom, int32_t resolution, int32_t scale, bool useInch) {
  GridScale grid;
  grid.useInch = useInch;
  if (zoom <= 0 || resolution <= 0 || scale <= 0) return grid;
  grid.dotsPerInch = static_cast<float>(zoom) * static_cast<float>(resolution) / static_cast<float>(scale);
  if (!useInch) {
    const int64_t a = RoundedQuotient(4064, grid.dotsPerInch);
    int64_t p = 1;
    if (a >= 10) {
      p = 10;
      while (a / p > 9) p *= 10;
    }
    const int64_t digit = a / p;
    if (digit < 3) {
      grid.step = static_cast<int32_t>(p);
      grid.periodThick = 50, grid.periodThin = 10, grid.periodGrey = 5;
    } else if (digit < 6) {
      grid.step = static_cast<int32_t>(2 * p);
      grid.periodThick = 50, grid.periodThin = 25, grid.periodGrey = 5;
    } else {
      grid.step = static_cast<int32_t>(5 * p);
      grid.periodThick = 20, grid.periodThin = 10, grid.periodGrey = 2;
    }
  } else {
    const int64_t a = RoundedQuotient(8192, grid.dotsPerInch);
    int64_t p = 1;
    if (a >= 2) {
      p = 2;
      while (a / p > 1) p *= 2;
    }
    grid.step = static_cast<int32_t>(a / p < 2 ? p : 2 * p);
    grid.periodThick = 8, grid.periodThin = 4, grid.periodGrey = 2;
  }
  return grid;
}

TitleTexts MakeTitleTexts(float sizeX, float sizeY, float sizeZ, int32_t scale, int32_t zoom, int32_t resolution,
                          const GridScale& grid) {
  char buffer[256];
  TitleTexts texts;
  if (!grid.useInch) {
    const DotFraction dot = DotSizeFraction(scale, zoom, resolution);
    std::snprintf(buffer, sizeof buffer, "Kelvora <X:%.01f, Y:%.01f, Z:%.01f> (1dot: %d/%d%s)", sizeX, sizeY, sizeZ,
                  dot.numerator, dot.denominator, "mm");
    texts.title = buffer;
    std::snprintf(buffer, sizeof buffer, "%s : [%d.%01d%s]", texts.title.c_str(), grid.step / 10, grid.step % 10, "mm");
    texts.gridTitle = buffer;
    return texts;
  }
  int64_t numerator = scale;
  int64_t denominator = int64_t{zoom} * resolution;
  const int32_t divisor = numerator > 0 && denominator > 0 ? GreatestCommonDivisor(numerator, denominator) : 1;
  numerator /= divisor;
  denominator /= divisor;
  std::snprintf(buffer, sizeof buffer, "X:%.03f, Y:%.03f, Z:%.03f (1dot: %lld/%lld%s)", sizeX * kInchPerMm,
                sizeY * kInchPerMm, sizeZ * kInchPerMm, static_cast<long long>(numerator),
                static_cast<long long>(denominator), "inch");
  texts.title = buffer;
  const int64_t g = int64_t{grid.step} * 1000;
  std::snprintf(buffer, sizeof buffer, "%s : [%lld.%03lld%s]", texts.title.c_str(), static_cast<long long>(g / 256000),
                static_cast<long long>((g / 256) % 1000), "inch");
  texts.gridTitle = buffer;
  return texts;
}

void VerticalGridLines(int32_t width, const GridScale& grid, std::vector<GridLine>& lines) {
  GridLines(width, grid, lines, [](int32_t i) { return i; });
}

void HorizontalGridLines(int32_t height, const GridScale& grid, std::vector<GridLine>& lines) {
  GridLines(height, grid, lines, [height](int32_t i) { return height - 1 - i; });
}

}  // namespace kelvora
