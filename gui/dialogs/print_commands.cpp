#include "dialogs/print_commands.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTimer>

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

void CPrintCommands::UsePdfPageWithoutPrinter() {
  if (PrinterInstalled() || printer_->outputFormat() == QPrinter::PdfFormat) return;
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setResolution(kPdfResolution);
  printer_->setPageLayout(DefaultPdfPageLayout());
}

bool CPrintCommands::PrintingLayout(QWidget* parent, int32_t pictureWidth, int32_t pictureHeight,
                                    PrintPlacement& placement, bool useInch) {
  // Placement and scale matter for the PDF file too, so the layout works without a printer.
  UsePdfPageWithoutPrinter();
  const PrintLayout layout = MakePrintLayout(0, PageOfDevice(*printer_), pictureWidth, pictureHeight, placement);
  CPrintingLayoutDialog dialog(layout, useInch, parent,
                               PrinterInstalled() ? QString() : QString::fromLatin1(kPdfPageNote));
  if (dialog.exec() != QDialog::Accepted) return false;
  placement = dialog.placement();
  return true;
}

bool CPrintCommands::Print(QWidget* parent, const PrintJob& job, PrintPlacement& placement) {
  UsePdfPageWithoutPrinter();
  QPrintDialog dialog(printer_.get(), parent);
  // setMinMax switches the page-range choice on, so the options come after it.
  dialog.setMinMax(1, 1);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  // The desktop's dialog of Qt 6.4 shows its "Print range" group whatever the options say; it is
  // hidden once the dialog is up (a later Qt that names it otherwise has honoured the options).
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (auto* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
  });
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
