// "Depth Colours" of the 2D view: the switch and the legend painted over the window's top
// right corner (the picture itself stays as the renderer left it).
#include <QPainter>

#include "qt/pixel_image.h"
#include "render2d/depth_colors.h"
#include "render3d/picture.h"
#include "view2d/kelvora_view.h"

namespace kelvora {

void CKelvoraView::ToggleDepthColors() {
  picture_.SetDepthColors(!picture_.depthColors());
  Redraw();
  viewport()->update();
  emit CommandStatesChanged();
}

void CKelvoraView::PaintDepthLegend(QPainter& painter) {
  const float mm = picture_.depthRange() * MmPerDot(doc_.data().workpiece, session_.runState().stepsPerMm);
  PixelBuffer legend;
  if (!CreatePicture(legend, 130, 236).ok) return;
  DrawDepthLegend(legend, mm);
  painter.save();
  const QRect area(viewport()->width() - legend.width, 0, legend.width, legend.height);
  painter.translate(area.left(), area.top() + legend.height);
  painter.scale(1.0, -1.0);
  painter.drawImage(0, 0, UpsideDownView(legend));
  painter.restore();
}

}  // namespace kelvora
