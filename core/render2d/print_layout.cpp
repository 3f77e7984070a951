#include "render2d/print_layout.h"

#include <limits>

#include "sim/units.h"

namespace kelvora {
int32_t TruncPixel(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int32_t NearestPixel(double v) { return TruncPixel(v + 0.5); }

PrintLayout MakePrintLayout(int32_t screenResolution, const PrinterPage& page, int32_t pictureWidth,
                            int32_t pictureHeight, const PrintPlacement& placement) {
  PrintLayout layout;
  layout.screenResolution = screenResolution;
  layout.printerResolution = page.resolution;
  layout.paperWidth = page.paperWidth;
  layout.paperHeight = page.paperHeight;
  layout.pictureWidth = pictureWidth;
  layout.pictureHeight = pictureHeight;
  layout.offsetX = placement.printOffsetX;
  layout.offsetY = placement.printOffsetY;
  layout.magnification = placement.printScale;
  ComputePrintedSize(layout);
  return layout;
}

void ComputePrintedSize(PrintLayout& layout) {
  // A resolution of 0 (no screen or printer to ask) prints nothing rather than dividing by it.
  if (layout.screenResolution <= 0) {
    layout.printedWidth = layout.printedHeight = 0;
    return;
  }
  layout.printedWidth = MulDiv(layout.pictureWidth, layout.printerResolution, layout.screenResolution);
  layout.printedHeight = MulDiv(layout.pictureHeight, layout.printerResolution, layout.screenResolution);
}

bool FitToPaper(PrintLayout& layout) {
  bool changed = false;
  const float p = static_cast<float>(layout.printedWidth) * layout.magnification;
  const float q = static_cast<float>(layout.printedHeight) * layout.magnification;
  struct Axis {
    int32_t& offset;
    float size;
    int32_t paper;
  } axes[] = {{layout.offsetX, p, layout.paperWidth}, {layout.offsetY, q, layout.paperHeight}};
  for (Axis& a : axes) {
    if (a.offset < 0) {
      a.offset = 0;
      changed = true;
    } else if (NearestPixel(static_cast<double>(a.size + static_cast<float>(a.offset))) >= a.paper) {
      a.offset = NearestPixel(static_cast<double>(static_cast<float>(a.paper) - a.size));
      changed = true;
    }
  }
  if (layout.offsetX >= 0 && layout.offsetY >= 0) return changed;
  // Larger than the paper: from the corner, reduced to the paper's width, then its height.
  layout.offsetX = 0;
  layout.offsetY = 0;
  if (layout.printedWidth > 0 && NearestPixel(static_cast<double>(static_cast<float>(layout.printedWidth) *
                                                                  layout.magnification)) >= layout.paperWidth) {
    layout.magnification = static_cast<float>(layout.paperWidth) / static_cast<float>(layout.printedWidth);
  }
  if (layout.printedHeight > 0 && NearestPixel(static_cast<double>(static_cast<float>(layout.printedHeight) *
                                                                   layout.magnification)) >= layout.paperHeight) {
    layout.magnification = static_cast<float>(layout.paperHeight) / static_cast<float>(layout.printedHeight);
  }
  return true;
}

IntRect PrintDestination(const PrintLayout& layout, int32_t sourceWidth, int32_t sourceHeight) {
  int32_t w = 0, h = 0;
  if (layout.screenResolution > 0) {
    w = MulDiv(sourceWidth, layout.printerResolution, layout.screenResolution);
    h = MulDiv(sourceHeight, layout.printerResolution, layout.screenResolution);
  }
  w = TruncPixel(static_cast<double>(static_cast<float>(w) * layout.magnification));
  h = TruncPixel(static_cast<double>(static_cast<float>(h) * layout.magnification));
  return {layout.offsetX, layout.offsetY, layout.offsetX + w, layout.offsetY + h};
}

float PrinterPixelsToUnit(float pixels, int32_t printerResolution, bool useInch) {
  if (printerResolution <= 0) return 0.0f;
  const float resolution = static_cast<float>(printerResolution);
  return useInch ? pixels / resolution : pixels * 25.4f / resolution;
}

float UnitToPrinterPixels(float value, int32_t printerResolution, bool useInch) {
  const float resolution = static_cast<float>(printerResolution);
  return useInch ? value * resolution : value * 0.03937008f * resolution;
}

}  // namespace kelvora
