#pragma once
// Text from a file shown back to the user inside a message (a tool number, a field name): a
// name of ten megabytes must not become a message of ten megabytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora {

inline constexpr size_t kLongestEchoedText = 40;

// `text` itself when it has at most kLongestEchoedText bytes; otherwise its first bytes, cut
// where a UTF-8 character begins, followed by "..." and the length in bytes.
inline std::string EchoedText(std::string_view text) {
  if (text.size() <= kLongestEchoedText) return std::string(text);
  size_t end = kLongestEchoedText;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace kelvora
