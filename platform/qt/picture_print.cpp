#include "qt/picture_print.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <memory>
#include <new>

#include "doc/atomic_file.h"
#include "doc/document_prompts.h"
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
  const QImage upright = UprightCopy(picture, source.left, source.top, source.Width(), source.Height(), true);
  if (upright.isNull()) return false;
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
  const Result outOfMemory = Result::Failure(std::string(kOutOfMemory) + " The page of " + path + " was not written.");
  // Qt reports memory it cannot have by throwing, and a painter that ran out of memory in the
  // middle of a page throws again when it is ended or destroyed: on that path the buffer,
  // the writer and the painter are left alone rather than ending the program.
  auto bytes = std::make_unique<QByteArray>();
  auto device = std::make_unique<QBuffer>(bytes.get());
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QPainter> painter;
  bool printed = false;
  try {
    device->open(QIODevice::WriteOnly);
    writer = std::make_unique<QPdfWriter>(device.get());
    writer->setResolution(kPdfResolution);
    writer->setPageLayout(DefaultPdfPageLayout());
    writer->setCreator(QStringLiteral("Kelvora"));
    painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) return Result::Failure("Cannot write the page of " + path + ".");
    printed = PrintPicture(*painter, PageOfDevice(*writer), job, placement);
    painter->end();
  } catch (const std::bad_alloc&) {
    (void)painter.release();
    (void)writer.release();
    (void)device.release();
    (void)bytes.release();
    return outOfMemory;
  }
  if (!printed) {
    // A picture there is could not be copied for the page.
    if (job.picture != nullptr && !job.picture->Empty()) return outOfMemory;
    return Result::Failure("There is no picture to print.");
  }
  painter.reset();
  writer.reset();
  return WriteFileAtomically(path, bytes->constData(), static_cast<size_t>(bytes->size()));
}

}  // namespace kelvora
