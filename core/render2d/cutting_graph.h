#pragma once
// One cutting graph (volume cut per interval, or the used blade length) without its window:
// the full scale, the ring buffers of samples and running maxima, the interval and maximum
// texts, and the chart picture that scrolls one pixel to the left per sample. The window
// shows chart() and the two texts; everything it draws is decided here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

enum class GraphKind : int32_t { kCuttingVolume = 0, kUsedBladeLength = 1 };

// The twelve sampling intervals of "Update Interval", in seconds; index 3 (1 s) at start.
inline constexpr std::array<float, 12> kGraphIntervals{0.1f,  0.2f,  0.5f,  1.0f,   2.0f,   5.0f,
                                                       10.0f, 30.0f, 60.0f, 120.0f, 300.0f, 600.0f};
inline constexpr int32_t kDefaultGraphIntervalIndex = 3;
// The interval of an index, the default one for an index outside 0..11.
float GraphIntervalSeconds(int32_t index);

inline constexpr int32_t kGraphMarkPeriod = 60;
// Neither factor of the full scale grows past this.
inline constexpr int32_t kGraphScaleLimit = 16384;

// The full scale is base * numerator / denominator; both are powers of two, one of them 1.
struct GraphScale {
  int32_t numerator = 1;
  int32_t denominator = 1;
  bool operator==(const GraphScale&) const = default;
};
// The up arrow: half the full scale (numerator halved, else denominator doubled up to the limit).
GraphScale HalveFullScale(GraphScale scale);
// The down arrow: twice the full scale (denominator halved, else numerator doubled up to the limit).
GraphScale DoubleFullScale(GraphScale scale);

// "Update time\n(%2d minutes)" from 60 s on, else "Update time\n(%3.1f seconds)".
std::string GraphIntervalText(float seconds);
// "MAX:%4.3lf(mm^3/s)" for the volume; "MAX:%4.3lf(mm)" or, in inches, "MAX:%4.3lf(inch)"
// with the full scale divided by 25.4 for the blade length.
std::string GraphMaximumText(GraphKind kind, float fullScale, bool useInch);

// Height in chart rows of a value: trunc(v * denominator * Hc / (numerator * base) + 0.5).
// Nothing (off scale) for a value whose height would be negative, reach the top row or not be
// a number at all.
struct SampleHeight {
  bool onScale = false;
  int32_t rows = 0;
};
SampleHeight HeightOfSample(float value, float base, GraphScale scale, int32_t chartHeight);

// Where a graph window opens (screen coordinates): its right edge on the right edge of the
// view's client area, its top `top` below the client area's top; moved down below the other
// graph window when that one is open and overlaps it.
IntRect PlaceGraphWindow(const IntRect& viewClient, int32_t width, int32_t height, int32_t top,
                         const IntRect* otherWindow);

// Chart colours, red green blue.
struct ChartColor {
  uint8_t red, green, blue;
  bool operator==(const ChartColor&) const = default;
};
inline constexpr ChartColor kChartBackground{255, 255, 255};
inline constexpr ChartColor kChartQuarterLine{196, 196, 196};
inline constexpr ChartColor kChartMiddleLine{128, 128, 128};
inline constexpr ChartColor kVolumeColor{255, 0, 0};
inline constexpr ChartColor kBladeLengthColor{0, 0, 255};

class CuttingGraph {
 public:
  CuttingGraph(GraphKind kind, bool useInch);

  // Opening the window: ring buffers of one sample per chart column, all 0, and the chart
  // picture drawn. Sizes below 3 x 3 pixels give a graph that keeps no samples.
  void Open(int32_t chartWidth, int32_t chartHeight);
  // Closing the window: samples and picture released.
  void Close();
  bool IsOpen() const { return open_; }

  // At the start of an accounting run.
  void SetSamplingInterval(float seconds);
  // The full-scale value of the run: the running maximum starts again and the kept samples
  // are drawn at the new scale.
  void SetScale(float base);
  // One sample per elapsed interval; draws it at the right of the chart and scrolls.
  void AddSample(int32_t index, float value);
  // `count` samples of value 0 from index `firstIndex` on (the index wrapping): the same
  // ring, marks and chart as that many AddSample calls, at the cost of one redraw however
  // long the run.
  void AddEmptySamples(int32_t firstIndex, int64_t count);
  // The scale arrows: redraw at half or twice the full scale.
  void ScaleUp();
  void ScaleDown();

  GraphKind kind() const { return kind_; }
  float base() const { return base_; }
  GraphScale scale() const { return scale_; }
  float FullScale() const;
  float runningMaximum() const { return runningMaximum_; }
  int32_t writePosition() const { return writePosition_; }
  int32_t markPosition() const { return markPosition_; }
  const std::vector<float>& samples() const { return samples_; }
  const std::vector<float>& maxima() const { return maxima_; }
  const std::string& intervalText() const { return intervalText_; }
  const std::string& maximumText() const { return maximumText_; }
  ChartColor dataColor() const;
  // The chart area's picture, rows bottom-up like every pixel buffer.
  const PixelBuffer& chart() const { return chart_; }
  // Colour of chart pixel (x, y) with y counted from the top row.
  ChartColor ChartPixel(int32_t x, int32_t y) const;

 private:
  void UpdateMaximumText();
  void RebuildChart();
  void SetPixel(int32_t x, int32_t y, ChartColor color);
  void DrawColumn(int32_t x, int32_t y0, int32_t y1, ChartColor color);  // rows y0..y1 inclusive
  void DrawMark(int32_t x);
  void DrawSample(int32_t x, float value, float maximum);
  void ScrollLeft();

  GraphKind kind_;
  bool useInch_;
  bool open_ = false;
  float base_ = 16.0f;
  GraphScale scale_;
  std::vector<float> samples_;
  std::vector<float> maxima_;
  std::vector<uint8_t> marked_;  // 1 where the sample was drawn with a mark line
  int32_t writePosition_ = 0;
  int32_t markPosition_ = 0;
  int32_t markPeriod_ = kGraphMarkPeriod;
  float runningMaximum_ = 0.0f;
  PixelBuffer chart_;
  std::string intervalText_;
  std::string maximumText_;
};

}  // namespace kelvora
