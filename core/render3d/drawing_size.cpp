#include "render3d/drawing_size.h"

namespace kelvora {

bool DrawingSize::Update(int32_t clientWidth, int32_t clientHeight) {
  const int32_t width = fit_ ? clientWidth : specifiedWidth_;
  const int32_t height = fit_ ? clientHeight : specifiedHeight_;
  const bool changed = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  return changed;
}

void DrawingSize::Specify(int32_t width, int32_t height) {
  specifiedWidth_ = width;
  specifiedHeight_ = height;
  fit_ = false;
}

}  // namespace kelvora
