#pragma once
// The two cutting graphs of the 2D view ("Cutting volume", "Used blade length"). A graph
// object lives as long as the view and is what a run feeds; its strip-chart window exists
// only while shown: a small tool window with the interval and maximum texts, the chart and a
// vertical scroll bar whose arrows halve or double the full scale.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "render2d/cutting_graph.h"
#include "sim/graph_sink.h"

class QLabel;
class QScrollBar;

namespace kelvora {

class CKelvoraApp;
class CCuttingGraphWindow;

class CCuttingGraph final : public GraphSink {
 public:
  // The unit of the blade length is the application's at construction.
  CCuttingGraph(GraphKind kind, CKelvoraApp& app);
  ~CCuttingGraph() override;
  CCuttingGraph(const CCuttingGraph&) = delete;
  CCuttingGraph& operator=(const CCuttingGraph&) = delete;

  // "Cutting Volume" / "Used Blade Length": closes the window when it is shown, else opens it
  // at the right edge of the view's client area (below `other`'s window when that is in the
  // way), showing `seconds` as the interval, and gives the keyboard focus back to the view.
  void Toggle(QWidget& view, const CCuttingGraph& other, float seconds);
  // Closes the window if it is shown; for the owner's end.
  void CloseWindow();

  // GraphSink: the window exists.
  bool IsVisible() const override { return window_ != nullptr; }
  void SetSamplingInterval(float seconds) override;
  void SetScale(float scale) override;
  void AddSample(int32_t index, float value) override;
  void AddEmptySamples(int32_t firstIndex, int64_t count) override;

  // Called after the window was opened or closed (check marks follow it).
  void SetWindowChanged(std::function<void()> changed) { windowChanged_ = std::move(changed); }

  const CuttingGraph& graph() const { return graph_; }
  CCuttingGraphWindow* window() const { return window_; }

 private:
  friend class CCuttingGraphWindow;
  void WindowClosed();
  void ScaleArrow(bool up);

  CuttingGraph graph_;
  CKelvoraApp& app_;
  QPointer<CCuttingGraphWindow> window_;
  std::function<void()> windowChanged_;
};

class CCuttingGraphWindow final : public QWidget {
  Q_OBJECT
 public:
  CCuttingGraphWindow(CCuttingGraph& graph, CKelvoraApp& app, QWidget* owner);

  // The chart area's size in pixels (the number of samples kept is its width).
  QSize ChartSize() const;
  void ShowTexts();
  void InvalidateChart();
  QScrollBar* scaleArrows() const { return arrows_; }
  QLabel* intervalLabel() const { return interval_; }
  QLabel* maximumLabel() const { return maximum_; }

 protected:
  // Refused while a cutting run is busy: the run feeds this window between its moves.
  void closeEvent(QCloseEvent* event) override;

 private:
  CCuttingGraph& graph_;
  CKelvoraApp& app_;
  QLabel* interval_ = nullptr;
  QLabel* maximum_ = nullptr;
  QWidget* chart_ = nullptr;
  QScrollBar* arrows_ = nullptr;
};

}  // namespace kelvora
