#pragma once
// The machine's total physical memory, which the Workpiece Setup dialog compares with the
// memory a new workpiece needs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The "MemTotal:" line of a /proc/meminfo text, in bytes (the file counts kibibytes).
// Nothing when the line is missing or not a number.
std::optional<uint64_t> ParseMemTotal(std::string_view meminfo);

// The total physical memory as the kernel reports it in `meminfoPath`; nothing when the
// file cannot be read (another system), so that no warning is given on a guess.
std::optional<uint64_t> PhysicalMemoryBytes(const std::string& meminfoPath = "/proc/meminfo");

}  // namespace kelvora
