#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "dialogs/numeric_edit.h"
#include "dialogs/print_commands.h"
#include "dialogs/printing_layout_dialog.h"
#include "expr/field_text.h"
#include "qt/picture_print.h"
#include "shown_frame_fixture.h"

namespace kelvora {
namespace {

// A picture whose every pixel tells where it is: red = column * 4, green = row * 4 from the
// top, blue 200.
PixelBuffer Gradient(int32_t width, int32_t height) {
  PixelBuffer p;
  p.width = width;
  p.height = height;
  p.stride = StrideForWidth(width);
  p.bytes.assign(static_cast<size_t>(p.stride) * static_cast<size_t>(height), 0);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* px = p.PixelAt(x, height - 1 - row);
      px[0] = 200;
      px[1] = static_cast<uint8_t>(row * 4);
      px[2] = static_cast<uint8_t>(x * 4);
    }
  }
  return p;
}

QRgb PictureColour(const PixelBuffer& p, int32_t x, int32_t row) {
  const uint8_t* px = p.PixelAt(x, p.height - 1 - row);
  return qRgb(px[2], px[1], px[0]);
}

// A page as a picture: 850 x 1100 pixels at 100 per inch, white.
QImage Page() {
  QImage page(850, 1100, QImage::Format_RGB32);
  page.setDotsPerMeterX(3937);  // 100 per inch, as logicalDpiX reads it
  page.setDotsPerMeterY(3937);
  page.fill(Qt::white);
  return page;
}

// Every pixel of `page` inside `target` shows the source pixel it was stretched from, every
// pixel outside stays white.
void ExpectPictureAt(const QImage& page, const QRect& target, const PixelBuffer& picture, const QRect& source,
                     int tolerance = 0) {
  int wrong = 0;
  for (int y = std::max(0, target.top() - 3); y < std::min(page.height(), target.bottom() + 4); ++y) {
    for (int x = std::max(0, target.left() - 3); x < std::min(page.width(), target.right() + 4); ++x) {
      QRgb expected = qRgb(255, 255, 255);
      if (target.contains(x, y)) {
        const int sx = source.left() + (x - target.left()) * source.width() / target.width();
        const int sy = source.top() + (y - target.top()) * source.height() / target.height();
        expected = PictureColour(picture, sx, sy);
      }
      const QRgb got = page.pixel(x, y);
      const bool near = std::abs(qRed(got) - qRed(expected)) <= tolerance &&
                        std::abs(qGreen(got) - qGreen(expected)) <= tolerance &&
                        std::abs(qBlue(got) - qBlue(expected)) <= tolerance;
      if (!near && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PrintPicture, ThePictureLandsAtTheOffsetWithItsMagnification) {
  const PixelBuffer picture = Gradient(40, 30);
  const struct {
    const char* what;
    QRect source;
    PrintPlacement placement;
    QRect target;  // on the page
  } cases[] = {
      // 50 per inch on the screen, 100 on the page: twice, then 1.5 times that.
      {"whole picture", {0, 0, 40, 30}, {100, 200, 1.5f}, {100, 200, 120, 90}},
      {"part of it", {10, 5, 20, 10}, {0, 0, 1.0f}, {0, 0, 40, 20}},
      {"made smaller", {0, 0, 40, 30}, {300, 30, 0.25f}, {300, 30, 20, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QImage page = Page();
    PrintPlacement placement = c.placement;
    const PrintJob job{&picture, {c.source.left(), c.source.top(), c.source.right() + 1, c.source.bottom() + 1}, 50};
    {
      QPainter painter(&page);
      ASSERT_TRUE(PrintPicture(painter, PageOfDevice(page), job, placement));
    }
    EXPECT_EQ(placement, c.placement);  // it fits: nothing changed
    ExpectPictureAt(page, c.target, picture, c.source);
  }
}

TEST(PrintPicture, APlacementOffThePaperIsFittedAndKept) {
  const PixelBuffer picture = Gradient(40, 30);
  QImage page = Page();
  PrintPlacement placement{800, -20, 1.0f};  // 80 x 60 would end past 850
  const PrintJob job{&picture, {0, 0, 40, 30}, 50};
  QPainter painter(&page);
  ASSERT_TRUE(PrintPicture(painter, PageOfDevice(page), job, placement));
  painter.end();
  EXPECT_EQ(placement, (PrintPlacement{850 - 80, 0, 1.0f}));
  ExpectPictureAt(page, QRect(770, 0, 80, 60), picture, QRect(0, 0, 40, 30));
  PrintPlacement none;
  QPainter again(&page);
  EXPECT_FALSE(PrintPicture(again, PageOfDevice(page), {&picture, {5, 5, 5, 9}, 50}, none));
  EXPECT_FALSE(PrintPicture(again, PageOfDevice(page), {nullptr, {0, 0, 4, 4}, 50}, none));
}

// Renders the part `crop` of page 1 of a PDF file at `dpi` through poppler's pdftoppm.
QImage RenderPdf(const QString& pdf, int dpi, const QRect& crop, const QString& folder) {
  const QString stem = folder + QStringLiteral("/page");
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-x"), QString::number(crop.x()),
                     QStringLiteral("-y"), QString::number(crop.y()), QStringLiteral("-W"),
                     QString::number(crop.width()), QStringLiteral("-H"), QString::number(crop.height()),
                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

using PrintViewTest = testing::ShownFrame;

TEST_F(PrintViewTest, The2DPictureIsPrintedToAPdfFileAtItsPlacement) {
  Create(kStartCuttingImmediately);
  Open("pocket.prn");
  // The printer without a printer: a PDF file of the page kelvora-cli writes too.
  QPrinter& printer = frame->printCommands().printer();
  ASSERT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.resolution(), kPdfResolution);
  EXPECT_TRUE(printer.pageLayout().isEquivalentTo(DefaultPdfPageLayout()));

  // 96 screen pixels per inch printed at 1200: 12.5 printer pixels each, 18.75 with the
  // magnification 1.5, which poppler shows at 384 per inch as 6 x 6 pixels without smoothing.
  // Offsets of 1250 and 625 printer pixels are 400 and 200 rendered pixels; the page's margins
  // of 10 points add 53.33.
  PrintJob job = view().CurrentPrintJob();
  job.screenResolution = 96;
  ASSERT_EQ(job.source, (IntRect{0, 0, doc->data().workpiece.matX - 1, doc->data().workpiece.matY - 1}));
  const QString pdf = QString::fromStdString((folder.path() / "view.pdf").string());
  printer.setOutputFileName(pdf);
  PrintPlacement& placement = view().printPlacement();
  placement = {1250, 625, 1.5f};
  ASSERT_TRUE(CPrintCommands::PrintOn(printer, job, placement));
  EXPECT_EQ(placement, (PrintPlacement{1250, 625, 1.5f}));

  const double left = 384.0 * 10.0 / 72.0 + 400.0, top = 384.0 * 10.0 / 72.0 + 200.0;
  const QRect crop(static_cast<int>(left) - 10, static_cast<int>(top) - 10, 6 * job.source.Width() + 20,
                   6 * job.source.Height() + 20);
  const QImage page = RenderPdf(pdf, 384, crop, QString::fromStdString(folder.path().string()));
  ASSERT_EQ(page.size(), crop.size()) << "pdftoppm (poppler-utils) is needed";
  const PixelBuffer& picture = view().simulationPicture().picture();
  int wrong = 0;
  for (int row = 0; row < job.source.Height(); ++row) {
    for (int x = 0; x < job.source.Width(); ++x) {
      const int px = static_cast<int>(left + 6 * x + 3) - crop.x(), py = static_cast<int>(top + 6 * row + 3) - crop.y();
      const QRgb got = page.pixel(px, py), expected = PictureColour(picture, x, row);
      if (got != expected && ++wrong <= 5) {
        ADD_FAILURE() << "picture pixel " << x << "," << row << " got " << std::hex << got << " want " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The picture's edges: paper just outside, picture just inside (its top row and left column
  // are white, so the row and column after them).
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(page.pixel(static_cast<int>(left) - 2 - crop.x(), 200), white);
  EXPECT_EQ(page.pixel(static_cast<int>(left + 6 * job.source.Width()) + 2 - crop.x(), 200), white);
  EXPECT_EQ(page.pixel(200, static_cast<int>(top + 6 * job.source.Height()) + 2 - crop.y()), white);
  EXPECT_EQ(page.pixel(static_cast<int>(left + 6 * job.source.Width()) - 2 - crop.x(), 200),
            PictureColour(picture, job.source.Width() - 1, (200 + crop.y() - static_cast<int>(top)) / 6));
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QPoint Centre(const IntRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(PrintViewTest, PrintingLayoutWorksOnThePdfPageWithoutAPrinter) {
  // Print writes a PDF file then, so its placement and scale are set here as for a printer.
  Create();
  frame->printCommands().SetPrinterInstalled([] { return false; });
  QString note;
  int32_t paperWidth = 0, paperHeight = 0;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CPrintingLayoutDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (dialog->pageNoteLabel() != nullptr) note = dialog->pageNoteLabel()->text();
    paperWidth = dialog->editor().layout().paperWidth;
    paperHeight = dialog->editor().layout().paperHeight;
    CLayoutPreview* preview = dialog->preview();
    const QPoint handle = Centre(dialog->editor().HandleRect(LayoutDrag::kBottomRight));
    SendMouse(preview, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    SendMouse(preview, QEvent::MouseMove, handle + QPoint(10, 4), Qt::LeftButton);
    SendMouse(preview, QEvent::MouseButtonRelease, handle + QPoint(10, 4), Qt::NoButton);
    dialog->accept();
  });
  Cmd(command::kPrintingLayout)->trigger();
  EXPECT_EQ(note, QString::fromLatin1(CPrintCommands::kPdfPageNote));
  // A4 with 10-point margins at the PDF's resolution, the page kelvora-cli --pdf prints on.
  const QRect a4 = DefaultPdfPageLayout().paintRectPixels(kPdfResolution);
  EXPECT_EQ(paperWidth, a4.width());
  EXPECT_EQ(paperHeight, a4.height());
  EXPECT_NEAR(view().printPlacement().printScale, 1.1f, 1e-5);

  // With a printer there is no note.
  frame->printCommands().SetPrinterInstalled([] { return true; });
  bool noted = true;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CPrintingLayoutDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    noted = dialog->pageNoteLabel() != nullptr;
    dialog->reject();
  });
  Cmd(command::kPrintingLayout)->trigger();
  EXPECT_FALSE(noted);
}

TEST_F(PrintViewTest, ThePrintDialogOffersNoPageRange) {
  Create();
  frame->printCommands().SetPrinterInstalled([] { return false; });
  for (bool view3D : {false, true}) {
    if (view3D) Cmd(command::kView3D)->trigger();
    bool seen = false, pageRange = true, currentPage = true, selection = true, rangeShown = false;
    int from = 0, to = 0;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      seen = true;
      pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
      currentPage = dialog->testOption(QAbstractPrintDialog::PrintCurrentPage);
      selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
      from = dialog->minPage();
      to = dialog->maxPage();
      // Nor does the window show a print range (Qt's own dialog shows it in spite of the option)
      // when its options are opened.
      QApplication::processEvents();
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text().contains(QStringLiteral("Options")) && button->text().contains(QLatin1Char('>')))
          button->click();
      }
      QApplication::processEvents();
      if (auto* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"))) rangeShown = range->isVisible();
      dialog->reject();
    });
    Cmd(command::kPrint)->trigger();
    EXPECT_TRUE(seen) << view3D;
    EXPECT_FALSE(pageRange) << view3D;
    EXPECT_FALSE(currentPage) << view3D;
    EXPECT_FALSE(selection) << view3D;
    EXPECT_EQ(from, 1) << view3D;
    EXPECT_EQ(to, 1) << view3D;
    EXPECT_FALSE(rangeShown) << view3D;
  }
}

TEST_F(PrintViewTest, PrintingLayoutStoresTheDraggedCornerOfTheView) {
  Create();
  frame->printCommands().SetPrinterInstalled([] { return true; });
  view().printPlacement() = {600, 600, 1.0f};
  PrintPlacement shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CPrintingLayoutDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    shown = dialog->placement();
    CLayoutPreview* preview = dialog->preview();
    const QPoint handle = Centre(dialog->editor().HandleRect(LayoutDrag::kBottomRight));
    SendMouse(preview, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    SendMouse(preview, QEvent::MouseMove, handle + QPoint(10, 4), Qt::LeftButton);
    SendMouse(preview, QEvent::MouseButtonRelease, handle + QPoint(10, 4), Qt::NoButton);
    dialog->accept();
  });
  Cmd(command::kPrintingLayout)->trigger();
  EXPECT_EQ(shown, (PrintPlacement{600, 600, 1.0f}));
  EXPECT_EQ(view().printPlacement().printOffsetX, 600);
  EXPECT_EQ(view().printPlacement().printOffsetY, 600);
  EXPECT_NEAR(view().printPlacement().printScale, 1.1f, 1e-5);
}

// The dialog on a page of 8 x 11 inches at 600 per inch, metric.
class LayoutDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrintLayout layout = MakePrintLayout(0, {600, 4800, 6600}, 300, 200, {600, 600, 1.0f});
    dialog = std::make_unique<CPrintingLayoutDialog>(layout, false);
    dialog->show();
    QApplication::processEvents();
  }
  void Type(CNumericEdit* field, const char* text) {
    field->setText(QString::fromLatin1(text));
    emit field->editingFinished();
  }
  std::unique_ptr<CPrintingLayoutDialog> dialog;
};

TEST_F(LayoutDialogTest, ShowsMillimetresAndKeepsTypedValuesOnThePaper) {
  EXPECT_EQ(dialog->paperWidthLabel()->text(), QStringLiteral(" 203.2"));
  EXPECT_EQ(dialog->paperLengthLabel()->text(), QStringLiteral(" 279.4"));
  EXPECT_EQ(dialog->upperLeftXField()->text(), QStringLiteral("25.4"));
  Type(dialog->upperLeftXField(), "10+5.4");  // an expression, evaluated on leaving the field
  EXPECT_EQ(dialog->upperLeftXField()->text(), QStringLiteral("15.4"));
  EXPECT_EQ(dialog->placement().printOffsetX, 364);  // 15.4 mm at 600 per inch, 363.78
  Type(dialog->upperLeftXField(), "-3");
  EXPECT_EQ(dialog->upperLeftXField()->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->placement().printOffsetX, 0);
  Type(dialog->sizeXField(), "1");  // below a magnification of 0.05
  EXPECT_FLOAT_EQ(dialog->placement().printScale, kSmallestMagnification);
  Type(dialog->upperLeftYField(), "500");
  EXPECT_EQ(dialog->lowerRightYLabel()->text(), QStringLiteral(" 279.4"));
  Type(dialog->upperLeftXField(), "10,5");  // a decimal comma reads as the point
  EXPECT_EQ(dialog->upperLeftXField()->text(), QStringLiteral("10.5"));
  EXPECT_EQ(dialog->placement().printOffsetX, 248);  // 10.5 mm at 600 per inch, 248.03
  Type(dialog->upperLeftYField(), "abc");            // no number: left for the user to correct
  EXPECT_EQ(dialog->upperLeftYField()->text(), QStringLiteral("abc"));
}

TEST_F(LayoutDialogTest, DraggingMovesThePictureAndTheMouseShowsWhatItWouldDo) {
  CLayoutPreview* preview = dialog->preview();
  const PrintLayoutEditor& editor = dialog->editor();
  const QPoint handle = Centre(editor.HandleRect(LayoutDrag::kTopRight));
  SendMouse(preview, QEvent::MouseMove, handle, Qt::NoButton);
  EXPECT_EQ(preview->cursor().shape(), Qt::SizeBDiagCursor);
  const QPoint middle = Centre(editor.PictureRect());
  SendMouse(preview, QEvent::MouseMove, middle, Qt::NoButton);
  EXPECT_EQ(preview->cursor().shape(), Qt::SizeAllCursor);

  const QString before = dialog->lowerRightXLabel()->text();
  SendMouse(preview, QEvent::MouseButtonPress, middle, Qt::LeftButton);
  SendMouse(preview, QEvent::MouseMove, middle + QPoint(10, 0), Qt::LeftButton);
  SendMouse(preview, QEvent::MouseButtonRelease, middle + QPoint(10, 0), Qt::NoButton);
  EXPECT_FALSE(editor.dragging());
  const int32_t moved = static_cast<int32_t>(10.0f / editor.previewScale() + 0.5f);
  EXPECT_EQ(dialog->placement().printOffsetX, 600 + moved);
  EXPECT_EQ(dialog->placement().printOffsetY, 600);
  EXPECT_NE(dialog->lowerRightXLabel()->text(), before);
  EXPECT_EQ(dialog->upperLeftXField()->text().toStdString(),
            FormatFieldValue(static_cast<double>((600 + moved) * 25.4f / 600.0f), 1));
}

}  // namespace
}  // namespace kelvora
