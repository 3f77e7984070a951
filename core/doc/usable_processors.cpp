/*
 * Counts the processors in this process's affinity mask and lowers that count to the tightest CPU
 * quota of its cgroups. /proc/self/cgroup names the groups; for each one that concerns the CPU,
 * the quota files are read from the group's folder up to the root of its mount, and the smallest
 * limit wins. A file that is absent or a text that does not parse yields an empty optional, which
 * counts as no limit.
 */
#include "doc/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <thread>

namespace kelvora {
namespace {

// The trailing newline of the kernel's files is dropped first; after that the whole text must be a
// number, so "max" yields nothing.
std::optional<int64_t> WholeNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> Processors(int64_t quota, int64_t period) {
  // Covers the -1 by which cgroup v1 says "no limit", and keeps a zero period out of the division.
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Rounds up: a quota of 150000 in a period of 100000 gives 249999 / 100000 = 2 processors.
  const int64_t processors = (quota + period - 1) / period;
  // The bound keeps a huge quota within int32_t.
  return static_cast<int32_t>(std::min<int64_t>(processors, 1 << 20));
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return text;
}

// The smallest quota on the way from `group` up to the root of the hierarchy at `mount`.
template <typename QuotaOf>
std::optional<int32_t> SmallestQuotaUpFrom(std::string mount, std::string group, QuotaOf quotaOf) {
  std::optional<int32_t> smallest;
  for (;;) {
    const std::optional<int32_t> here = quotaOf(mount + group);
    if (here && (!smallest || *here < *smallest)) smallest = here;
    // A quota also binds the groups below it, so the walk goes on to the top: "/a/b", "/a", then
    // the mount's own folder, read as "" or "/".
    if (group.empty() || group == "/") return smallest;
    const size_t slash = group.find_last_of('/');
    group = slash == std::string::npos || slash == 0 ? std::string() : group.substr(0, slash);
  }
}

// The CPU quota of the cgroups in /proc/self/cgroup: the unified hierarchy's "0::" line, or
// the v1 "cpu" controller's line.
std::optional<int32_t> CgroupProcessors(const std::string& root) {
  const std::optional<std::string> groups = ReadText(root + "/proc/self/cgroup");
  if (!groups) return std::nullopt;
  std::optional<int32_t> smallest;
  auto take = [&smallest](std::optional<int32_t> limit) {
    if (limit && (!smallest || *limit < *smallest)) smallest = limit;
  };
  std::string_view rest = *groups;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const size_t first = line.find(':');
    const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    // A line is "id:controllers:path". For "4:cpu,cpuacct:/a" the controllers are "cpu,cpuacct"
    // and the group is "/a"; further colons stay in the path.
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string group(line.substr(second + 1));
    if (line.substr(0, first) == "0" && controllers.empty()) {
      take(SmallestQuotaUpFrom(root + "/sys/fs/cgroup", group, [](const std::string& folder) {
        const std::optional<std::string> max = ReadText(folder + "/cpu.max");
        return max ? ProcessorsOfCpuMax(*max) : std::nullopt;
      }));
      continue;
    }
    // v1: "cpu" alone or among others ("cpu,cpuacct"), mounted under either name.
    const std::string list = "," + std::string(controllers) + ",";
    // The added commas make this match a whole name, so "cpuset" and "cpuacct" do not pass for
    // "cpu".
    if (list.find(",cpu,") == std::string::npos) continue;
    for (const std::string& mount :
         {root + "/sys/fs/cgroup/cpu", root + "/sys/fs/cgroup/" + std::string(controllers)}) {
      take(SmallestQuotaUpFrom(mount, group, [](const std::string& folder) {
        const std::optional<std::string> quota = ReadText(folder + "/cpu.cfs_quota_us");
        const std::optional<std::string> period = ReadText(folder + "/cpu.cfs_period_us");
        return quota && period ? ProcessorsOfCfsQuota(*quota, *period) : std::nullopt;
      }));
    }
  }
  return smallest;
}

int32_t AffinityProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Fails, for one, when the kernel's mask is larger than cpu_set_t; the hardware count then
  // stands in, and it may be 0 when unknown.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

std::optional<int32_t> ProcessorsOfCpuMax(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  // "200000 100000" gives 2 processors.
  const std::optional<int64_t> quota = WholeNumber(text.substr(0, space));
  const std::optional<int64_t> period = WholeNumber(text.substr(space + 1));
  if (!quota || !period) return std::nullopt;  // "max": no limit
  return Processors(*quota, *period);
}

std::optional<int32_t> ProcessorsOfCfsQuota(std::string_view quota, std::string_view period) {
  const std::optional<int64_t> q = WholeNumber(quota);
  const std::optional<int64_t> p = WholeNumber(period);
  if (!q || !p) return std::nullopt;
  return Processors(*q, *p);
}

int32_t UsableProcessors(const std::string& root) {
  const int32_t affinity = AffinityProcessors();
  const std::optional<int32_t> quota = CgroupProcessors(root);
  // With 8 processors in the mask and a quota of 2 the answer is 2.
  return std::max(1, quota ? std::min(affinity, *quota) : affinity);
}

}  // namespace kelvora
