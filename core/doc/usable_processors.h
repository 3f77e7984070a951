#pragma once
// How many threads a run may usefully take: not the processors the machine has, but those
// this process is given (taskset, a container's CPU set, a systemd or Docker CPU quota).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Processors a cgroup v2 "cpu.max" text ("QUOTA PERIOD", or "max PERIOD" for no limit)
// allows, rounded up; nothing without a limit or for a text that is not one.
std::optional<int32_t> ProcessorsOfCpuMax(std::string_view text);

// The same for cgroup v1's "cpu.cfs_quota_us" (-1 for no limit) and "cpu.cfs_period_us".
std::optional<int32_t> ProcessorsOfCfsQuota(std::string_view quota, std::string_view period);

// The processors the CPU affinity of this process names, bounded by the CPU quota of its
// cgroup and of every cgroup above it; at least 1. `root` is prepended to /proc and /sys
// (tests give a folder that imitates them).
int32_t UsableProcessors(const std::string& root = "");

}  // namespace kelvora
