#include "view2d/section_window.h"

#include <QMouseEvent>
#include <QPainter>

#include "qt/pixel_image.h"
#include "render2d/measure_readout.h"

namespace kelvora {

CSectionWindow::CSectionWindow(const CKelvoraDoc& doc, bool useInch, QWidget* parent)
    : QWidget(parent, Qt::Tool), doc_(doc), useInch_(useInch) {
  setObjectName(QStringLiteral("SectionWindow"));
  setMouseTracking(true);
  setMinimumSize(320, 160);
  resize(900, 330);
}

void CSectionWindow::SetLine(PlanPoint first, PlanPoint second) {
  first_ = first;
  second_ = second;
  hasLine_ = true;
  setWindowTitle(QStringLiteral("Section from %1, %2 to %3, %4 mm")
                     .arg(first.x, 0, 'f', 2)
                     .arg(first.y, 0, 'f', 2)
                     .arg(second.x, 0, 'f', 2)
                     .arg(second.y, 0, 'f', 2));
  Refresh();
}

int CSectionWindow::PictureHeight() const { return std::max(height() - fontMetrics().height() - 8, 1); }

void CSectionWindow::Refresh() {
  if (!hasLine_) return;
  const DocumentData& d = doc_.data();
  profile_ = SectionAlong(SurfaceFrameOf(d.workpiece, d.profile), first_, second_);
  picture_ = profile_.ok ? DrawSectionPicture(profile_, width(), PictureHeight()) : PixelBuffer{};
  ShowPointer(pointerX_);
  update();
}

void CSectionWindow::ShowPointer(int x) {
  pointerX_ = x;
  pointerText_.clear();
  if (!profile_.ok) {
    pointerText_ = QString::fromStdString(profile_.message);
    return;
  }
  const std::optional<SectionPlot> plot = PlotOfSection(profile_, width(), PictureHeight());
  if (!plot || x < 0) return;
  const std::optional<double> distance = plot->DistanceAt(x);
  if (!distance) return;
  if (const SectionSample* sample = SampleAtDistance(profile_, *distance)) {
    pointerText_ = QString::fromStdString(FormatSectionPointer(*distance, *sample, useInch_));
  }
}

void CSectionWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!picture_.Empty()) painter.drawImage(0, 0, ToImage(picture_));
  const std::optional<SectionPlot> plot =
      profile_.ok ? PlotOfSection(profile_, width(), PictureHeight()) : std::nullopt;
  if (plot && plot->DistanceAt(pointerX_)) {
    painter.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    painter.drawLine(pointerX_, plot->top, pointerX_, plot->top + plot->height);
  }
  painter.setPen(Qt::black);
  painter.drawText(QRect(8, PictureHeight(), width() - 16, height() - PictureHeight()),
                   Qt::AlignVCenter | Qt::AlignLeft, pointerText_);
}

void CSectionWindow::resizeEvent(QResizeEvent*) { Refresh(); }

void CSectionWindow::mouseMoveEvent(QMouseEvent* event) {
  ShowPointer(event->position().toPoint().x());
  update();
}

void CSectionWindow::leaveEvent(QEvent*) {
  ShowPointer(-1);
  update();
}

}  // namespace kelvora
