#include "setup/physical_memory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

namespace kelvora {

std::optional<uint64_t> ParseMemTotal(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemTotal:";
  size_t at = 0;
  for (;;) {
    at = meminfo.find(kKey, at);
    if (at == std::string_view::npos) return std::nullopt;
    if (at == 0 || meminfo[at - 1] == '\n') break;
    at += kKey.size();
  }
  std::string_view rest = meminfo.substr(at + kKey.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  uint64_t kibibytes = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kibibytes);
  if (error != std::errc() || end == rest.data()) return std::nullopt;
  if (kibibytes > std::numeric_limits<uint64_t>::max() / 1024) return std::numeric_limits<uint64_t>::max();
  return kibibytes * 1024;
}

std::optional<uint64_t> PhysicalMemoryBytes(const std::string& meminfoPath) {
  std::ifstream file(meminfoPath, std::ios::binary);
  if (!file) return std::nullopt;
  // The file is small; its size reads as 0, so it is read to the end.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseMemTotal(text);
}

}  // namespace kelvora
