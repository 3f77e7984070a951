#include "qt/pixel_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <cstring>
#include <new>

namespace kelvora {

QImage UpsideDownView(const PixelBuffer& buffer) {
  if (buffer.Empty()) return {};
  return QImage(buffer.bytes.data(), buffer.width, buffer.height, buffer.stride, QImage::Format_BGR888);
}

QImage UprightCopy(const PixelBuffer& buffer, int32_t left, int32_t top, int32_t width, int32_t height, bool rgb32) {
  if (buffer.Empty() || width <= 0 || height <= 0) return {};
  QImage image(width, height, rgb32 ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (image.isNull()) return {};
  for (int32_t y = 0; y < height; ++y) {
    // Row 0 of the picture is the buffer's top line, its last row.
    const uint8_t* from = buffer.PixelAt(left, buffer.height - 1 - (top + y));
    uchar* to = image.scanLine(y);
    for (int32_t x = 0; x < width; ++x, from += 3) {
      if (rgb32) {
        reinterpret_cast<QRgb*>(to)[x] = qRgb(from[2], from[1], from[0]);
      } else {
        to[3 * x] = from[2];
        to[3 * x + 1] = from[1];
        to[3 * x + 2] = from[0];
      }
    }
  }
  return image;
}

QImage ToImage(const PixelBuffer& buffer) { return UprightCopy(buffer, 0, 0, buffer.width, buffer.height, false); }

std::optional<std::vector<uint8_t>> EncodePng(const PixelBuffer& buffer) try {
  if (buffer.Empty()) return std::nullopt;
  const QImage image = ToImage(buffer);
  if (image.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer device(&bytes);
  if (!device.open(QIODevice::WriteOnly) || !image.save(&device, "PNG")) return std::nullopt;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
} catch (const std::bad_alloc&) {
  return std::nullopt;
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
