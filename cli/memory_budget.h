#pragma once
// How many of batch's files may be cut at once: as many as were asked, but no more than the
// memory the machine (or the process's address-space limit) has left holds jobs of the size
// the options give. A file whose own header asks for a larger block may still run short
// beside the others; batch cuts such a file once more on its own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora::cli {

// Bytes a cut of a workpiece of `cells` cells takes at its peak (heights, their snapshot,
// the picture and its PNG copy, the run's buffers), with some room to spare.
uint64_t CutMemoryNeed(int64_t cells);

// The "MemAvailable:" line of a /proc/meminfo text, in bytes; nothing when it is missing.
std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo);

// What this process may still allocate: the machine's available memory, or less when an
// address-space limit (RLIMIT_AS) leaves less room than that. Nothing when neither is known.
std::optional<uint64_t> AvailableMemoryBytes();

// `requested` jobs, fewer when `available` bytes do not hold that many of `need`; at least 1.
int64_t JobsWithinMemory(int64_t requested, uint64_t need, std::optional<uint64_t> available);

}  // namespace kelvora::cli
