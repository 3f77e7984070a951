// The tool changer keeps the footprints of recently used tools only, within a byte budget,
// and cuts exactly as if it kept them all; a footprint that cannot be built is named for why.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../address_sanitizer.h"
#include "recording_fakes.h"
#include "sim/cutting_run.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/units.h"

namespace kelvora {
namespace {

// A 20 x 20 mm block at scale 1 (cells of 0.025 mm).
struct Block {
  Block() {
    workpiece.scale = 1;
    workpiece.matX = GridCells(40, 20.0f, 1);
    workpiece.matY = GridCells(40, 20.0f, 1);
    workpiece.matZ = ThicknessSteps(40, 5.0f);
    workpiece.heights.assign(static_cast<size_t>(workpiece.matX) * workpiece.matY, workpiece.TopHeight());
    state.stepsPerMm = 40;
    footprint.Build(profile, 40, 1, 1);
  }
  CuttingProfile profile;
  Workpiece workpiece;
  Footprint footprint;
  MaterialRemoval removal{workpiece, footprint};
  CuttingRunState state;
};

gcode::ToolTable ManyTools(int32_t count) {
  gcode::ToolTable table;
  for (int32_t n = 1; n <= count; ++n) {
    gcode::ToolTableEntry entry;
    entry.kind = n % 3 == 0 ? kBallEndMill : n % 3 == 1 ? kSquareEndMill : kEngravingTool;
    entry.diameter = 1.0f + 0.05f * static_cast<float>(n);
    table[n] = entry;
  }
  return table;
}

TEST(ToolChangerCache, ASmallBudgetCutsTheSameAsKeepingEveryFootprint) {
  const gcode::ToolTable table = ManyTools(30);
  // Three rounds over the thirty tools, each a short plunge and slot somewhere else.
  std::string program = "G21 G90 F300\n";
  for (int round = 0; round < 3; ++round) {
    for (int n = 1; n <= 30; ++n) {
      const double x = 2.0 + (n % 6) * 3.0, y = 2.0 + (n / 6) * 3.0 + round * 0.3;
      program += "T" + std::to_string(n) + " M6\nG0 X" + std::to_string(x) + " Y" + std::to_string(y) + " Z1\nG1 Z-" +
                 std::to_string(0.2 + 0.1 * round) + "\nG1 X" + std::to_string(x + 1.0) + "\nG0 Z1\n";
    }
  }
  program += "M2\n";
  const size_t oneFootprint = [] {
    Footprint f;
    CuttingProfile p;
    p.toolDiameter = 2.5f;
    f.Build(p, 40, 1, 1);
    return f.Bytes();
  }();
  struct Run {
    std::vector<float> heights;
    double seconds = 0.0;
    size_t built = 0;
    size_t held = 0;
  };
  auto cut = [&](size_t budget) {
    Block b;
    gcode::FootprintToolChanger changer(table, b.profile, b.footprint, b.removal, 40, 1, 1, budget);
    testing::FakeObserver observer;
    CuttingRunRequest request{.workpiece = b.workpiece,
                              .profile = b.profile,
                              .data = program.data(),
                              .length = static_cast<int32_t>(program.size()),
                              .sink = b.removal,
                              .observer = observer,
                              .standardGcode = true,
                              .toolChanger = &changer};
    b.state.ResetForToolPath(1016, request.length);
    const CuttingRunResult result = RunCutting(b.state, request);
    EXPECT_FALSE(result.gcodeError) << result.gcodeError->message;
    return Run{b.workpiece.heights, result.seconds, changer.builtCount(), changer.heldBytes()};
  };
  const Run all = cut(size_t{1} << 40);
  EXPECT_EQ(all.built, 30u);
  const Run few = cut(3 * oneFootprint);
  EXPECT_EQ(few.heights, all.heights);
  EXPECT_EQ(few.seconds, all.seconds);
  EXPECT_LE(few.built, 4u);
  EXPECT_LE(few.held, 4 * oneFootprint);
}

TEST(ToolChangerCache, AFootprintThatCannotBeBuiltIsNamedForWhy) {
  Block b;
  gcode::ToolTableEntry wide;
  wide.diameter = 1000.0f;  // 40,000 cells across
  gcode::ToolTable table{{5, wide}};
  gcode::FootprintToolChanger changer(table, b.profile, b.footprint, b.removal, 40, 1, 1);
  std::string error;
  EXPECT_FALSE(changer.ChangeTool(5, error));
  EXPECT_EQ(error, "tool 5 is too wide to simulate");
  EXPECT_EQ(&b.removal.footprint(), &b.footprint);
}

#if !KELVORA_ADDRESS_SANITIZER
// Bytes of address space this process holds now.
size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// A 200 mm tool needs some 450 MB of footprint: with 100 MB of room it is memory that is
// missing, and the message says so. Run in a child whose address space is limited.
TEST(ToolChangerCache, AFootprintWithoutMemoryIsNotCalledTooWide) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    Block b;
    gcode::ToolTableEntry large;
    large.diameter = 200.0f;
    gcode::ToolTable table{{7, large}};
    gcode::FootprintToolChanger changer(table, b.profile, b.footprint, b.removal, 40, 1, 1);
    const rlimit limit{AddressSpace() + (size_t{100} << 20), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    std::string error;
    const bool changed = changer.ChangeTool(7, error);
    const std::string report = (changed ? "changed" : error);
    (void)!::write(pipeEnds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n = 0; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(report, "tool 7: there is not enough memory for its footprint");
}
#endif

}  // namespace
}  // namespace kelvora
