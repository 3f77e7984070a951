#pragma once
// The 3D view's drawing size: the size of its picture, which follows the window ("Fit to
// Window") or is the size the user specified ("Specify Size"). It is worked out only by the
// size update, never by resizing the window, so a picture keeps its size until the user asks.

#include <cstdint>

namespace kelvora {

class DrawingSize {
 public:
  // Fit to the window; the specified size is "SIZE_X" x "SIZE_Y".
  DrawingSize(int32_t specifiedWidth, int32_t specifiedHeight)
      : specifiedWidth_(specifiedWidth), specifiedHeight_(specifiedHeight) {}

  // The size update: the client area (measured without scroll bars) while fitting, else the
  // specified size. True when the size differs from the previous one, so that the picture must
  // be made anew.
  bool Update(int32_t clientWidth, int32_t clientHeight);

  // "Fit to Window": the next size update follows the client area.
  void FitToWindow() { fit_ = true; }
  // "Specify Size" confirmed: the next size update takes width x height, whatever they are.
  void Specify(int32_t width, int32_t height);
  // Makes the next size update count as a change (-1 x -1), after the workpiece changed.
  void Forget() { width_ = height_ = -1; }

  bool fit() const { return fit_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t specifiedWidth() const { return specifiedWidth_; }
  int32_t specifiedHeight() const { return specifiedHeight_; }

 private:
  bool fit_ = true;
  int32_t specifiedWidth_;
  int32_t specifiedHeight_;
  int32_t width_ = -1;
  int32_t height_ = -1;
};

}  // namespace kelvora
