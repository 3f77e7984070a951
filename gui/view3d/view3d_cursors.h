#pragma once
// The 3D view's three cursors: rotate, zoom and move, drawn once at start-up.

#include <QCursor>

#include "render3d/view_mouse.h"

namespace kelvora {

class View3DCursors {
 public:
  View3DCursors();
  const QCursor& For(DragCursor kind) const;

 private:
  QCursor rotate_;
  QCursor zoom_;
  QCursor move_;
};

}  // namespace kelvora
