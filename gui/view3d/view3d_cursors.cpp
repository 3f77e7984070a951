#include "view3d/view3d_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelvora {
namespace {

// A black figure with a white outline, so that it shows on the white picture and on the hatch.
QCursor DrawnCursor(const QPainterPath& figure, int hotX, int hotY) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::white, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(figure);
  painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(figure);
  painter.end();
  return QCursor(pixmap, hotX, hotY);
}

QPainterPath RotateFigure() {
  // Three quarters of a circle with an arrow head at its open end.
  QPainterPath path;
  path.arcMoveTo(6, 6, 20, 20, 90);
  path.arcTo(6, 6, 20, 20, 90, 270);
  path.moveTo(26, 16);
  path.lineTo(22, 11);
  path.moveTo(26, 16);
  path.lineTo(29, 10);
  return path;
}

QPainterPath ZoomFigure() {
  // A magnifying glass with a plus in its lens.
  QPainterPath path;
  path.addEllipse(4, 4, 16, 16);
  path.moveTo(18, 18);
  path.lineTo(28, 28);
  path.moveTo(8, 12);
  path.lineTo(16, 12);
  path.moveTo(12, 8);
  path.lineTo(12, 16);
  return path;
}

}  // namespace

View3DCursors::View3DCursors()
    : rotate_(DrawnCursor(RotateFigure(), 16, 16)),
      zoom_(DrawnCursor(ZoomFigure(), 12, 12)),
      move_(Qt::SizeAllCursor) {}

const QCursor& View3DCursors::For(DragCursor kind) const {
  switch (kind) {
    case DragCursor::kZoom:
      return zoom_;
    case DragCursor::kMove:
      return move_;
    case DragCursor::kRotate:
      break;
  }
  return rotate_;
}

}  // namespace kelvora
