#pragma once
// The picture-reader seam on Qt: every picture format the toolkit decodes (BMP of every
// depth, PNG, JPEG, ...), within the core's size limits.

#include <QString>

#include "doc/picture_reader.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// The 24-bit BMP files the core reads itself come from its own decoder, so that they give the
// same pixels with either reader; any other file from Qt's. Transparent parts are laid over
// white. An empty buffer when the file cannot be read or its picture exceeds the limits
// (PictureSizeAllowed).
PixelBuffer ReadPictureFile(const QString& path);

class QtPictureReader final : public PictureReader {
 public:
  PixelBuffer Read(const std::string& path) const override { return ReadPictureFile(QString::fromStdString(path)); }
};

}  // namespace kelvora
