// The plan view's Measure mode (and the playback speed's setter, another small addition):
// clicks place the two points, the pointer stands in for the
// second until it is clicked, and the figures go to the status bar and a small label over the
// picture. The arithmetic and the texts are the core's (render2d/measure_readout.h).
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/kelvora_app.h"
#include "view2d/kelvora_view.h"
#include "view2d/measure_marks.h"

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
  const std::optional<GridCell> second = measureTool_.second();
  PaintMeasureMarks(painter, CentreInViewport(*first),
                    second ? std::optional<QPointF>(CentreInViewport(*second)) : std::nullopt,
                    measureTool_.Figures(Frame()), app_.useInch(), QRectF(viewport()->rect()));
}

}  // namespace kelvora
