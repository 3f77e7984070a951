#pragma once
// The printer the program prints on, shared by both views, and the commands around it:
// "Print" (with printing to a PDF file when there is no printer), "Print Preview", "Print
// Setup" and "Printing Layout". A view hands over its print job and its print placement; the
// page is printed by the shared printing step.

#include <QPrinter>
#include <functional>
#include <memory>

#include "qt/picture_print.h"
#include "render2d/print_layout.h"

class QWidget;

namespace kelvora {

class CPrintCommands {
 public:
  CPrintCommands();
  ~CPrintCommands();

  // Whether a printer is installed (the system's default printer exists); tests answer it.
  void SetPrinterInstalled(std::function<bool()> installed) { printerInstalled_ = std::move(installed); }
  bool PrinterInstalled() const { return printerInstalled_(); }

  // "Printing Layout": the dialog against the printer's page (without a printer, the page of
  // the PDF file Print writes, A4 unless Print Setup chose another) with the picture size and
  // the placement, and on OK the placement stored. True on OK.
  bool PrintingLayout(QWidget* parent, int32_t pictureWidth, int32_t pictureHeight, PrintPlacement& placement,
                      bool useInch);
  // "Print": the print dialog, without a page-range choice (a picture is one page), then the page.
  bool Print(QWidget* parent, const PrintJob& job, PrintPlacement& placement);
  // "Print Preview": the page as it would print, in the preview window.
  void PrintPreview(QWidget* parent, const PrintJob& job, PrintPlacement& placement);
  // "Print Setup": paper and orientation of the printer.
  void PrintSetup(QWidget* parent);

  // The printing step on a printer already set up (also a PDF file). False when nothing printed.
  static bool PrintOn(QPrinter& printer, const PrintJob& job, PrintPlacement& placement);

  QPrinter& printer() { return *printer_; }

  // The line the Printing Layout dialog shows under the paper size without a printer.
  static constexpr const char* kPdfPageNote = "No printer is installed: this is the page of the PDF file Print writes.";

 private:
  // Without a printer the page is the PDF file's; a printer left in another format gets it.
  void UsePdfPageWithoutPrinter();

  std::unique_ptr<QPrinter> printer_;
  std::function<bool()> printerInstalled_;
};

}  // namespace kelvora
