#include "view2d/view_cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>

#include "app/resources.h"

namespace kelvora {
namespace {

QCursor CursorFromSvg(const QString& resource, int hotX, int hotY, Qt::CursorShape fallback) {
  EnsureResources();
  QSvgRenderer renderer(resource);
  if (!renderer.isValid()) return QCursor(fallback);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  const int side = static_cast<int>(32 * ratio);
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    renderer.render(&painter);
  }
  pixmap.setDevicePixelRatio(ratio);
  return QCursor(pixmap, hotX, hotY);
}

}  // namespace

QCursor EffectiveRangeCursor() { return CursorFromSvg(QStringLiteral(":/cursor-range.svg"), 8, 8, Qt::CrossCursor); }

QCursor PartialZoomCursor() { return CursorFromSvg(QStringLiteral(":/cursor-zoom.svg"), 2, 30, Qt::CrossCursor); }

}  // namespace kelvora
