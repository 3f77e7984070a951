#pragma once
// QImage views of the core's bottom-up 24-bit pixel buffers.

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/pixel_buffer.h"

namespace kelvora {

// The buffer's bytes seen as a QImage without copying. Rows are bottom-up, so the image
// is upside down: paint it through a vertical flip (see PaintFlipped) or use ToImage.
QImage UpsideDownView(const PixelBuffer& buffer);

// An upright copy of the rectangle (left, top, width, height; top counted from the picture's
// top line) in Format_RGB32 or Format_RGB888, made row by row here: Qt converts large
// pictures on its thread pool, which waits for ever when a thread cannot be started for want
// of memory. A null image when the memory cannot be had.
QImage UprightCopy(const PixelBuffer& buffer, int32_t left, int32_t top, int32_t width, int32_t height, bool rgb32);

// An upright copy of the whole buffer (RGB888), for saving in formats that store rows top-down.
QImage ToImage(const PixelBuffer& buffer);

// The picture as the bytes of a PNG file (upright, 24-bit), ready to be saved like any other
// file; nothing when the buffer is empty or Qt cannot encode it.
std::optional<std::vector<uint8_t>> EncodePng(const PixelBuffer& buffer);

// A picture of any kind in the 24-bit, bottom-up form of the texel lookup. Transparent parts
// are laid over white, as a picture viewer shows them. Empty for a null image.
PixelBuffer PixelBufferFromImage(const QImage& image);

}  // namespace kelvora
