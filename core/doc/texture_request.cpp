#include "doc/texture_request.h"

#include "doc/file_errors.h"

namespace kelvora {

Result ApplyTextureRequest(CKelvoraDoc& doc, const PictureReader& reader, const std::optional<std::string>& file,
                           std::optional<int32_t> flags) {
  if (!file && !flags) return Result::Success();
  std::optional<PixelBuffer> texture;
  int32_t textureFlags = doc.data().textureFlags;
  std::string textureFile = doc.data().textureFile;
  if (file) {
    const Result readable = CheckReadableFile(*file);
    if (!readable.ok) return readable;
    texture = reader.Read(*file);
    if (texture->Empty()) return Result::Failure("cannot read " + *file + " as a picture");
    textureFile = *file;
    // A picture asked for by name is meant to be seen, unless the flags say otherwise.
    if (!flags) textureFlags |= 1;
  }
  if (flags) textureFlags = *flags;
  doc.SetTexture(std::move(texture), textureFlags, std::move(textureFile), false);
  return Result::Success();
}

}  // namespace kelvora
