#include "qt/qt_picture_reader.h"

#include <QImageReader>

#include "doc/bmp_reader.h"
#include "qt/pixel_image.h"

namespace kelvora {

PixelBuffer ReadPictureFile(const QString& path) {
  PixelBuffer bmp = ReadBmp24File(path.toStdString());
  if (!bmp.Empty()) return bmp;
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // Refused from its header where the format tells the size, before anything is decoded.
  const QSize declared = reader.size();
  if (declared.isValid() && !PictureSizeAllowed(declared.width(), declared.height())) return {};
  PixelBuffer picture = PixelBufferFromImage(reader.read());
  if (!picture.Empty() && !PictureSizeAllowed(picture.width, picture.height)) return {};
  return picture;
}

}  // namespace kelvora
