// What CKelvora3DView shows over the block besides its drawing: the cells the checks found and
// the deviation from the design model on the realistic surface, and Measure mode, which picks
// surface points through the camera (the core's ray cast) and measures between them with the
// plan view's arithmetic and texts.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/kelvora_app.h"
#include "app/progress_status_bar.h"
#include "render3d/draw3d.h"
#include "view2d/deviation_window.h"
#include "view2d/measure_marks.h"
#include "view3d/kelvora_3d_view.h"

namespace kelvora {

SurfaceMarks CKelvora3DView::MarksNow() const {
  SurfaceMarks marks;
  if (showChecks_) {
    marks.checkCells = &session_.runChecks().cells();
    marks.rapidCells = &session_.RapidCutCells();
  }
  if (showDeviation_ && CanShowDeviation()) marks.deviation = &deviationWindow_->map();
  return marks;
}

void CKelvora3DView::RedrawMarks() {
  emit CommandStatesChanged();
  if (!RealisticShown() || picture_.Empty() || !app_.idle()) return;
  Draw();
  viewport()->update();
}

void CKelvora3DView::ToggleShowChecks() {
  showChecks_ = !showChecks_;
  RedrawMarks();
}

void CKelvora3DView::WatchDeviationWindow(CDeviationWindow* window) {
  if (window == deviationWindow_) return;
  if (deviationWindow_ != nullptr) disconnect(deviationWindow_, nullptr, this, nullptr);
  deviationWindow_ = window;
  if (window == nullptr) return;
  // Every comparison (a new model, tolerance or offset, a run) is drawn once it is done.
  connect(window, &CDeviationWindow::mapChanged, this, [this] {
    if (showDeviation_ && isVisible()) QTimer::singleShot(0, this, [this] { RedrawMarks(); });
  });
}

bool CKelvora3DView::CanShowDeviation() const {
  if (deviationWindow_ == nullptr) return false;
  const DeviationMap& map = deviationWindow_->map();
  const Workpiece& w = doc_.data().workpiece;
  return map.width == w.matX && map.height == w.matY && !map.deviationMm.empty();
}

void CKelvora3DView::ToggleShowDeviation() {
  if (!showDeviation_ && !CanShowDeviation()) return;
  showDeviation_ = !showDeviation_;
  RedrawMarks();
}

// ---- Measure ------------------------------------------------------------------------------

void CKelvora3DView::ToggleMeasureMode() {
  if (measuring_) {
    LeaveMeasureMode();
    return;
  }
  if (!app_.idle() || !doc_.data().workpiece.HasHeights() || picture_.Empty()) return;
  measuring_ = true;
  measureTool_.Clear();
  viewport()->setCursor(Qt::CrossCursor);
  setFocus(Qt::OtherFocusReason);
  ShowMeasureText();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvora3DView::LeaveMeasureMode() {
  if (!measuring_) return;
  measuring_ = false;
  measureTool_.Clear();
  statusBar_.clearMessage();
  statusBar_.ShowIdleMessage();
  UpdateCursor();
  viewport()->update();
  emit CommandStatesChanged();
}

std::optional<SurfacePoint> CKelvora3DView::SurfaceUnder(QPointF viewportPoint) const {
  if (picture_.Empty()) return std::nullopt;
  const QPointF at = viewportPoint - QPointF(PictureOrigin());
  return PickSurface(MakeScene(), camera_, picture_.width, picture_.height,
                     {static_cast<float>(at.x()), static_cast<float>(at.y())});
}

void CKelvora3DView::ForgetPointsOffTheGrid() {
  // A file opened meanwhile may have brought another grid.
  const Workpiece& w = doc_.data().workpiece;
  const auto off = [&w](std::optional<GridCell> cell) {
    return cell && (cell->x < 0 || cell->y < 0 || cell->x >= w.matX || cell->y >= w.matY);
  };
  if (off(measureTool_.first()) || off(measureTool_.second())) measureTool_.Clear();
}

void CKelvora3DView::ShowMeasureText() {
  ForgetPointsOffTheGrid();
  const std::optional<Measurement> figures =
      measureTool_.Figures(SurfaceFrameOf(doc_.data().workpiece, doc_.data().profile));
  const std::string text = figures ? FormatMeasurement(*figures, app_.useInch()) : MeasurePrompt(measureTool_);
  statusBar_.showMessage(QString::fromStdString(text));
}

bool CKelvora3DView::MeasurePress(QMouseEvent* event) {
  if (!measuring_) return false;
  if (event->button() == Qt::RightButton) {
    LeaveMeasureMode();
  } else if (event->button() == Qt::LeftButton) {
    // The centre of a pixel: the one the pointer's tip is on.
    if (const std::optional<SurfacePoint> point = SurfaceUnder(event->position() + QPointF(0.5, 0.5))) {
      measureTool_.Click(point->Cell());
      measureTool_.Hover(point->Cell());
      ShowMeasureText();
      viewport()->update();
      emit CommandStatesChanged();
    }
  }
  return true;
}

void CKelvora3DView::MeasureHover(QPointF viewportPoint) {
  ShowMeasureText();
  if (measureTool_.complete() || !measureTool_.first()) return;
  const std::optional<SurfacePoint> point = SurfaceUnder(viewportPoint + QPointF(0.5, 0.5));
  measureTool_.Hover(point ? std::optional<GridCell>(point->Cell()) : std::nullopt);
  ShowMeasureText();
  viewport()->update();
}

bool CKelvora3DView::MeasureKey(QKeyEvent* event) {
  if (!measuring_ || event->key() != Qt::Key_Escape) return false;
  LeaveMeasureMode();
  event->accept();
  return true;
}

void CKelvora3DView::PaintMeasurement(QPainter& painter) {
  ForgetPointsOffTheGrid();
  const std::optional<GridCell> first = measureTool_.first();
  if (!measuring_ || !first || picture_.Empty()) return;
  const Scene3D scene = MakeScene();
  const Workpiece& w = doc_.data().workpiece;
  // Each point on the surface at its cell's centre, where the figures are taken.
  const auto place = [&](GridCell cell) -> std::optional<QPointF> {
    if (cell.x < 0 || cell.y < 0 || cell.x >= w.matX || cell.y >= w.matY) return std::nullopt;
    const SurfacePoint point{static_cast<float>(cell.x), static_cast<float>(cell.y),
                             std::max(w.At(cell.x, cell.y), 0.0f)};
    const std::optional<PictureSpot> spot = SpotOfSurfacePoint(scene, camera_, picture_.width, picture_.height, point);
    if (!spot) return std::nullopt;
    return QPointF(PictureOrigin()) + QPointF(spot->x, spot->y);
  };
  const std::optional<QPointF> a = place(*first);
  if (!a) return;
  const std::optional<GridCell> secondCell = measureTool_.second();
  const std::optional<QPointF> second = secondCell ? place(*secondCell) : std::nullopt;
  PaintMeasureMarks(painter, *a, second, measureTool_.Figures(SurfaceFrameOf(w, doc_.data().profile)), app_.useInch(),
                    QRectF(viewport()->rect()));
}

}  // namespace kelvora
