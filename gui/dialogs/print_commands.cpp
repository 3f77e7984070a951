#include "dialogs/print_commands.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>

#include "dialogs/printing_layout_dialog.h"

namespace kelvora {

CPrintCommands::CPrintCommands()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      printerInstalled_([] { return !QPrinterInfo::defaultPrinter().isNull(); }) {
  // Without a printer the page is a PDF file's: the same page as kelvora-cli --pdf prints.
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    printer_->setResolution(kPdfResolution);
    printer_->setPageLayout(DefaultPdfPageLayout());
  }
}

CPrintCommands::~CPrintCommands() = default;

bool CPrintCommands::PrintOn(QPrinter& printer, const PrintJob& job, PrintPlacement& placement) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const bool printed = PrintPicture(painter, PageOfDevice(printer), job, placement);
  painter.end();
  return printed;
}

bool CPrintCommands::PrintingLayout(QWidget* parent, int32_t pictureWidth, int32_t pictureHeight,
                                    PrintPlacement& placement, bool useInch) {
  if (!PrinterInstalled()) return false;
  const PrintLayout layout = MakePrintLayout(0, PageOfDevice(*printer_), pictureWidth, pictureHeight, placement);
  CPrintingLayoutDialog dialog(layout, useInch, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  placement = dialog.placement();
  return true;
}

bool CPrintCommands::Print(QWidget* parent, const PrintJob& job, PrintPlacement& placement, bool pageRangeChoice) {
  QPrintDialog dialog(printer_.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRangeChoice);
  if (!pageRangeChoice) dialog.setMinMax(1, 1);
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintOn(*printer_, job, placement);
}

void CPrintCommands::PrintPreview(QWidget* parent, const PrintJob& job, PrintPlacement& placement) {
  QPrintPreviewDialog dialog(printer_.get(), parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&job, &placement](QPrinter* printer) {
    QPainter painter(printer);
    PrintPicture(painter, PageOfDevice(*printer), job, placement);
  });
  dialog.exec();
}

void CPrintCommands::PrintSetup(QWidget* parent) {
  QPageSetupDialog dialog(printer_.get(), parent);
  dialog.exec();
}

}  // namespace kelvora
