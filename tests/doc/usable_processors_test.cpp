// The processors a run may take: the CPU affinity bounded by the cgroup CPU quota, read from
// imitations of /proc and /sys.

#include "doc/usable_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "document_test_support.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// The count is quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, and 50000
// / 100000 gives 1. Unreadable text or a zero on either side means no limit, which also avoids a
// division by zero.
TEST(UsableProcessors, QuotaTextsGiveWholeProcessorsRoundedUp) {
  const struct {
    const char* text;
    std::optional<int32_t> processors;
  } cpuMax[] = {
      {"max 100000\n", std::nullopt}, {"100000 100000\n", 1}, {"150000 100000\n", 2},    {"50000 100000", 1},
      {"400000 100000\n", 4},         {"", std::nullopt},     {"garbage", std::nullopt}, {"0 100000", std::nullopt},
      {"100000 0", std::nullopt},
  };
  for (const auto& c : cpuMax) EXPECT_EQ(ProcessorsOfCpuMax(c.text), c.processors) << c.text;
  EXPECT_EQ(ProcessorsOfCfsQuota("-1\n", "100000\n"), std::nullopt);
  // 250000 / 100000 is 2.5, rounded up to 3.
  EXPECT_EQ(ProcessorsOfCfsQuota("250000\n", "100000\n"), 3);
}

int32_t AffinityCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // EXPECT and not ASSERT, because ASSERT returns without a value and so needs a void function.
  EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  return CPU_COUNT(&set);
}

TEST(UsableProcessors, TheSmallestQuotaOnTheWayUpBoundsTheAffinity) {
  const int32_t affinity = AffinityCount();
  // In the parent case the group itself has no limit, and the 120000 / 100000 of user.slice gives
  // 2. The v1 case looks below the directory named after the controller list "cpu,cpuacct" and
  // ignores the memory line.
  const struct {
    const char* name;
    const char* cgroup;                                      // /proc/self/cgroup
    std::vector<std::pair<const char*, const char*>> files;  // under sys/fs/cgroup
    int32_t expected;                                        // 0: the affinity
  } cases[] = {
      {"no cgroup file", nullptr, {}, 0},
      {"v2 without limits", "0::/user.slice/job\n", {{"user.slice/job/cpu.max", "max 100000\n"}}, 0},
      {"v2 limit of the group", "0::/user.slice/job\n", {{"user.slice/job/cpu.max", "100000 100000\n"}}, 1},
      {"v2 limit of a parent",
       "0::/user.slice/job\n",
       {{"user.slice/job/cpu.max", "max 100000\n"}, {"user.slice/cpu.max", "120000 100000\n"}},
       2},
      {"v2 inside a container", "0::/\n", {{"cpu.max", "100000 100000\n"}}, 1},
      {"v1 cpu controller",
       "4:memory:/x\n3:cpu,cpuacct:/docker/abc\n",
       {{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "100000\n"},
        {"cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder root;
    if (c.cgroup != nullptr) {
      fs::create_directories(root.path() / "proc/self");
      root.Write("proc/self/cgroup", c.cgroup);
    }
    for (const auto& [name, text] : c.files) {
      const fs::path file = root.path() / "sys/fs/cgroup" / name;
      // An ofstream does not create directories, so they must exist first.
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    // The affinity of the machine caps the expected count: with one processor the parent case
    // gives 1 and not 2.
    const int32_t expected = c.expected == 0 ? affinity : std::min(affinity, c.expected);
    EXPECT_EQ(UsableProcessors(root.path().string()), expected);
  }
  // The quota of the real system is not known here, so only the bounds can be checked.
  EXPECT_GE(UsableProcessors(), 1);
  EXPECT_LE(UsableProcessors(), affinity);
}

}  // namespace
}  // namespace kelvora
