#pragma once
// Where a view's picture lands on the printed page and how large: each view keeps a print
// placement (offset of the picture's top-left corner on the printable area in printer pixels,
// and a magnification); the layout record joins it with the printer's and the screen's
// resolution and the paper, and keeps the picture on the paper. Plain arithmetic shared by
// the Printing Layout dialog, the printing step of both views and kelvora-cli.

#include <cstdint>

#include "sim/int_rect.h"

namespace kelvora {

struct PrintPlacement {
  int32_t printOffsetX = 0;
  int32_t printOffsetY = 0;
  float printScale = 1.0f;
  bool operator==(const PrintPlacement&) const = default;
};

// What a printer tells about its page: pixels per inch and the printable size in its pixels.
struct PrinterPage {
  int32_t resolution = 0;
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
};

struct PrintLayout {
  int32_t screenResolution = 96;  // pixels per inch of the screen
  int32_t printerResolution = 0;  // pixels per inch of the printer
  int32_t paperWidth = 0;         // printable area, printer pixels
  int32_t paperHeight = 0;
  int32_t pictureWidth = 0;  // screen pixels
  int32_t pictureHeight = 0;
  int32_t offsetX = 0;  // printer pixels
  int32_t offsetY = 0;
  float magnification = 1.0f;
  int32_t printedWidth = 0;  // picture size * printer resolution / screen resolution
  int32_t printedHeight = 0;

  PrintPlacement Placement() const { return {offsetX, offsetY, magnification}; }
};

// A layout of the picture on the page with the placement, printed size computed.
PrintLayout MakePrintLayout(int32_t screenResolution, const PrinterPage& page, int32_t pictureWidth,
                            int32_t pictureHeight, const PrintPlacement& placement);
// The printed width and height from the picture size and the two resolutions (MulDiv).
void ComputePrintedSize(PrintLayout& layout);

// Keeps the picture on the paper: offsets brought inside, and a picture larger than the paper
// placed at 0, 0 and reduced until it fits. True when it changed anything.
bool FitToPaper(PrintLayout& layout);

// The rectangle on the printer (printer pixels) that a source rectangle of `sourceWidth` x
// `sourceHeight` screen pixels is stretched onto.
IntRect PrintDestination(const PrintLayout& layout, int32_t sourceWidth, int32_t sourceHeight);

// Lengths shown to the user: printer pixels in inches or millimetres, and back.
// Inches p / resolution, millimetres p * 25.4 / resolution; back v * resolution or
// v * 0.03937008 * resolution. Single precision, as the fields show them.
float PrinterPixelsToUnit(float pixels, int32_t printerResolution, bool useInch);
float UnitToPrinterPixels(float value, int32_t printerResolution, bool useInch);
// trunc(v) and trunc(v + 0.5), saturated to the int32 range (NaN gives 0).
int32_t TruncPixel(double v);
int32_t NearestPixel(double v);

}  // namespace kelvora
