#include "view2d/cutting_graph_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include "app/kelvora_app.h"
#include "qt/pixel_image.h"

namespace kelvora {
namespace {

// The window's layout in dialog units (a quarter of the average character width across, an
// eighth of the character height down), so that it grows with the font like a dialog.
constexpr QRect kWindowUnits(0, 0, 187, 139);
constexpr QRect kIntervalUnits(7, 4, 64, 20);
constexpr QRect kMaximumUnits(72, 4, 108, 20);
constexpr QRect kChartUnits(7, 28, 161, 104);
constexpr QRect kArrowsUnits(170, 28, 10, 104);
// Any three positions: only the arrows act, and the thumb is put back in the middle.
constexpr int kArrowsMiddle = 1;

QRect DialogUnitsToPixels(const QRect& units, const QFontMetrics& metrics) {
  const int x = metrics.averageCharWidth(), y = metrics.height();
  return {units.x() * x / 4, units.y() * y / 8, units.width() * x / 4, units.height() * y / 8};
}

QString WindowTitle(GraphKind kind) {
  return kind == GraphKind::kCuttingVolume ? QStringLiteral("Cutting volume") : QStringLiteral("Used blade length");
}

IntRect ToIntRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The chart area: a sunken frame around the graph's picture.
class ChartArea final : public QFrame {
 public:
  ChartArea(const CuttingGraph& graph, QWidget* parent) : QFrame(parent), graph_(graph) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    const PixelBuffer& chart = graph_.chart();
    if (chart.Empty()) {
      painter.fillRect(inside, Qt::white);
      return;
    }
    painter.setClipRect(inside);
    // Buffer row 0 is the bottom line of the chart.
    painter.translate(inside.left(), inside.top() + chart.height);
    painter.scale(1.0, -1.0);
    painter.drawImage(0, 0, UpsideDownView(chart));
  }

 private:
  const CuttingGraph& graph_;
};

}  // namespace

CCuttingGraph::CCuttingGraph(GraphKind kind, CKelvoraApp& app) : graph_(kind, app.useInch()), app_(app) {}

CCuttingGraph::~CCuttingGraph() { CloseWindow(); }

void CCuttingGraph::Toggle(QWidget& view, const CCuttingGraph& other, float seconds) {
  if (window_ != nullptr) {
    CloseWindow();
    return;
  }
  // The other window's rectangle when this one opens, frame included.
  const CCuttingGraphWindow* otherWindow = other.window();
  const bool otherOpen = otherWindow != nullptr && otherWindow->isVisible();
  const IntRect otherRect = otherOpen ? ToIntRect(otherWindow->frameGeometry()) : IntRect{};

  window_ = new CCuttingGraphWindow(*this, app_, &view);
  // Moved before its platform window exists, so that the position is that of the frame: once
  // created, a window under X11 learns its frame only after it is shown, and a move then
  // places its client area (the title bar would land over the window above).
  const QRect client(view.mapToGlobal(QPoint(0, 0)), view.size());
  auto place = [&] {
    const QSize outer = window_->frameGeometry().size();
    const IntRect placed =
        PlaceGraphWindow(ToIntRect(client), outer.width(), outer.height(), 0, otherOpen ? &otherRect : nullptr);
    window_->move(placed.left, placed.top);
  };
  place();
  const QSize chart = window_->ChartSize();
  graph_.Open(chart.width(), chart.height());
  graph_.SetSamplingInterval(seconds);
  window_->ShowTexts();
  const QSize framed = window_->frameGeometry().size();
  window_->show();
  if (window_->frameGeometry().size() != framed) place();
  view.activateWindow();
  view.setFocus();
  if (windowChanged_) windowChanged_();
}

void CCuttingGraph::CloseWindow() {
  if (window_ == nullptr) return;
  CCuttingGraphWindow* window = window_;
  WindowClosed();
  delete window;
}

void CCuttingGraph::WindowClosed() {
  window_ = nullptr;
  graph_.Close();
  if (windowChanged_) windowChanged_();
}

void CCuttingGraph::SetSamplingInterval(float seconds) {
  graph_.SetSamplingInterval(seconds);
  if (window_ != nullptr) window_->ShowTexts();
}

void CCuttingGraph::SetScale(float scale) {
  graph_.SetScale(scale);
  if (window_ == nullptr) return;
  window_->ShowTexts();
  window_->InvalidateChart();
}

void CCuttingGraph::AddSample(int32_t index, float value) {
  graph_.AddSample(index, value);
  if (window_ != nullptr) window_->InvalidateChart();
}

void CCuttingGraph::AddEmptySamples(int32_t firstIndex, int64_t count) {
  graph_.AddEmptySamples(firstIndex, count);
  if (window_ != nullptr) window_->InvalidateChart();
}

void CCuttingGraph::ScaleArrow(bool up) {
  if (up) {
    graph_.ScaleUp();
  } else {
    graph_.ScaleDown();
  }
  if (window_ == nullptr) return;
  window_->ShowTexts();
  window_->InvalidateChart();
}

CCuttingGraphWindow::CCuttingGraphWindow(CCuttingGraph& graph, CKelvoraApp& app, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      graph_(graph),
      app_(app) {
  setWindowTitle(WindowTitle(graph.graph().kind()));
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFontMetrics metrics = fontMetrics();
  setFixedSize(DialogUnitsToPixels(kWindowUnits, metrics).size());

  interval_ = new QLabel(this);
  interval_->setGeometry(DialogUnitsToPixels(kIntervalUnits, metrics));
  interval_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  maximum_ = new QLabel(this);
  maximum_->setGeometry(DialogUnitsToPixels(kMaximumUnits, metrics));
  maximum_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  chart_ = new ChartArea(graph.graph(), this);
  chart_->setGeometry(DialogUnitsToPixels(kChartUnits, metrics));
  arrows_ = new QScrollBar(Qt::Vertical, this);
  arrows_->setGeometry(DialogUnitsToPixels(kArrowsUnits, metrics));
  arrows_->setRange(0, 2 * kArrowsMiddle);
  arrows_->setPageStep(1);
  arrows_->setValue(kArrowsMiddle);
  connect(arrows_, &QAbstractSlider::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub) graph_.ScaleArrow(true);
    if (action == QAbstractSlider::SliderSingleStepAdd) graph_.ScaleArrow(false);
    arrows_->setSliderPosition(kArrowsMiddle);
  });
}

QSize CCuttingGraphWindow::ChartSize() const { return static_cast<ChartArea*>(chart_)->contentsRect().size(); }

void CCuttingGraphWindow::ShowTexts() {
  interval_->setText(QString::fromStdString(graph_.graph().intervalText()));
  maximum_->setText(QString::fromStdString(graph_.graph().maximumText()));
}

void CCuttingGraphWindow::InvalidateChart() { chart_->update(); }

void CCuttingGraphWindow::closeEvent(QCloseEvent* event) {
  if (!app_.idle()) {
    event->ignore();
    return;
  }
  event->accept();
  graph_.WindowClosed();
  deleteLater();
}

}  // namespace kelvora
