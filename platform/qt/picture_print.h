#pragma once
// Printing a view's picture on one page of any paged device: a printer, a PDF file or, in
// tests, a picture of the page. The 2D and the 3D view both print through here; each hands
// over its pixel buffer, the part of it to print and its print placement.

#include <QPageLayout>
#include <QPaintDevice>
#include <QPainter>
#include <string>

#include "render2d/print_layout.h"
#include "sim/int_rect.h"
#include "sim/pixel_buffer.h"
#include "sim/result.h"

namespace kelvora {

struct PrintJob {
  const PixelBuffer* picture = nullptr;
  IntRect source;                 // top-down image coordinates, right and bottom exclusive
  int32_t screenResolution = 96;  // pixels per inch of the screen the picture was made for
};

// The resolution and printable size of a device, as a layout reads them.
PrinterPage PageOfDevice(const QPaintDevice& device);

// The printing step: the layout of the job on `page`, fitted to the paper (the placement is
// updated when fitting changed it), and the source rectangle stretched onto the page at the
// offset and magnification, its pixels copied unchanged. The painter's origin is the top-left
// corner of the printable area. False when there is nothing to print.
bool PrintPicture(QPainter& painter, const PrinterPage& page, const PrintJob& job, PrintPlacement& placement);

// The page of a PDF file when no printer says otherwise: A4 upright with 10 point margins.
QPageLayout DefaultPdfPageLayout();
inline constexpr int kPdfResolution = 1200;

// The job printed to a PDF file of that page at kPdfResolution, written so that an existing
// file is replaced only by a complete new one.
Result WritePicturePdf(const std::string& path, const PrintJob& job, PrintPlacement& placement);

}  // namespace kelvora
