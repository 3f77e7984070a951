#include "render2d/cutting_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvora {

float GraphIntervalSeconds(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kGraphIntervals.size())) index = kDefaultGraphIntervalIndex;
  return kGraphIntervals[static_cast<size_t>(index)];
}

GraphScale HalveFullScale(GraphScale scale) {
  if (scale.numerator >= 2) {
    scale.numerator /= 2;
  } else if (scale.denominator < kGraphScaleLimit) {
    scale.denominator *= 2;
  }
  return scale;
}

GraphScale DoubleFullScale(GraphScale scale) {
  if (scale.denominator >= 2) {
    scale.denominator /= 2;
  } else if (scale.numerator < kGraphScaleLimit) {
    scale.numerator *= 2;
  }
  return scale;
}

std::string GraphIntervalText(float seconds) {
  char text[64];
  if (seconds >= 60.0f) {
    std::snprintf(text, sizeof text, "Update time\n(%2d minutes)", static_cast<int>(seconds * 0.016666668f));
  } else {
    std::snprintf(text, sizeof text, "Update time\n(%3.1f seconds)", static_cast<double>(seconds));
  }
  return text;
}

std::string GraphMaximumText(GraphKind kind, float fullScale, bool useInch) {
  char text[96];
  if (kind == GraphKind::kCuttingVolume) {
    std::snprintf(text, sizeof text, "MAX:%4.3lf(mm^3/s)", static_cast<double>(fullScale));
  } else if (useInch) {
    std::snprintf(text, sizeof text, "MAX:%4.3lf(%s)", static_cast<double>(fullScale) / 25.4, "inch");
  } else {
    std::snprintf(text, sizeof text, "MAX:%4.3lf(%s)", static_cast<double>(fullScale), "mm");
  }
  return text;
}

namespace {

// trunc(v * denominator * Hc / (numerator * base) + 0.5) when that lies in 0..Hc - 1; the
// comparison comes first, so a huge or undefined value is never converted.
bool RowsOf(float value, float base, GraphScale scale, int32_t chartHeight, int32_t& rows) {
  const float scaled = value * static_cast<float>(scale.denominator) * static_cast<float>(chartHeight) /
                       (static_cast<float>(scale.numerator) * base);
  const double rounded = static_cast<double>(scaled) + 0.5;
  if (!(rounded >= 0.0) || rounded >= static_cast<double>(chartHeight)) return false;
  rows = static_cast<int32_t>(rounded);
  return true;
}

}  // namespace

SampleHeight HeightOfSample(float value, float base, GraphScale scale, int32_t chartHeight) {
  int32_t rows = 0;
  if (!RowsOf(value, base, scale, chartHeight, rows) || rows >= chartHeight - 1) return {};
  return {true, rows};
}

IntRect PlaceGraphWindow(const IntRect& viewClient, int32_t width, int32_t height, int32_t top,
                         const IntRect* otherWindow) {
  IntRect placed{viewClient.right - width, viewClient.top + top, viewClient.right, viewClient.top + top + height};
  if (otherWindow != nullptr && otherWindow->right > placed.left && otherWindow->top < placed.bottom) {
    placed.top = otherWindow->bottom;
    placed.bottom = placed.top + height;
  }
  return placed;
}

CuttingGraph::CuttingGraph(GraphKind kind, bool useInch) : kind_(kind), useInch_(useInch) { UpdateMaximumText(); }

float CuttingGraph::FullScale() const {
  return base_ * static_cast<float>(scale_.numerator) / static_cast<float>(scale_.denominator);
}

ChartColor CuttingGraph::dataColor() const {
  return kind_ == GraphKind::kCuttingVolume ? kVolumeColor : kBladeLengthColor;
}

void CuttingGraph::Open(int32_t chartWidth, int32_t chartHeight) {
  Close();
  open_ = true;
  if (chartWidth < 3 || chartHeight < 3) return;
  samples_.assign(static_cast<size_t>(chartWidth), 0.0f);
  maxima_.assign(static_cast<size_t>(chartWidth), 0.0f);
  marked_.assign(static_cast<size_t>(chartWidth), 0);
  chart_.width = chartWidth;
  chart_.height = chartHeight;
  chart_.stride = StrideForWidth(chartWidth);
  chart_.bytes.assign(static_cast<size_t>(chart_.stride) * static_cast<size_t>(chartHeight), 0);
  RebuildChart();
}

void CuttingGraph::Close() {
  open_ = false;
  samples_ = {};
  maxima_ = {};
  marked_ = {};
  chart_ = {};
  writePosition_ = 0;
  markPosition_ = 0;
}

void CuttingGraph::SetSamplingInterval(float seconds) {
  markPeriod_ = kGraphMarkPeriod;
  intervalText_ = GraphIntervalText(seconds);
}

void CuttingGraph::SetScale(float base) {
  base_ = base;
  runningMaximum_ = 0.0f;
  UpdateMaximumText();
  RebuildChart();
}

void CuttingGraph::ScaleUp() {
  scale_ = HalveFullScale(scale_);
  UpdateMaximumText();
  RebuildChart();
}

void CuttingGraph::ScaleDown() {
  scale_ = DoubleFullScale(scale_);
  UpdateMaximumText();
  RebuildChart();
}

void CuttingGraph::UpdateMaximumText() { maximumText_ = GraphMaximumText(kind_, FullScale(), useInch_); }

void CuttingGraph::AddSample(int32_t index, float value) {
  const int32_t n = static_cast<int32_t>(samples_.size());
  if (n == 0) return;
  if (index % markPeriod_ == 0) markPosition_ = writePosition_;
  samples_[static_cast<size_t>(writePosition_)] = value;
  if (value > runningMaximum_) runningMaximum_ = value;
  maxima_[static_cast<size_t>(writePosition_)] = runningMaximum_;
  marked_[static_cast<size_t>(writePosition_)] = index % kGraphMarkPeriod == 0 ? 1 : 0;
  writePosition_ = writePosition_ + 1 == n ? 0 : writePosition_ + 1;
  const int32_t x = chart_.width - 2;
  if (index % kGraphMarkPeriod == 0) DrawMark(x);
  DrawSample(x, value, runningMaximum_);
  ScrollLeft();
}

void CuttingGraph::AddEmptySamples(int32_t firstIndex, int64_t count) {
  const int32_t n = static_cast<int32_t>(samples_.size());
  if (n == 0 || count <= 0) return;
  const auto indexAt = [firstIndex](int64_t j) {
    return static_cast<int32_t>(static_cast<uint32_t>(firstIndex) + static_cast<uint32_t>(static_cast<uint64_t>(j)));
  };
  // A short run is drawn sample by sample; of a longer one only the last n samples stay in
  // the ring, and the chart is drawn once from them.
  constexpr int64_t kDrawnOneByOne = 8;
  if (count <= kDrawnOneByOne) {
    for (int64_t j = 0; j < count; ++j) AddSample(indexAt(j), 0.0f);
    return;
  }
  const int64_t dropped = count > n ? count - n : 0;
  // The latest mark among the dropped samples, which only moved the write position.
  for (int64_t j = dropped - 1; j >= 0 && j >= dropped - markPeriod_; --j) {
    if (indexAt(j) % markPeriod_ == 0) {
      markPosition_ = static_cast<int32_t>((writePosition_ + j) % n);
      break;
    }
  }
  writePosition_ = static_cast<int32_t>((writePosition_ + dropped) % n);
  if (runningMaximum_ < 0.0f) runningMaximum_ = 0.0f;
  for (int64_t j = dropped; j < count; ++j) {
    const int32_t index = indexAt(j);
    const auto slot = static_cast<size_t>(writePosition_);
    if (index % markPeriod_ == 0) markPosition_ = writePosition_;
    samples_[slot] = 0.0f;
    maxima_[slot] = runningMaximum_;
    marked_[slot] = index % kGraphMarkPeriod == 0 ? 1 : 0;
    writePosition_ = writePosition_ + 1 == n ? 0 : writePosition_ + 1;
  }
  RebuildChart();
}

void CuttingGraph::RebuildChart() {
  if (chart_.Empty()) return;
  const int32_t w = chart_.width, h = chart_.height;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) SetPixel(x, y, kChartBackground);
  }
  for (int32_t row : {h - h / 4 - 1, h - 3 * h / 4 - 1}) {
    for (int32_t x = 0; x < w; ++x) SetPixel(x, row, kChartQuarterLine);
  }
  for (int32_t x = 0; x < w; ++x) SetPixel(x, h - (2 * h / 4 + 1), kChartMiddleLine);

  const int32_t n = static_cast<int32_t>(samples_.size());
  // Newest first, from the column where AddSample draws. Each slot remembers whether its
  // sample got a mark line, so a rebuilt chart looks exactly like the one drawn sample by
  // sample, also where runs of different lengths follow each other.
  int32_t i = writePosition_;
  for (int32_t c = w - 2; c >= 1; --c) {
    i = i == 0 ? n - 1 : i - 1;
    if (marked_[static_cast<size_t>(i)] != 0) DrawMark(c);
    DrawSample(c, samples_[static_cast<size_t>(i)], maxima_[static_cast<size_t>(i)]);
  }
  ScrollLeft();
}

void CuttingGraph::SetPixel(int32_t x, int32_t y, ChartColor color) {
  uint8_t* p = chart_.PixelAt(x, chart_.height - 1 - y);
  p[0] = color.blue;
  p[1] = color.green;
  p[2] = color.red;
}

ChartColor CuttingGraph::ChartPixel(int32_t x, int32_t y) const {
  const uint8_t* p = chart_.PixelAt(x, chart_.height - 1 - y);
  return {p[2], p[1], p[0]};
}

void CuttingGraph::DrawColumn(int32_t x, int32_t y0, int32_t y1, ChartColor color) {
  for (int32_t y = std::max(0, y0); y <= std::min(chart_.height - 1, y1); ++y) SetPixel(x, y, color);
}

void CuttingGraph::DrawMark(int32_t x) { DrawColumn(x, 0, chart_.height - 1, kChartQuarterLine); }

// The data line rises from the bottom row; an in-scale sample ends one row below its height,
// where the running maximum's dot caps it when this sample is the maximum.
void CuttingGraph::DrawSample(int32_t x, float value, float maximum) {
  const int32_t h = chart_.height;
  const SampleHeight height = HeightOfSample(value, base_, scale_, h);
  if (!height.onScale) {
    DrawColumn(x, 0, h - 1, dataColor());
    return;
  }
  DrawColumn(x, h - height.rows, h - 1, dataColor());
  int32_t top = 0;
  if (RowsOf(maximum, base_, scale_, h, top)) SetPixel(x, h - 1 - top, dataColor());
}

void CuttingGraph::ScrollLeft() {
  const size_t rowBytes = static_cast<size_t>(chart_.width - 1) * 3;
  for (int32_t row = 0; row < chart_.height; ++row) {
    uint8_t* p = chart_.PixelAt(0, row);
    std::copy(p + 3, p + 3 + rowBytes, p);
  }
}

}  // namespace kelvora
