#pragma once
// The plan view's own pointer shapes: the effective-range cursor and the "Partial Zoom" cursor,
// drawn from the SVG pictures among the resources.

#include <QCursor>

namespace kelvora {

QCursor EffectiveRangeCursor();
QCursor PartialZoomCursor();

}  // namespace kelvora
