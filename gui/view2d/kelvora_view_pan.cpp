// Middle-button panning of the 2D view: the picture follows the pointer through the scroll
// bars. It works in every orientation, beside whatever the left button is doing.
#include <QMouseEvent>
#include <QScrollBar>

#include "view2d/kelvora_view.h"

namespace kelvora {

bool CKelvoraView::PanWithMiddleButton(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::MiddleButton) return false;
      panning_ = true;
      panLast_ = at;
      return true;
    case QEvent::MouseMove: {
      if (!panning_ || (event->buttons() & Qt::MiddleButton) == 0) {
        panning_ = false;
        return false;
      }
      const QPoint moved = at - panLast_;
      panLast_ = at;
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
      verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (event->button() != Qt::MiddleButton || !panning_) return false;
      panning_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace kelvora
