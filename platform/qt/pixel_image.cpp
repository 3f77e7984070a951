#include "qt/pixel_image.h"

#include <QBuffer>
#include <QByteArray>

namespace kelvora {

QImage UpsideDownView(const PixelBuffer& buffer) {
  if (buffer.Empty()) return {};
  return QImage(buffer.bytes.data(), buffer.width, buffer.height, buffer.stride, QImage::Format_BGR888);
}

QImage ToImage(const PixelBuffer& buffer) { return UpsideDownView(buffer).mirrored(false, true); }

std::optional<std::vector<uint8_t>> EncodePng(const PixelBuffer& buffer) {
  if (buffer.Empty()) return std::nullopt;
  QByteArray bytes;
  QBuffer device(&bytes);
  if (!device.open(QIODevice::WriteOnly) || !ToImage(buffer).save(&device, "PNG")) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace kelvora
