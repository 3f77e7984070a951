#pragma once
// A texture picture asked for by a headless front end (kelvora-cli --texture, the Python
// module's texture=), taken into the document as Texture Setup would take it.

#include <cstdint>
#include <optional>
#include <string>

#include "doc/kelvora_doc.h"
#include "doc/picture_reader.h"

namespace kelvora {

// `file`: a picture to map onto the surface; given alone it turns the mapping on (flag bit 1).
// `flags`: the texture flags, which decide when given. Call before the session first draws
// the document. Fails with the message, leaving the document as it was, when the file cannot
// be read as a picture.
Result ApplyTextureRequest(CKelvoraDoc& doc, const PictureReader& reader, const std::optional<std::string>& file,
                           std::optional<int32_t> flags);

}  // namespace kelvora
