#include "qt/pixel_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <cstring>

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

PixelBuffer PixelBufferFromImage(const QImage& image) {
  if (image.isNull()) return {};
  QImage flat;
  if (image.hasAlphaChannel()) {
    flat = QImage(image.size(), QImage::Format_BGR888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  } else {
    flat = image.convertToFormat(QImage::Format_BGR888);
  }
  if (flat.isNull()) return {};
  PixelBuffer buffer;
  buffer.width = flat.width();
  buffer.height = flat.height();
  buffer.stride = StrideForWidth(buffer.width);
  buffer.bytes.assign(static_cast<size_t>(buffer.stride) * buffer.height, 0);
  const size_t rowBytes = static_cast<size_t>(buffer.width) * 3;
  for (int32_t row = 0; row < buffer.height; ++row) {
    // Buffer row 0 is the image's bottom line.
    std::memcpy(buffer.PixelAt(0, buffer.height - 1 - row), flat.constScanLine(row), rowBytes);
  }
  return buffer;
}

}  // namespace kelvora
