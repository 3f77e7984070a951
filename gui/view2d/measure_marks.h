#pragma once
// The marks of Measure mode as the plan and the 3D view draw them over their pictures: the
// line between the two points, the points, and a label with the short figures kept inside the
// window.

#include <QPointF>
#include <QRectF>
#include <optional>

#include "render2d/measure_readout.h"

class QPainter;

namespace kelvora {

// `second` is where the second point is (or where the pointer stands in for it), if anywhere.
void PaintMeasureMarks(QPainter& painter, QPointF first, std::optional<QPointF> second,
                       const std::optional<Measurement>& figures, bool useInch, const QRectF& client);

}  // namespace kelvora
