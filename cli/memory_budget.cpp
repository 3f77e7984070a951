#include "memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvora::cli {
namespace {

// A "Name:   1234 kB" line of a /proc text, in bytes.
std::optional<uint64_t> KibibyteLine(std::string_view text, std::string_view name) {
  for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    size_t p = at + name.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    uint64_t kib = 0;
    const auto [end, error] = std::from_chars(text.data() + p, text.data() + text.size(), kib);
    if (error != std::errc() || end == text.data() + p) return std::nullopt;
    return kib * 1024;
  }
  return std::nullopt;
}

std::string ReadText(const char* path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

uint64_t CutMemoryNeed(int64_t cells) {
  // 11 bytes a cell were measured for a plan-view PNG; 16 leave room for an STL file or a
  // relief view, and 64 MiB cover the program and a thread's own heap.
  return static_cast<uint64_t>(std::max<int64_t>(cells, 0)) * 16 + (uint64_t{64} << 20);
}

std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo) { return KibibyteLine(meminfo, "MemAvailable:"); }

std::optional<uint64_t> AvailableMemoryBytes() {
  std::optional<uint64_t> available = ParseMemAvailable(ReadText("/proc/meminfo"));
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const uint64_t used = KibibyteLine(ReadText("/proc/self/status"), "VmSize:").value_or(0);
    const uint64_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    available = available ? std::min(*available, room) : room;
  }
  return available;
}

int64_t JobsWithinMemory(int64_t requested, uint64_t need, std::optional<uint64_t> available) {
  if (!available || need == 0) return std::max<int64_t>(requested, 1);
  const auto fit = static_cast<int64_t>(std::min<uint64_t>(*available / need, uint64_t{1} << 30));
  return std::max<int64_t>(1, std::min(requested, fit));
}

}  // namespace kelvora::cli
