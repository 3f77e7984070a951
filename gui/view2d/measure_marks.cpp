/*
 * Paints from back to front, line, then dots, then label, so that each layer covers the one
 * before, and returns the painter's state as it was.
 */
#include "view2d/measure_marks.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <utility>

namespace kelvora {

void PaintMeasureMarks(QPainter& painter, QPointF first, std::optional<QPointF> second,
                       const std::optional<Measurement>& figures, bool useInch, const QRectF& client) {
  // With no second point the line shrinks to nothing under the first dot, and a label would hang
  // there.
  const QPointF b = second ? *second : first;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The wide black stroke must come first: the yellow one leaves 1 unit of it on either side, (4 -
  // 2) / 2.
  for (const auto& [colour, width] : {std::pair{QColor(0, 0, 0), 4.0}, std::pair{QColor(255, 216, 74), 2.0}}) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(first, b);
  }
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(QColor(255, 216, 74));
  painter.drawEllipse(first, 4.0, 4.0);
  if (second) painter.drawEllipse(b, 4.0, 4.0);
  if (figures) {
    const QString text = QString::fromStdString(FormatMeasurementShort(*figures, useInch));
    const QFontMetrics metrics(painter.font());
    // With a text height of 16 the label spans b.y - 26 to b.y - 4.
    QRectF label(b + QPointF(10, -10 - metrics.height()),
                 QSizeF(metrics.horizontalAdvance(text) + 10, metrics.height() + 6));
    // Kept inside the window.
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
