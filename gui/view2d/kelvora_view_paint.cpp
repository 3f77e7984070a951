// Painting of the 2D view: the picture buffer and what is drawn over it.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/kelvora_app.h"
#include "doc/effective_range.h"
#include "qt/pixel_image.h"
#include "render2d/grid_title.h"
#include "view2d/kelvora_view.h"

namespace kelvora {
namespace {

QPen GridPenOf(GridPen pen) {
  switch (pen) {
    case GridPen::kThick:
      return QPen(Qt::black, 2);
    case GridPen::kThin:
      return QPen(Qt::black, 1);
    case GridPen::kGrey:
      return QPen(QColor(128, 128, 128), 1);
    case GridPen::kLight:
      break;
  }
  return QPen(QColor(192, 192, 192), 1);
}

}  // namespace

void CKelvoraView::paintEvent(QPaintEvent* event) {
  // A paint the window system asks for mid-run shows the moves not yet drawn as well.
  picture_.RenderPendingRegion();
  QPainter painter(viewport());
  const PixelBuffer& picture = picture_.picture();
  const ImageSize shown = ShownSize();
  const QRect image(ImageOrigin(), QSize(shown.width, shown.height));
  const QRegion background = QRegion(event->rect()) - (picture.Empty() ? QRegion() : QRegion(image));
  for (const QRect& r : background) {
    painter.fillRect(r, palette().color(QPalette::Window));
    painter.fillRect(r, QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  }
  if (!picture.Empty()) {
    painter.save();
    painter.setClipRect(image & event->rect());
    if (scale_.IsUnit()) {
      PaintPicture(painter, image, event->rect());
    } else {
      PaintScaledPicture(painter, image, event->rect());
    }
    PaintMarker(painter, image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(image.adjusted(0, 0, -1, -1));
    if (IsPlanView()) {
      if (gridOn_) PaintGrid(painter, image);
      if (doc_.data().effectiveRangeState == kRangeOn) PaintRangeHatch(painter, image);
      PaintRubberBands(painter, image);
    }
    painter.restore();
    if (depthColors()) PaintDepthLegend(painter);
    if (IsPlanView() && DeviationDrawn()) PaintDeviationLegend(painter);
    // Its label may reach beyond the picture.
    if (measuring_ && IsPlanView()) PaintMeasurement(painter);
  }
  if (firstDisplay_) {
    firstDisplay_ = false;
    UpdateTitle();
    // The run pumps events itself; it must not start inside a paint.
    QTimer::singleShot(0, this, [this] {
      Redraw();
      if (doc_.data().configLoaded == 0) StartAutomatically(false);
    });
  }
}

void CKelvoraView::PaintPicture(QPainter& painter, const QRect& image, const QRect& dirty) {
  const PixelBuffer& picture = ShownPicture();
  // Buffer row 0 is the bottom line of the picture: only the rows of the dirty rectangle are
  // copied, through a vertical flip.
  const QRect part = (dirty & image).translated(-image.topLeft());
  if (part.isEmpty()) return;
  const QImage view = UpsideDownView(picture);
  const QRect source(part.left(), picture.height - 1 - part.bottom(), part.width(), part.height());
  painter.save();
  painter.translate(image.left(), image.top() + picture.height);
  painter.scale(1.0, -1.0);
  painter.drawImage(QPoint(source.left(), source.top()), view, source);
  painter.restore();
}

void CKelvoraView::PaintMarker(QPainter& painter, const QRect& image) {
  // The marker's place is worked out from the half-width of the tool cutting now (M6 may
  // have changed it), so it shows that tool's outline too.
  const PixelBuffer& marker = session_.cuttingFootprint().Image();
  if (picture_.toolMarkerParked() || marker.Empty() || !animateCutting()) return;
  // Where the marker is 1 the picture stays, where it is 0 the white brush shows through: the
  // tool area appears as a light patch over the picture.
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
  painter.translate(image.left() + ScreenX(picture_.toolMarkerX()),
                    image.top() + ScreenX(picture_.toolMarkerY() + marker.height));
  // At another scale the marker is only a sign of where the tool is: stretched, not drawn anew.
  painter.scale(scale_.Value(), -scale_.Value());
  painter.drawImage(0, 0, UpsideDownView(marker));
  painter.restore();
}

void CKelvoraView::PaintGrid(QPainter& painter, const QRect& image) {
  const GridScale grid = ShownGridScale();
  painter.save();
  VerticalGridLines(image.width(), grid, gridLines_);
  for (const GridLine& line : gridLines_) {
    painter.setPen(GridPenOf(line.pen));
    const int x = image.left() + line.position;
    painter.drawLine(x, image.top(), x, image.bottom());
  }
  HorizontalGridLines(image.height(), grid, gridLines_);
  for (const GridLine& line : gridLines_) {
    painter.setPen(GridPenOf(line.pen));
    const int y = image.top() + line.position;
    painter.drawLine(image.right(), y, image.left(), y);
  }
  painter.restore();
}

void CKelvoraView::PaintRangeHatch(QPainter& painter, const QRect& image) {
  const RangeRectangle r = NormalisedRange(doc_.data().effectiveRange);
  QPainterPath outside;
  outside.setFillRule(Qt::OddEvenFill);
  outside.addRect(image);
  outside.addRect(ScreenRectOf(r[0], r[1], r[2], r[3]).translated(image.topLeft()) & image);
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.fillPath(outside, QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
  painter.restore();
}

void CKelvoraView::PaintRubberBands(QPainter& painter, const QRect& image) {
  // Drawn inverted, so that the bands show on every colour of the picture.
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  const Workpiece& w = doc_.data().workpiece;
  const QPoint o = image.topLeft();
  // Lines through the middle of a cell closer than one to one; one to one that is the cell.
  const auto middle = [this](int32_t v) { return (ScreenX(v) + ScreenX(v + 1) - 1) / 2; };
  if (probing_ && probePoint_.x >= 0) {
    const int32_t y = o.y() + middle(probePoint_.y), x = o.x() + middle(probePoint_.x);
    painter.drawLine(o.x(), y, o.x() + ScreenX(w.matX) - 1, y);
    painter.drawLine(x, o.y(), x, o.y() + ScreenX(w.matY) - 1);
  }
  if (doc_.data().effectiveRangeState == kRangeBeingSet) {
    const RangeRectangle r = NormalisedRange(doc_.data().effectiveRange);
    painter.drawRect(QRect(o + QPoint(ScreenX(r[0]), ScreenX(r[1])), o + QPoint(ScreenX(r[2]), ScreenX(r[3]))));
  }
  if (zoomMode_ && zoomRectangleShown_) {
    const ZoomRectangle& z = zoomRectangle_;
    painter.drawRect(
        QRect(o + QPoint(ScreenX(z.left), ScreenX(z.top)), o + QPoint(ScreenX(z.right) - 1, ScreenX(z.bottom) - 1)));
  }
  painter.restore();
}

}  // namespace kelvora
