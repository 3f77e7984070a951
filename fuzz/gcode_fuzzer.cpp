// The standard G-code reader on arbitrary bytes: the estimate, then a cutting run over a small
// block with a table of three tools, stopped at the kMoveBudget-th stop check and, with bit 0,
// resumed once to the next such stop, with the 2D picture following every move (its regions
// widen and narrow with the tool changes). After each run the footprint must be Tool Setup's
// again.
//
// The first input byte chooses: bit 0 resume, bit 1 no tool table (every T is Tool Setup's
// tool), bit 2 Z smoothing, bit 3 animated cutting, bits 4-5 the relief orientation (bit 3
// clear: the plan view), bits 6-7 the zoom (1, 2, 3 or 4). The rest is the program,
// upper-cased as the loader does.
//
// The accounting form is left to load_and_cut_fuzzer: it stamps every step of a plunge, and
// the programs found here soon plunge kilometres deep, which takes minutes by its definition.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "doc/tool_path_loader.h"
#include "render2d/simulation_picture.h"
#include "sim/cutting_run.h"
#include "sim/estimate.h"
#include "sim/footprint.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/material_removal.h"
#include "sim/run_observer.h"

namespace {

using namespace kelvora;

constexpr int kMoveBudget = 3000;
constexpr int64_t kLineLimit = 20000;

class BoundedObserver : public NullRunObserver {
 public:
  int CheckStopRequest() override { return ++polls_ % kMoveBudget == 0 ? 1 : 0; }

 private:
  int polls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const uint8_t flags = data[0];
  // An exact-size copy, so that a read past the end is seen by the address sanitizer.
  std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
  UpperCaseToolPath(bytes.data(), bytes.size());
  const auto length = static_cast<int32_t>(bytes.size());

  CuttingProfile profile;
  profile.toolDiameter = 1.0f;
  EstimateSetup setup = MakeEstimateSetup(profile, 80, 0, 0);
  setup.standardGcode = true;
  setup.gcodeLineLimit = kLineLimit;
  setup.gcodeMoveLimit = 100000;
  EstimateCuttingTime(bytes.data(), length, setup);

  Workpiece workpiece;
  workpiece.zoom = 1 + (flags >> 6);
  workpiece.matX = 40;
  workpiece.matY = 30;
  workpiece.matZ = 80;
  workpiece.heights.assign(40 * 30, workpiece.TopHeight());
  Footprint footprint;
  footprint.Build(profile, 40, workpiece.scale, workpiece.zoom);
  MaterialRemoval removal(workpiece, footprint);
  gcode::ToolTable table;
  if ((flags & 2) == 0) {
    table[1].diameter = 0.5f;
    table[2].kind = kEngravingTool;
    table[2].diameter = 2.0f;
    table[3].kind = kCustomTool;
    table[3].profile = "0,0;0.4,0.2;0.8,1;";
  }
  gcode::FootprintToolChanger changer(table, profile, footprint, removal, 40, workpiece.scale, workpiece.zoom);

  CuttingRunState state;
  state.ResetForToolPath(1016, length);
  state.animateCutting = (flags & 8) != 0 ? 1 : 0;
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  picture.SetOrientation(state.animateCutting != 0 ? (flags >> 4) & 3 : 4);
  picture.Rebuild(workpiece, SurfaceLook{});
  RunListener* const listeners[] = {&picture};
  BoundedObserver observer;
  CuttingRunRequest request{.workpiece = workpiece,
                            .profile = profile,
                            .data = bytes.data(),
                            .length = length,
                            .zSmoothing = (flags & 4) != 0,
                            .sink = removal,
                            .observer = observer,
                            .listeners = listeners,
                            .standardGcode = true,
                            .toolChanger = &changer,
                            .gcodeLineLimit = kLineLimit};
  const CuttingRunResult first = RunCutting(state, request);
  if (&removal.footprint() != &footprint) __builtin_trap();
  if ((flags & 1) != 0 && first.stopped) {
    state.RequestResume(length);
    RunCutting(state, request);
    if (&removal.footprint() != &footprint) __builtin_trap();
  }
  return 0;
}
