#pragma once
// Document text for reports that must be valid UTF-8 (JSON, Python strings).

#include <string>
#include <string_view>

namespace kelvora {

// Document text as UTF-8. Header strings are tool-path bytes in no declared encoding: text
// that already is valid UTF-8 (a header written on a UTF-8 desktop, or a 16-bit string of a
// configuration file, which the reader turned into UTF-8) stays as it is; anything else is
// read byte by byte as Latin-1. Any byte sequence gives valid UTF-8.
std::string DocumentText(std::string_view bytes);

}  // namespace kelvora
