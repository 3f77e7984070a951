#pragma once
// What the Printing Layout dialog does with the numbers: the values it shows in inches or
// millimetres (upper left, size, lower right, paper), the edits of the four fields, and the
// small preview with the picture that is moved and resized by its corner handles. The dialog
// only forwards keystrokes and mouse positions and draws the rectangles asked for here.

#include <cstdint>

#include "render2d/print_layout.h"
#include "sim/int_rect.h"

namespace kelvora {

// 0 moves the picture, 1..4 resize it at the top-left, top-right, bottom-right and
// bottom-left corner, the opposite corner staying where it is.
enum class LayoutDrag : int32_t { kMove = 0, kTopLeft = 1, kTopRight = 2, kBottomRight = 3, kBottomLeft = 4 };

// The shown values, all in the unit of the dialog.
struct LayoutValues {
  float upperLeftX = 0, upperLeftY = 0;
  float sizeX = 0, sizeY = 0;
  float lowerRightX = 0, lowerRightY = 0;
  float paperWidth = 0, paperLength = 0;
};

struct PreviewPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PreviewPoint&) const = default;
};

// The magnification never falls below this while the user sizes the picture.
inline constexpr float kSmallestMagnification = 0.05f;
inline constexpr int32_t kLayoutHandleSize = 8;

class PrintLayoutEditor {
 public:
  // Brings the offsets onto the paper as printing would and shows the values.
  PrintLayoutEditor(const PrintLayout& layout, bool useInch);

  const PrintLayout& layout() const { return layout_; }
  const LayoutValues& values() const { return values_; }
  bool useInch() const { return useInch_; }
  // Decimals of the four fields: 2 in inches, 1 in millimetres.
  int32_t decimals() const { return useInch_ ? 2 : 1; }

  // A field left with a new value (in the unit).
  void EditUpperLeftX(float x);
  void EditUpperLeftY(float y);
  void EditSizeX(float size);
  void EditSizeY(float size);

  // The preview area's size in pixels; the paper is drawn at its top-left corner.
  void SetPreviewSize(int32_t width, int32_t height);
  float previewScale() const { return previewScale_; }
  IntRect PaperRect() const;
  IntRect PictureRect() const;
  // The 8 x 8 handle around one corner (drag 1..4).
  IntRect HandleRect(LayoutDrag corner) const;
  // What a press at a preview point would start: a handle, else the picture; false outside.
  bool HitTest(int32_t x, int32_t y, LayoutDrag& drag) const;

  // A press of the left button; false (nothing started) outside the picture and its handles.
  bool BeginDrag(int32_t x, int32_t y);
  // The pointer moved to (x, y) while dragging: the picture moved or resized, the values
  // updated. Returns where the pointer is put back, the centre of the picture or of the
  // handle, so that the next step measures from there.
  PreviewPoint DragTo(int32_t x, int32_t y);
  void EndDrag();
  bool dragging() const { return dragging_; }
  LayoutDrag dragMode() const { return drag_; }

 private:
  float ToUnit(float pixels) const;
  float ToPixels(float value) const;
  float PrintedWidthShown() const;  // printed width * magnification, printer pixels
  float PrintedHeightShown() const;
  void ShowValues();
  void KeepInsidePaper();
  void EditUpperLeft(bool vertical, float value);
  void EditSize(bool vertical, float value);
  void Resize(int32_t dx, int32_t dy);
  PreviewPoint AnchorPoint() const;

  PrintLayout layout_;
  bool useInch_;
  LayoutValues values_;
  int32_t previewWidth_ = 0;
  int32_t previewHeight_ = 0;
  float previewScale_ = 0.0f;
  bool dragging_ = false;
  LayoutDrag drag_ = LayoutDrag::kMove;
  int32_t lastX_ = 0;
  int32_t lastY_ = 0;
};

}  // namespace kelvora
