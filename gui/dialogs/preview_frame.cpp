#include "dialogs/preview_frame.h"

#include <QPainter>
#include <cmath>

#include "qt/pixel_image.h"

namespace kelvora {

CPreviewFrame::CPreviewFrame(int lines, QWidget* parent) : QFrame(parent), side_(fontMetrics().height() * lines) {
  // A line around the picture, so that a white preview still shows where it is.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  const int frame = 2 * frameWidth();
  setFixedSize(side_ + frame, side_ + frame);
}

int32_t CPreviewFrame::PictureSide() const { return static_cast<int32_t>(std::lround(side_ * devicePixelRatioF())); }

void CPreviewFrame::SetPicture(const PixelBuffer* picture) {
  picture_ = picture;
  update();
}

void CPreviewFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  if (picture_ == nullptr || picture_->Empty()) return;
  // Row 0 of the buffer is the bottom line.
  const QPoint corner = contentsRect().topLeft();
  painter.translate(corner.x(), corner.y() + side_);
  painter.scale(1.0, -1.0);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(0, 0, side_, side_), UpsideDownView(*picture_));
}

}  // namespace kelvora
