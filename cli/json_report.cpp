#include "json_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace kelvora::cli {

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (code >> 6)));
      text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return text;
}

void PrintJson(const Json& report) {
  // Every text is UTF-8 already; replacing instead of throwing keeps a report whatever slips in.
  const std::string line = report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", line.c_str());
}

}  // namespace kelvora::cli
