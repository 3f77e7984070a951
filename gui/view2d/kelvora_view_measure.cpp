// The plan view's Measure mode (and the playback speed's setter, another small addition):
// clicks place the two points, the pointer stands in for the
// second until it is clicked, and the figures go to the status bar and a small label over the
// picture. The arithmetic and the texts are the core's (render2d/measure_readout.h).
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/kelvora_app.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

void CKelvoraView::SetPlaybackSpeed(double factor) {
  pacing_.pacer().SetSpeed(factor);
  if (pacing_.pacer().pacing() && !animateCutting()) ToggleAnimate();
  emit CommandStatesChanged();
}

SurfaceFrame CKelvoraView::Frame() const { return SurfaceFrameOf(doc_.data().workpiece, doc_.data().profile); }

void CKelvoraView::ToggleMeasureMode() {
  if (measuring_) {
    LeaveMeasureMode();
    return;
  }
  if (!IsPlanView() || !doc_.data().workpiece.HasHeights()) return;
  EndProbe();
  EndZoomMode();
  measuring_ = true;
  measureTool_.Clear();
  viewport()->setCursor(Qt::CrossCursor);
  setFocus(Qt::OtherFocusReason);
  ShowMeasureText();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::LeaveMeasureMode() {
  if (!measuring_) return;
  measuring_ = false;
  measureTool_.Clear();
  frame_->ShowMeasurement({});
  UpdateCursor();
  Invalidate();
  emit CommandStatesChanged();
}

std::optional<GridCell> CKelvoraView::CellUnder(const QPoint& viewportPoint) const {
  const Workpiece& w = doc_.data().workpiece;
  const ImagePoint p = ToImage(viewportPoint);
  const GridCell cell{p.x, w.matY - 1 - p.y};
  if (cell.x < 0 || cell.x >= w.matX || cell.y < 0 || cell.y >= w.matY) return std::nullopt;
  return cell;
}

QPointF CKelvoraView::CentreInViewport(GridCell cell) const {
  const ImagePoint image{cell.x, doc_.data().workpiece.matY - 1 - cell.y};
  const QPoint corner = ToViewport(image);
  // The middle of the cell's square on the screen, whatever the display scale.
  const QPoint beyond = ToViewport({image.x + 1, image.y + 1});
  return (QPointF(corner) + QPointF(beyond)) / 2.0;
}

void CKelvoraView::ShowMeasureText() {
  const std::optional<Measurement> figures = measureTool_.Figures(Frame());
  frame_->ShowMeasurement(figures ? FormatMeasurement(*figures, app_.useInch()) : MeasurePrompt(measureTool_));
}

bool CKelvoraView::MeasurePress(QMouseEvent* event) {
  if (!measuring_) return false;
  if (event->button() == Qt::RightButton) {
    LeaveMeasureMode();
  } else if (event->button() == Qt::LeftButton) {
    if (const std::optional<GridCell> cell = CellUnder(event->position().toPoint())) {
      measureTool_.Click(*cell);
      measureTool_.Hover(cell);
      ShowMeasureText();
      Invalidate();
      emit CommandStatesChanged();
    }
  }
  return true;
}

void CKelvoraView::MeasureHover(const QPoint& viewportPoint) {
  // Said again on every move: a menu's prompts take the status bar's message away.
  ShowMeasureText();
  if (measureTool_.complete() || !measureTool_.first()) return;
  measureTool_.Hover(CellUnder(viewportPoint));
  ShowMeasureText();
  Invalidate();
}

bool CKelvoraView::MeasureKey(QKeyEvent* event) {
  if (!measuring_ || event->key() != Qt::Key_Escape) return false;
  LeaveMeasureMode();
  event->accept();
  return true;
}

void CKelvoraView::PaintMeasurement(QPainter& painter) {
  const std::optional<GridCell> first = measureTool_.first();
  if (!first) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPointF a = CentreInViewport(*first);
  const std::optional<GridCell> second = measureTool_.second();
  const QPointF b = second ? CentreInViewport(*second) : a;
  for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0), 4.0}, std::pair{QColor(255, 216, 74), 2.0}}) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
  }
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(QColor(255, 216, 74));
  painter.drawEllipse(a, 4.0, 4.0);
  if (second) painter.drawEllipse(b, 4.0, 4.0);
  if (const std::optional<Measurement> figures = measureTool_.Figures(Frame())) {
    const QString text = QString::fromStdString(FormatMeasurementShort(*figures, app_.useInch()));
    const QFontMetrics metrics(painter.font());
    QRectF label(b + QPointF(10, -10 - metrics.height()),
                 QSizeF(metrics.horizontalAdvance(text) + 10, metrics.height() + 6));
    // Kept inside the window.
    const QRectF client = QRectF(viewport()->rect());
    if (label.right() > client.right()) label.moveRight(b.x() - 10);
    if (label.top() < client.top()) label.moveTop(b.y() + 10);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 225, 235));
    painter.drawRect(label);
    painter.drawText(label, Qt::AlignCenter, text);
  }
  painter.restore();
}

}  // namespace kelvora
