#include "qt/picture_print.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include "doc/atomic_file.h"
#include "qt/pixel_image.h"

namespace kelvora {

PrinterPage PageOfDevice(const QPaintDevice& device) { return {device.logicalDpiX(), device.width(), device.height()}; }

bool PrintPicture(QPainter& painter, const PrinterPage& page, const PrintJob& job, PrintPlacement& placement) {
  if (job.picture == nullptr || job.picture->Empty()) return false;
  const IntRect& source = job.source;
  if (source.Width() <= 0 || source.Height() <= 0) return false;
  PrintLayout layout = MakePrintLayout(job.screenResolution, page, source.Width(), source.Height(), placement);
  if (FitToPaper(layout)) placement = layout.Placement();
  const IntRect target = PrintDestination(layout, source.Width(), source.Height());
  if (target.Width() <= 0 || target.Height() <= 0) return false;
  // Buffer rows are bottom-up: cut the rows out of the upside-down view, then turn them over.
  const PixelBuffer& picture = *job.picture;
  const QImage rows =
      UpsideDownView(picture).copy(QRect(source.left, picture.height - source.bottom, source.Width(), source.Height()));
  const QImage upright = rows.mirrored(false, true);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  painter.drawImage(QRect(target.left, target.top, target.Width(), target.Height()), upright);
  painter.restore();
  return true;
}

QPageLayout DefaultPdfPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

Result WritePicturePdf(const std::string& path, const PrintJob& job, PrintPlacement& placement) {
  QByteArray bytes;
  {
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(DefaultPdfPageLayout());
    writer.setCreator(QStringLiteral("Kelvora"));
    QPainter painter;
    if (!painter.begin(&writer)) return Result::Failure("Cannot write the page of " + path + ".");
    const bool printed = PrintPicture(painter, PageOfDevice(writer), job, placement);
    painter.end();
    if (!printed) return Result::Failure("There is no picture to print.");
  }
  return WriteFileAtomically(path, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace kelvora
