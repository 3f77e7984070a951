// The deviation from the design model over the 2D view's plan picture: the switch, the map of
// the deviation window (compared anew after every run) painted over the picture by the core,
// and its legend in the window's top right corner, below the depth colours' legend.
#include <QPainter>

#include "qt/pixel_image.h"
#include "render2d/deviation_picture.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

// The depth colours' legend is this high; the deviation's goes below it when both show.
constexpr int kDepthLegendHeight = 236;

}  // namespace

void CKelvoraView::SetDeviationWindow(CDeviationWindow* window) {
  deviationWindow_ = window;
  DeviationChanged();
}

bool CKelvoraView::CanShowDeviation() const {
  return IsPlanView() && deviationWindow_ != nullptr && deviationWindow_->hasModel();
}

bool CKelvoraView::DeviationDrawn() const {
  return showDeviation_ && deviationWindow_ != nullptr && !deviationWindow_->map().deviationMm.empty();
}

void CKelvoraView::SetShowDeviation(bool shown) {
  if (shown && !CanShowDeviation()) shown = false;
  if (shown != showDeviation_) {
    showDeviation_ = shown;
    overlayStale_ = true;
    Invalidate();
  }
  if (deviationWindow_ != nullptr) deviationWindow_->SetShownOnPlanView(showDeviation_);
  emit CommandStatesChanged();
}

void CKelvoraView::ToggleShowDeviation() { SetShowDeviation(!showDeviation_); }

void CKelvoraView::DeviationChanged() {
  overlayStale_ = true;
  if (showDeviation_) Invalidate();
}

void CKelvoraView::PaintDeviationLegend(QPainter& painter) {
  const PixelBuffer legend = DrawDeviationLegend(deviationWindow_->map());
  if (legend.Empty()) return;
  painter.save();
  const QRect area(viewport()->width() - legend.width, depthColors() ? kDepthLegendHeight : 0, legend.width,
                   legend.height);
  painter.translate(area.left(), area.top() + legend.height);
  painter.scale(1.0, -1.0);
  painter.drawImage(0, 0, UpsideDownView(legend));
  painter.setPen(QPen(Qt::black, 1));
  painter.resetTransform();
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.restore();
}

}  // namespace kelvora
