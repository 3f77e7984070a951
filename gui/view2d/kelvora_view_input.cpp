// Mouse and keyboard of the 2D view: the coordinate readout, the probe crosshair, the
// effective-range drag, the "Partial Zoom" rectangle, the arrow keys and the cursors.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "app/kelvora_app.h"
#include "doc/effective_range.h"
#include "doc/settings_keys.h"
#include "render2d/pointer_readout.h"
#include "render2d/view_geometry.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

ImagePoint CKelvoraView::ToImage(const QPoint& viewportPoint) const {
  const QPoint screen = viewportPoint - ImageOrigin();
  return {static_cast<int32_t>(PictureOfScreen(screen.x(), scale_)),
          static_cast<int32_t>(PictureOfScreen(screen.y(), scale_))};
}

QPoint CKelvoraView::ToViewport(const ImagePoint& imagePoint) const {
  return QPoint(ScreenX(imagePoint.x), ScreenX(imagePoint.y)) + ImageOrigin();
}

VisibleArea CKelvoraView::Visible() const {
  // In image pixels: the pixels whose screen position lies in the window.
  const QPoint scroll = -ImageOrigin();
  const auto image = [this](int32_t screen) {
    return static_cast<int32_t>(PictureOfScreen(screen + scale_.pixels - 1, scale_));
  };
  return {image(scroll.x()), image(scroll.y()), image(scroll.x() + viewport()->width()),
          image(scroll.y() + viewport()->height())};
}

void CKelvoraView::MoveCursorTo(const ImagePoint& imagePoint) {
  QCursor::setPos(viewport()->mapToGlobal(ToViewport(imagePoint)));
}

void CKelvoraView::Capture() {
  captured_ = true;
  viewport()->grabMouse();
}

void CKelvoraView::ReleaseCapture() {
  if (!captured_) return;
  captured_ = false;
  viewport()->releaseMouse();
}

void CKelvoraView::EndProbe() {
  if (!probing_) return;
  probing_ = false;
  ReleaseCapture();
  Invalidate();
}

void CKelvoraView::EndZoomMode() {
  if (!zoomMode_) return;
  zoomMode_ = false;
  zoomRectangleShown_ = false;
  ReleaseCapture();
  UpdateCursor();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::UpdateCursor() {
  if (zoomMode_) {
    viewport()->setCursor(zoomCursor_);
  } else if (measuring_) {
    viewport()->setCursor(Qt::CrossCursor);
  } else if (IsPlanView() && doc_.data().effectiveRangeState != kRangeOff) {
    viewport()->setCursor(rangeCursor_);
  } else if (runBusy_) {
    viewport()->setCursor(Qt::WaitCursor);
  } else {
    viewport()->setCursor(Qt::ArrowCursor);
  }
}

bool CKelvoraView::viewportEvent(QEvent* event) {
  // The cursor follows the mode whenever the pointer enters or the range is switched.
  if (event->type() == QEvent::Enter) UpdateCursor();
  return QAbstractScrollArea::viewportEvent(event);
}

void CKelvoraView::ShowCoordinates(const QPoint& viewportPoint) {
  const Workpiece& w = doc_.data().workpiece;
  if (!w.HasHeights() || !IsPlanView()) return;
  const ImagePoint p = ToImage(viewportPoint);
  const int32_t cellX = p.x;
  const int32_t cellY = w.matY - 1 - p.y;
  if (cellX < 0 || cellX >= w.matX || cellY < 0 || cellY >= w.matY) return;
  frame_->SetCoordinates(PointerPositionOfCell(w, session_.runState().stepsPerMm, cellX, cellY));
}

bool CKelvoraView::AutoScroll(const QPoint& viewportPoint) {
  const QRect client = viewport()->rect();
  if (client.contains(viewportPoint)) return false;
  QPoint inside = viewportPoint;
  if (viewportPoint.x() < client.left()) {
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    inside.setX(client.left());
  } else if (viewportPoint.x() > client.right()) {
    horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    inside.setX(client.right());
  }
  if (viewportPoint.y() < client.top()) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    inside.setY(client.top());
  } else if (viewportPoint.y() > client.bottom()) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    inside.setY(client.bottom());
  }
  QCursor::setPos(viewport()->mapToGlobal(inside));
  return true;
}

void CKelvoraView::mouseMoveEvent(QMouseEvent* event) {
  ignoreNextPress_ = false;
  if (PanWithMiddleButton(event)) return;
  if (!IsPlanView()) return;
  const QPoint point = event->position().toPoint();
  ShowCoordinates(point);
  if (measuring_) MeasureHover(point);
  if (!captured_) return;
  const Workpiece& w = doc_.data().workpiece;
  const ImagePoint raw = ToImage(point);
  const ImagePoint held =
      zoomMode_ ? ConstrainZoomAnchor(raw, zoomRectangle_, w.matX, w.matY) : ClampToGrid(raw, w.matX, w.matY);
  if (held != raw) MoveCursorTo(held);
  if (AutoScroll(ToViewport(held))) return;
  if (probing_) {
    probePoint_ = held;
  } else if (doc_.data().effectiveRangeState == kRangeBeingSet) {
    doc_.DragRangeCorner(held.x, held.y);
  } else if (zoomMode_) {
    MoveZoomAnchor(zoomRectangle_, held.x, held.y, w.matX, w.matY);
    zoomRectangleShown_ = true;
  }
  Invalidate();
}

void CKelvoraView::mousePressEvent(QMouseEvent* event) {
  if (PanWithMiddleButton(event)) return;
  if (!IsPlanView() || !app_.idle()) return;
  if (ignoreNextPress_) {
    ignoreNextPress_ = false;
    return;
  }
  const DocumentData& d = doc_.data();
  if (MeasurePress(event)) return;
  if (event->button() == Qt::RightButton) {
    if (probing_) {
      EndProbe();
    } else if (zoomMode_) {
      EndZoomMode();
    } else if (ReadSetting(store_, settings::kNoise) != 0) {
      doc_.AddNoise(store_);
      Redraw();
    }
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (zoomMode_) {
    CommitPartialZoom();
    return;
  }
  if (probing_) {
    EndProbe();
    return;
  }
  const ImagePoint p = ToImage(event->position().toPoint());
  if (p.x < 0 || p.x >= d.workpiece.matX || p.y < 0 || p.y >= d.workpiece.matY) return;
  Capture();
  if (d.effectiveRangeState != kRangeOff) {
    doc_.BeginRangeDrag(p.x, p.y);
  } else {
    probing_ = true;
    probePoint_ = {-1, -1};
  }
  Invalidate();
}

void CKelvoraView::mouseReleaseEvent(QMouseEvent* event) {
  if (PanWithMiddleButton(event)) return;
  if (event->button() != Qt::LeftButton || !captured_) return;
  if (doc_.data().effectiveRangeState == kRangeOff || probing_) return;
  FinishRangeDrag();
  ReleaseCapture();
  Invalidate();
  emit CommandStatesChanged();
}

void CKelvoraView::FinishRangeDrag() {
  doc_.FinishRangeDrag();
  shownRevision_ = doc_.revision();
}

void CKelvoraView::StartPartialZoom() {
  if (!app_.idle() || !CanPartialZoom() || zoomMode_) return;
  EndProbe();
  const Workpiece& w = doc_.data().workpiece;
  zoomRectangle_ = PlaceZoomRectangle(w.matX, w.matY, Visible());
  zoomMode_ = true;
  zoomRectangleShown_ = false;
  Capture();
  UpdateCursor();
  MoveCursorTo({zoomRectangle_.left, zoomRectangle_.bottom});
  setFocus(Qt::OtherFocusReason);
  emit CommandStatesChanged();
}

void CKelvoraView::CommitPartialZoom() {
  const ZoomRectangle region = zoomRectangle_;
  EndZoomMode();
  if (!doc_.ZoomIntoRegion(region.left, region.bottom)) return;
  CutAgainAtNewZoom();
}

void CKelvoraView::keyPressEvent(QKeyEvent* event) {
  if (MeasureKey(event)) return;
  const int key = event->key();
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  if (key == Qt::Key_F && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0) {
    FitToWindow();
    event->accept();
    return;
  }
  if (!arrow) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  if (probing_) {
    const int dx = key == Qt::Key_Left ? -1 : (key == Qt::Key_Right ? 1 : 0);
    const int dy = key == Qt::Key_Up ? -1 : (key == Qt::Key_Down ? 1 : 0);
    const ImagePoint from = probePoint_.x >= 0 ? probePoint_ : ToImage(viewport()->mapFromGlobal(QCursor::pos()));
    const ImagePoint to = NudgePoint(from, dx, dy, (event->modifiers() & Qt::ShiftModifier) != 0);
    MoveCursorTo(to);
    // Where the platform cannot move the pointer, the crosshair follows the keys itself.
    const Workpiece& w = doc_.data().workpiece;
    probePoint_ = ClampToGrid(to, w.matX, w.matY);
    ShowCoordinates(ToViewport(probePoint_));
    Invalidate();
  } else if (key == Qt::Key_Left) {
    RotateClockwise();
  } else if (key == Qt::Key_Right) {
    RotateCounterclockwise();
  } else {
    ToggleScreen();
  }
  // The arrows act here only: the scroll area would also scroll the picture with them.
  event->accept();
}

void CKelvoraView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The click that activated the window does not act on the picture.
  if (event->reason() == Qt::ActiveWindowFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton)
    ignoreNextPress_ = true;
}

void CKelvoraView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A pop-up menu takes the focus only for a moment; the modes end with a real loss.
  if (event->reason() == Qt::PopupFocusReason) return;
  EndProbe();
  EndZoomMode();
}

}  // namespace kelvora
