#pragma once
// The square that shows a dialog's preview picture (24-bit, rows bottom-up) at its top-left
// corner, inside a thin line. Its side follows the font, so the preview grows with a larger font; the picture is
// made in device pixels, so it stays sharp on a 2x screen.

#include <QFrame>

#include "sim/pixel_buffer.h"

namespace kelvora {

class CPreviewFrame : public QFrame {
  Q_OBJECT
 public:
  // `lines`: the side in lines of the dialog's font.
  explicit CPreviewFrame(int lines, QWidget* parent = nullptr);

  // The side of the picture to make, in device pixels.
  int32_t PictureSide() const;
  // Shows `picture` (kept by the caller while shown); null shows nothing.
  void SetPicture(const PixelBuffer* picture);
  // Paint again after the caller changed the picture.
  void Refresh() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int side_;
  const PixelBuffer* picture_ = nullptr;
};

}  // namespace kelvora
