#include "qt/pixel_image.h"

namespace kelvora {

QImage UpsideDownView(const PixelBuffer& buffer) {
  if (buffer.Empty()) return {};
  return QImage(buffer.bytes.data(), buffer.width, buffer.height, buffer.stride, QImage::Format_BGR888);
}

QImage ToImage(const PixelBuffer& buffer) { return UpsideDownView(buffer).mirrored(false, true); }

}  // namespace kelvora
