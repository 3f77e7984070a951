#include "qt/picture_file.h"

#include "doc/atomic_file.h"
#include "doc/bmp_export.h"
#include "doc/document_prompts.h"
#include "qt/pixel_image.h"

namespace kelvora {
namespace {
bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != suffix[i]) return false;
  }
  return true;
}
}  // namespace

bool WritePicture(const PixelBuffer& picture, const std::string& path, std::string& message) {
  if (picture.Empty()) {
    // A picture of the 2D view is at most 2^28 cells: only memory keeps it from being made.
    message = std::string(kOutOfMemory) + " There is no picture to write (the image buffer could not be created).";
    return false;
  }
  if (EndsWith(path, ".png")) {
    const std::optional<std::vector<uint8_t>> png = EncodePng(picture);
    if (!png) {
      message = std::string(kOutOfMemory) + " The picture was not encoded as PNG.";
      return false;
    }
    const Result written = WriteFileAtomically(path, reinterpret_cast<const char*>(png->data()), png->size());
    if (written.ok) return true;
    message = written.message;
    return false;
  }
  if (!EndsWith(path, ".bmp")) {
    message = "the picture name must end in .bmp or .png";
    return false;
  }
  Result written = WriteBmpFile(picture, path);
  if (written.ok) return true;
  message = written.message;
  return false;
}

}  // namespace kelvora
