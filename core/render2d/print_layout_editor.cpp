#include "render2d/print_layout_editor.h"

#include <algorithm>
#include <cstdlib>

namespace kelvora {

PrintLayoutEditor::PrintLayoutEditor(const PrintLayout& layout, bool useInch) : layout_(layout), useInch_(useInch) {
  ComputePrintedSize(layout_);
  FitToPaper(layout_);
  values_.paperWidth = ToUnit(static_cast<float>(layout_.paperWidth));
  values_.paperLength = ToUnit(static_cast<float>(layout_.paperHeight));
  ShowValues();
}

float PrintLayoutEditor::ToUnit(float pixels) const {
  return PrinterPixelsToUnit(pixels, layout_.printerResolution, useInch_);
}

float PrintLayoutEditor::ToPixels(float value) const {
  return UnitToPrinterPixels(value, layout_.printerResolution, useInch_);
}

float PrintLayoutEditor::PrintedWidthShown() const {
  return static_cast<float>(layout_.printedWidth) * layout_.magnification;
}

float PrintLayoutEditor::PrintedHeightShown() const {
  return static_cast<float>(layout_.printedHeight) * layout_.magnification;
}

void PrintLayoutEditor::ShowValues() {
  LayoutValues& v = values_;
  v.upperLeftX = ToUnit(static_cast<float>(layout_.offsetX));
  v.upperLeftY = ToUnit(static_cast<float>(layout_.offsetY));
  v.lowerRightX = ToUnit(static_cast<float>(layout_.offsetX) + PrintedWidthShown());
  v.lowerRightY = ToUnit(static_cast<float>(layout_.offsetY) + PrintedHeightShown());
  v.sizeX = v.lowerRightX - v.upperLeftX;
  v.sizeY = v.lowerRightY - v.upperLeftY;
}

// The first two steps of fitting: the offsets inside the paper, the size kept.
void PrintLayoutEditor::KeepInsidePaper() {
  const float sizes[2] = {PrintedWidthShown(), PrintedHeightShown()};
  int32_t* offsets[2] = {&layout_.offsetX, &layout_.offsetY};
  const int32_t papers[2] = {layout_.paperWidth, layout_.paperHeight};
  for (int axis = 0; axis < 2; ++axis) {
    int32_t& offset = *offsets[axis];
    if (offset < 0) {
      offset = 0;
    } else if (NearestPixel(static_cast<double>(sizes[axis] + static_cast<float>(offset))) >= papers[axis]) {
      offset = NearestPixel(static_cast<double>(static_cast<float>(papers[axis]) - sizes[axis]));
    }
  }
}

void PrintLayoutEditor::EditUpperLeftX(float x) { EditUpperLeft(false, x); }
void PrintLayoutEditor::EditUpperLeftY(float y) { EditUpperLeft(true, y); }
void PrintLayoutEditor::EditSizeX(float size) { EditSize(false, size); }
void PrintLayoutEditor::EditSizeY(float size) { EditSize(true, size); }

void PrintLayoutEditor::EditUpperLeft(bool vertical, float value) {
  if (!(value >= 0.0f)) value = 0.0f;
  int32_t& offset = vertical ? layout_.offsetY : layout_.offsetX;
  float& upperLeft = vertical ? values_.upperLeftY : values_.upperLeftX;
  float& lowerRight = vertical ? values_.lowerRightY : values_.lowerRightX;
  const float paper = vertical ? values_.paperLength : values_.paperWidth;
  const int32_t paperPixels = vertical ? layout_.paperHeight : layout_.paperWidth;
  const float printed = vertical ? PrintedHeightShown() : PrintedWidthShown();
  offset = NearestPixel(static_cast<double>(ToPixels(value)));
  upperLeft = value;
  lowerRight = ToUnit(static_cast<float>(offset) + printed);
  if (lowerRight > paper) {
    lowerRight = paper;
    offset = NearestPixel(static_cast<double>(static_cast<float>(paperPixels) - printed));
    upperLeft = ToUnit(static_cast<float>(offset));
  }
}

void PrintLayoutEditor::EditSize(bool vertical, float value) {
  // A, the edited axis; B, the other one.
  const float printedA = ToUnit(static_cast<float>(vertical ? layout_.printedHeight : layout_.printedWidth));
  const float printedB = ToUnit(static_cast<float>(vertical ? layout_.printedWidth : layout_.printedHeight));
  // Without a picture there is no magnification to derive.
  if (!(printedA > 0.0f) || !(printedB > 0.0f)) return;
  LayoutValues& v = values_;
  float& sizeA = vertical ? v.sizeY : v.sizeX;
  float& sizeB = vertical ? v.sizeX : v.sizeY;
  float& lowerA = vertical ? v.lowerRightY : v.lowerRightX;
  float& lowerB = vertical ? v.lowerRightX : v.lowerRightY;
  const float upperA = vertical ? v.upperLeftY : v.upperLeftX;
  const float upperB = vertical ? v.upperLeftX : v.upperLeftY;
  const float paperA = vertical ? v.paperLength : v.paperWidth;
  const float paperB = vertical ? v.paperWidth : v.paperLength;

  float size = value;
  const float smallest = printedA * kSmallestMagnification;
  if (!(size >= smallest)) size = smallest;
  lowerA = upperA + size;
  if (lowerA > paperA) {
    lowerA = paperA;
    size = lowerA - upperA;
  }
  float magnification = size / printedA;
  lowerB = upperB + printedB * magnification;
  if (lowerB > paperB) {
    lowerB = paperB;
    sizeB = paperB - upperB;
    magnification = sizeB / printedB;
    size = printedA * magnification;
    lowerA = upperA + size;
  } else {
    sizeB = lowerB - upperB;
  }
  sizeA = size;
  layout_.magnification = magnification;
}

void PrintLayoutEditor::SetPreviewSize(int32_t width, int32_t height) {
  previewWidth_ = width;
  previewHeight_ = height;
  previewScale_ = 0.0f;
  if (layout_.paperWidth > 0 && layout_.paperHeight > 0) {
    previewScale_ = std::min(static_cast<float>(width) / static_cast<float>(layout_.paperWidth),
                             static_cast<float>(height) / static_cast<float>(layout_.paperHeight));
  }
}

IntRect PrintLayoutEditor::PaperRect() const {
  return {0, 0, TruncPixel(static_cast<double>(static_cast<float>(layout_.paperWidth) * previewScale_)),
          TruncPixel(static_cast<double>(static_cast<float>(layout_.paperHeight) * previewScale_))};
}

IntRect PrintLayoutEditor::PictureRect() const {
  const float left = static_cast<float>(layout_.offsetX), top = static_cast<float>(layout_.offsetY);
  return {TruncPixel(static_cast<double>(left * previewScale_)), TruncPixel(static_cast<double>(top * previewScale_)),
          TruncPixel(static_cast<double>((left + PrintedWidthShown()) * previewScale_)),
          TruncPixel(static_cast<double>((top + PrintedHeightShown()) * previewScale_))};
}

IntRect PrintLayoutEditor::HandleRect(LayoutDrag corner) const {
  const IntRect picture = PictureRect();
  const bool right = corner == LayoutDrag::kTopRight || corner == LayoutDrag::kBottomRight;
  const bool bottom = corner == LayoutDrag::kBottomRight || corner == LayoutDrag::kBottomLeft;
  const int32_t x = right ? picture.right : picture.left;
  const int32_t y = bottom ? picture.bottom : picture.top;
  constexpr int32_t half = kLayoutHandleSize / 2;
  return {x - half, y - half, x + half, y + half};
}

bool PrintLayoutEditor::HitTest(int32_t x, int32_t y, LayoutDrag& drag) const {
  auto inside = [x, y](const IntRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  for (LayoutDrag corner :
       {LayoutDrag::kTopLeft, LayoutDrag::kTopRight, LayoutDrag::kBottomRight, LayoutDrag::kBottomLeft}) {
    if (inside(HandleRect(corner))) {
      drag = corner;
      return true;
    }
  }
  if (inside(PictureRect())) {
    drag = LayoutDrag::kMove;
    return true;
  }
  return false;
}

bool PrintLayoutEditor::BeginDrag(int32_t x, int32_t y) {
  if (!(previewScale_ > 0.0f) || !HitTest(x, y, drag_)) return false;
  dragging_ = true;
  lastX_ = x;
  lastY_ = y;
  return true;
}

void PrintLayoutEditor::EndDrag() {
  dragging_ = false;
  drag_ = LayoutDrag::kMove;
}

PreviewPoint PrintLayoutEditor::DragTo(int32_t x, int32_t y) {
  if (!dragging_) return {x, y};
  const int32_t dx = x - lastX_, dy = y - lastY_;
  if (drag_ == LayoutDrag::kMove) {
    layout_.offsetX += TruncPixel(static_cast<double>(static_cast<float>(dx) / previewScale_) + 0.5);
    layout_.offsetY += TruncPixel(static_cast<double>(static_cast<float>(dy) / previewScale_) + 0.5);
    KeepInsidePaper();
  } else {
    Resize(dx, dy);
  }
  ShowValues();
  const PreviewPoint anchor = AnchorPoint();
  lastX_ = anchor.x;
  lastY_ = anchor.y;
  return anchor;
}

void PrintLayoutEditor::Resize(int32_t dx, int32_t dy) {
  const float pw = static_cast<float>(layout_.printedWidth), ph = static_cast<float>(layout_.printedHeight);
  if (!(pw > 0.0f) || !(ph > 0.0f)) return;
  const bool movesLeft = drag_ == LayoutDrag::kTopLeft || drag_ == LayoutDrag::kBottomLeft;
  const bool movesTop = drag_ == LayoutDrag::kTopLeft || drag_ == LayoutDrag::kTopRight;
  const float left = static_cast<float>(layout_.offsetX), top = static_cast<float>(layout_.offsetY);
  const float right = left + pw * layout_.magnification, bottom = top + ph * layout_.magnification;
  const float paperW = static_cast<float>(layout_.paperWidth), paperH = static_cast<float>(layout_.paperHeight);

  // The larger movement counts, the vertical one on a tie; away from the centre grows.
  const bool horizontal = std::abs(dx) > std::abs(dy);
  const int32_t movement = horizontal ? dx : dy;
  const int32_t growth = (horizontal ? movesLeft : movesTop) ? -movement : movement;
  float magnification = layout_.magnification + 0.01f * static_cast<float>(growth);
  if (magnification < kSmallestMagnification) magnification = kSmallestMagnification;

  // Cut back to the largest magnification at which the moving edges stay on the paper.
  if (!movesLeft && left + pw * magnification > paperW) magnification = (paperW - left) / pw;
  if (!movesTop && top + ph * magnification > paperH) magnification = (paperH - top) / ph;
  if (movesLeft && right - pw * magnification < 0.0f) magnification = right / pw;
  if (movesTop && bottom - ph * magnification < 0.0f) magnification = bottom / ph;
  layout_.magnification = magnification;
  if (movesLeft) layout_.offsetX = std::max(0, NearestPixel(static_cast<double>(right - pw * magnification)));
  if (movesTop) layout_.offsetY = std::max(0, NearestPixel(static_cast<double>(bottom - ph * magnification)));
}

PreviewPoint PrintLayoutEditor::AnchorPoint() const {
  const IntRect r = drag_ == LayoutDrag::kMove ? PictureRect() : HandleRect(drag_);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace kelvora
