// The standard G-code reader on arbitrary bytes: the estimate, then a cutting run over a small
// block with a table of three tools, stopped at the kMoveBudget-th stop check and, with bit 0,
// resumed once to the next such stop, with the 2D picture following every move (its regions
// widen and narrow with the tool changes). After each run the footprint must be Tool Setup's
// again.
//
// The first input byte chooses: bit 0 resume, bit 1 no tool table (every T is Tool Setup's
// tool), bit 2 Z smoothing, bit 3 animated cutting, bits 4-5 the relief orientation (bit 3
// clear: the plan view), bits 6-7 the zoom (1, 2, 3 or 4). The second byte: bit 0 a long
// run, never stopped, over up to a million lines and to the move bound (kLongRunMoves, which
// ends such a run with its fault); bits 1-2 a wide tool 4 in the table (8, 20 or 120 mm: 80
// to 4800 cells across at the block's scale of 4 and the zoom); bit 3 a tool changer
// that keeps no footprint but the one cutting, so every change builds its tool again. The
// rest is the program, upper-cased as the loader does.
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
constexpr int64_t kLongRunLines = 1000000;
constexpr int64_t kLongRunMoves = 200000;

class BoundedObserver : public NullRunObserver {
 public:
  explicit BoundedObserver(bool stops) : stops_(stops) {}
  int CheckStopRequest() override { return stops_ && ++polls_ % kMoveBudget == 0 ? 1 : 0; }

 private:
  bool stops_;
  int polls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 16)) return 0;
  const uint8_t flags = data[0];
  const uint8_t mode = data[1];
  const bool longRun = (mode & 1) != 0;
  const int64_t lineLimit = longRun ? kLongRunLines : kLineLimit;
  // An exact-size copy, so that a read past the end is seen by the address sanitizer.
  std::vector<char> bytes(reinterpret_cast<const char*>(data) + 2, reinterpret_cast<const char*>(data) + size);
  UpperCaseToolPath(bytes.data(), bytes.size());
  const auto length = static_cast<int32_t>(bytes.size());

  CuttingProfile profile;
  profile.toolDiameter = 1.0f;
  EstimateSetup setup = MakeEstimateSetup(profile, 80, 0, 0);
  setup.standardGcode = true;
  setup.gcodeLineLimit = lineLimit;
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
    const float wide[] = {0.0f, 8.0f, 20.0f, 120.0f};
    if (const float diameter = wide[(mode >> 1) & 3]; diameter > 0.0f) {
      table[4].kind = kBallEndMill;
      table[4].diameter = diameter;
    }
  }
  // Rebuilding a wide tool at every change is valid and only slow: the small budget is taken
  // with the small tools only.
  const bool keepNone = (mode & 8) != 0 && (mode & 6) == 0;
  gcode::FootprintToolChanger changer(table, profile, footprint, removal, 40, workpiece.scale, workpiece.zoom,
                                      keepNone ? 0 : gcode::kToolFootprintBudget);

  CuttingRunState state;
  state.ResetForToolPath(1016, length);
  state.animateCutting = (flags & 8) != 0 ? 1 : 0;
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  picture.SetOrientation(state.animateCutting != 0 ? (flags >> 4) & 3 : 4);
  picture.Rebuild(workpiece, SurfaceLook{});
  RunListener* const listeners[] = {&picture};
  BoundedObserver observer(!longRun);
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
                            .gcodeLineLimit = lineLimit,
                            .gcodeMoveLimit = longRun ? kLongRunMoves : gcode::kDefaultMoveLimit};
  const CuttingRunResult first = RunCutting(state, request);
  // A long run ends: at its end, at a fault, or at the move bound with that fault.
  if (longRun && first.stopped) __builtin_trap();
  if (longRun && first.movesExecuted > kLongRunMoves) __builtin_trap();
  if (&removal.footprint() != &footprint) __builtin_trap();
  if ((flags & 1) != 0 && first.stopped) {
    state.RequestResume(length);
    RunCutting(state, request);
    if (&removal.footprint() != &footprint) __builtin_trap();
  }
  return 0;
}
