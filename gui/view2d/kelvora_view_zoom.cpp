// The 2D view's display scale: wheel zoom to the pointer, "Fit to Window" and "Fit on Open",
// and the picture drawn anew at the scale for the part of the window that needs it. The
// arithmetic and the drawing are the core's (render2d/view_zoom.h, render2d/scaled_picture.h);
// this file asks and shows.
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>
#include <limits>

#include "app/kelvora_app.h"
#include "qt/pixel_image.h"
#include "render2d/scaled_picture.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

// A fraction as the status bar says it: "200%", "27%".
std::string ScaleText(ViewScale s) {
  char text[64];
  std::snprintf(text, sizeof text, "View scale %.0f%%", s.Value() * 100.0);
  return text;
}

// The relief picture of a block at a reduced scale, from its sizes alone.
ImageSize ReducedReliefSize(int32_t orientation, const Workpiece& w, ViewScale s) {
  Workpiece dims;
  const int64_t scale = int64_t{w.scale} * s.cells, zoom = int64_t{w.zoom} * s.pixels;
  if (scale > std::numeric_limits<int32_t>::max() || zoom > std::numeric_limits<int32_t>::max()) return {};
  dims.scale = static_cast<int32_t>(scale);
  dims.zoom = static_cast<int32_t>(zoom);
  const ImageSize grid = ScaledSize({w.matX, w.matY}, s);
  dims.matX = grid.width;
  dims.matY = grid.height;
  dims.matZ = w.matZ;
  return ImageSizeForOrientation(orientation, dims);
}

}  // namespace

ImageSize CKelvoraView::ShownSize() {
  const PixelBuffer& picture = picture_.picture();
  if (picture.Empty()) return {};
  if (scale_.Reduces() && IsReliefView())
    return ReducedReliefSize(picture_.orientation(), doc_.data().workpiece, scale_);
  return ScaledSize({picture.width, picture.height}, scale_);
}

QRect CKelvoraView::ScreenRectOf(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  const int32_t l = ScreenX(left), t = ScreenX(top);
  return QRect(l, t, ScreenX(right) - l, ScreenX(bottom) - t);
}

GridScale CKelvoraView::ShownGridScale() const {
  const Workpiece& w = doc_.data().workpiece;
  // The dots per inch of the screen: those of a cell times the scale.
  const int64_t zoom = int64_t{w.zoom} * scale_.pixels, scale = int64_t{w.scale} * scale_.cells;
  if (zoom > std::numeric_limits<int32_t>::max() || scale > std::numeric_limits<int32_t>::max())
    return ComputeGridScale(w.zoom, doc_.data().profile.resolution, w.scale, app_.useInch());
  return ComputeGridScale(static_cast<int32_t>(zoom), doc_.data().profile.resolution, static_cast<int32_t>(scale),
                          app_.useInch());
}

void CKelvoraView::ApplyScale(ViewScale scale, const QPoint& anchor) {
  const PixelBuffer& picture = picture_.picture();
  if (picture.Empty()) return;
  const ViewScale before = scale_;
  const int32_t scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
  scale_ = scale;
  // Held to the picture here and to the scroll bars' range below, which knows which bars show.
  const int32_t x = AnchoredScroll(scrollX, anchor.x(), before, scale, picture.width, 0);
  const int32_t y = AnchoredScroll(scrollY, anchor.y(), before, scale, picture.height, 0);
  reducedReliefStale_ = true;
  UpdateScrollGeometry(false);
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
  // The grid's step, and so the title with the grid, follow the scale.
  UpdateTitle();
  frame_->ShowViewScale(ScaleText(scale_));
  Invalidate();
}

void CKelvoraView::ZoomAt(int32_t notches, const QPoint& viewportPoint) {
  const PixelBuffer& picture = picture_.picture();
  if (picture.Empty() || notches == 0) return;
  const QSize client = maximumViewportSize();
  ScaleRange range = ZoomRange({picture.width, picture.height}, client.width(), client.height());
  // The far end is the fit as Fit to Window takes it (the coarser relief's own size).
  const ViewScale fit = WindowFit();
  if (ScaleBelow(fit, range.smallest)) range.smallest = fit;
  const ViewScale next = WheelScale(scale_, notches, range);
  fitted_ = false;
  if (next == scale_) return;
  ApplyScale(next, viewportPoint);
}

ViewScale CKelvoraView::WindowFit() const {
  const PixelBuffer& picture = picture_.picture();
  const QSize client = maximumViewportSize();
  ViewScale fit = FitScale({picture.width, picture.height}, client.width(), client.height());
  // The relief drawn at a coarser dot is a little larger than the scaled picture (its height
  // comes from the block's top at that dot): a little less, until it fits.
  if (IsReliefView() && fit.Reduces()) {
    for (int i = 0; i < 20; ++i) {
      const ImageSize size = ReducedReliefSize(picture_.orientation(), doc_.data().workpiece, fit);
      if (size.width <= client.width() && size.height <= client.height()) break;
      fit = MakeViewScale(int64_t{fit.pixels} * 99, int64_t{fit.cells} * 100);
    }
  }
  return fit;
}

void CKelvoraView::FitToWindow() {
  fitted_ = true;
  if (picture_.picture().Empty()) return;
  const ViewScale fit = WindowFit();
  const ViewScale before = scale_;
  scale_ = fit;
  reducedReliefStale_ = true;
  UpdateScrollGeometry(false);
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
  UpdateTitle();
  if (!(before == scale_)) frame_->ShowViewScale(ScaleText(scale_));
  Invalidate();
}

void CKelvoraView::FollowWindow() {
  if (fitted_) FitToWindow();
}

void CKelvoraView::ToggleFitOnOpen() {
  fitOnOpen_ = !fitOnOpen_;
  emit CommandStatesChanged();
}

void CKelvoraView::wheelEvent(QWheelEvent* event) {
  // Shift or Alt with the wheel scrolls, as in any window.
  if ((event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) != 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  wheelEighths_ += event->angleDelta().y();
  const int32_t notches = wheelEighths_ / 120;
  if (notches == 0) return;
  wheelEighths_ -= notches * 120;
  ZoomAt(notches, event->position().toPoint());
}

const PixelBuffer& CKelvoraView::ReducedRelief() {
  // During a run the relief is drawn again at most a few times a second: it is the whole
  // block, and the run's end draws it once more.
  const bool due = !runBusy_ || !reducedReliefAge_.isValid() || reducedReliefAge_.elapsed() >= 250;
  if ((reducedReliefStale_ && due) || !(reducedReliefScale_ == scale_) || reducedRelief_.Empty()) {
    reducedReliefStale_ = false;
    reducedReliefScale_ = scale_;
    reducedReliefAge_.start();
    const Workpiece& w = doc_.data().workpiece;
    reducedRelief_ = {};
    if (ReduceWorkpiece(w, scale_, reducedBlock_)) {
      const ImageSize size = ImageSizeForOrientation(picture_.orientation(), reducedBlock_);
      reducedRelief_.width = size.width;
      reducedRelief_.height = size.height;
      reducedRelief_.stride = (size.width * 3 + 3) & ~3;
      reducedRelief_.bytes.assign(static_cast<size_t>(reducedRelief_.stride) * static_cast<size_t>(size.height), 255);
      RenderInputs inputs = MakeRenderInputs(reducedBlock_, session_.Look(), picture_.orientation());
      if (picture_.depthColors()) {
        inputs.depthColors = true;
        inputs.depthRange = picture_.depthRange() * static_cast<float>(scale_.Value());
      }
      RedrawShadedImage(inputs, reducedRelief_, 1);
    }
  }
  return reducedRelief_;
}

void CKelvoraView::PaintScaledPicture(QPainter& painter, const QRect& image, const QRect& dirty) {
  const QRect part = (dirty & image).translated(-image.topLeft());
  if (part.isEmpty()) return;
  const IntRect area{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
  if (scale_.Reduces() && IsReliefView()) {
    RenderMagnified(ReducedRelief(), {}, area, screenPicture_);
  } else if (scale_.Reduces()) {
    RenderInputs inputs = MakeRenderInputs(doc_.data().workpiece, session_.Look(), picture_.orientation());
    if (picture_.depthColors()) {
      inputs.depthColors = true;
      inputs.depthRange = picture_.depthRange();
    }
    RenderReducedPlan(inputs, picture_.picture(), ShownPicture(), scale_, area, screenPicture_);
  } else {
    RenderMagnified(IsPlanView() ? ShownPicture() : picture_.picture(), scale_, area, screenPicture_);
  }
  painter.save();
  painter.translate(image.left() + part.left(), image.top() + part.top() + screenPicture_.height);
  painter.scale(1.0, -1.0);
  painter.drawImage(0, 0, UpsideDownView(screenPicture_));
  painter.restore();
}

}  // namespace kelvora
