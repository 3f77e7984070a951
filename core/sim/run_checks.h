#pragma once
// Checks before the machine: a run's moves watched for what would break a tool, a holder, a
// clamp or the table, or drive an axis past its end. The checks sit in front of the rapid-cut
// meter and the material removal as a cutting sink of their own and pass every call on
// unchanged: they never change a height.
//
//   shank    material above the flute length inside the shank's diameter;
//   holder   material inside the holder's stack of cylinders and cones above the stick-out;
//   fixture  the tool (its diameter, from the tip upwards) entering a fixture box;
//   table    the tip below the block's bottom;
//   travel   the end of a move outside the machine's travel.
//
// Shank, holder, table and fixture measure like the cut does: the part's raster of heights
// above the tip (a shank, a holder, the footprint) placed cell by cell along the move at the
// tip's depth, the lowest level over the path taken per cell and compared with the heights the
// moves before left. A move is only measured when its lowest level can reach the highest
// material of the block (or the table, or a box), so a run whose parts stay clear costs a few
// comparisons per move. Reading heights brings the removal's held-back moves in first, so the
// findings are the same on any number of cutting threads.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/cutting_run.h"
#include "sim/cutting_sink.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/int_rect.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"
#include "sim/tool_assembly.h"
#include "sim/workpiece.h"

namespace kelvora {

enum class CheckKind : uint8_t { kShank, kHolder, kFixture, kTable, kTravel, kRapid };
inline constexpr int kCheckKindCount = 6;
inline constexpr CheckKind kCheckKinds[kCheckKindCount] = {CheckKind::kShank, CheckKind::kHolder, CheckKind::kFixture,
                                                           CheckKind::kTable, CheckKind::kTravel, CheckKind::kRapid};
// "shank", "holder", "fixture", "table", "travel", "rapid": the names of reports and options.
const char* CheckKindName(CheckKind kind);
// The kind of a name, or nothing.
std::optional<CheckKind> CheckKindNamed(std::string_view name);
// "Shank", "Holder", ...: the words of notices and windows.
const char* CheckKindTitle(CheckKind kind);

// A box in tool-path coordinates, mm (X, Y and Z as the tool path gives them); corners in
// any order.
struct FixtureBox {
  std::array<float, 3> low{};
  std::array<float, 3> high{};
  bool operator==(const FixtureBox&) const = default;
};
// The box with the corners (x0, y0, z0) and (x1, y1, z1) in any order.
FixtureBox MakeFixtureBox(float x0, float y0, float z0, float x1, float y1, float z1);

// What a run is checked for. Shank and holder follow the tool that cuts (UseAssembly).
struct RunChecksSetup {
  ToolAssembly assembly;                       // of Tool Setup's tool
  std::vector<FixtureBox> fixtures;            // tool-path mm
  std::optional<std::array<float, 3>> travel;  // mm: X and Y from 0 in tool-path coordinates,
                                               // Z as the tip's height above the block's bottom
  bool table = false;
  // Some tool of the tool table has a flute length (a holder): M6 may bring it in.
  bool tableToolsCheckShank = false;
  bool tableToolsCheckHolder = false;
  bool operator==(const RunChecksSetup&) const = default;
};

// One move that hit something.
struct CheckHit {
  CheckKind kind;
  int32_t bytesRead;  // of the tool path, when the move was decided
  double volumeDots;  // material met (0 for travel)
};

struct CheckFinding {
  int64_t moves = 0;        // moves that hit
  double volumeDots = 0.0;  // material they would have met, dots^3
  std::optional<int32_t> firstBytesRead;
};

class RunChecks final : public ForwardingCuttingSink {
 public:
  // All are borrowed and must outlive the checks. `removal` gives the footprint that cuts now;
  // `state` the origin and steps per mm of the run; `next` receives every call.
  RunChecks(const Workpiece& workpiece, const CuttingRunState& state, const MaterialRemoval& removal,
            CuttingSink& next);

  // What is checked from now on; the figures are forgotten (Reset).
  void Configure(const RunChecksSetup& setup);
  const RunChecksSetup& setup() const { return setup_; }
  // Whether some tool of the tool table brings a shank or a holder to check (the table
  // changed); the figures stay.
  void SetTableTools(bool shank, bool holder);
  // The shank and holder of the tool that cuts from now on (a tool change within a run).
  void UseAssembly(const ToolAssembly& assembly);
  // Whether a kind is checked at all (rapid moves always are, through the rapid-cut meter).
  bool Checks(CheckKind kind) const;
  bool AnyCheck() const;

  // Forgets the figures (a tool path cut from its start) and sizes the cell marks to the grid.
  void Reset();
  const CheckFinding& finding(CheckKind kind) const { return findings_[static_cast<int>(kind)]; }
  // Every move that hit, in run order (at most kMostHitsKept; the figures count them all).
  const std::vector<CheckHit>& hits() const { return hits_; }
  // One byte per cell (x + y * matX): bit (1 << kind) where that kind met material.
  const std::vector<uint8_t>& cells() const { return cells_; }

  static constexpr size_t kMostHitsKept = 10000;

  // The meter behind the checks, whose rapid moves that take material join the list of hits
  // (its figures stay its own). Null: none.
  void WatchRapidCuts(const RapidCutMeter* meter) { meter_ = meter; }

  // CuttingSink: the calls the checks look at; the others pass on unchanged.
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override;
  void Move(const StraightMove& move) override;
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override;
  void Stamp(int32_t x, int32_t y, float z) override;
  void NextMove(MoveKind kind, int32_t bytesRead) override;

 private:
  // A raster of heights above the tip in dots, kNoCut where the part is not.
  struct PartRaster {
    int32_t w = 0;
    std::vector<float> values;
    float lowest = 0.0f;  // smallest value
  };
  // A move in steps with float depths (a plotter plunge stamps at a fractional depth).
  struct Path {
    int32_t x0, y0, x1, y1;
    float z0, z1;
  };

  void BuildParts();
  void Check(const Path& path);
  void CheckPart(CheckKind kind, const PartRaster& raster, const Path& path);
  // A path that stays in one cell: one placement at depth z (dots), without the levels.
  void CheckPartAt(CheckKind kind, const PartRaster& part, int64_t cx, int64_t cy, float z);
  void CheckTable(const Path& path);
  void CheckFixtures(const Path& path);
  void CheckTravel(const Path& path);
  // The lowest level of `raster` over the path for every cell of `clip` (within the levels
  // buffer, row by row); false when nothing of it is near.
  bool Sweep(const float* raster, int32_t w, float noPart, const Path& path, const IntRect& clip);
  // Cells the path's raster of half-width R can reach, not clamped.
  IntRect Reach(const Path& path, int32_t halfWidth) const;
  void Record(CheckKind kind, double volumeDots);
  void KeepHit(CheckKind kind, double volumeDots);
  // After a call passed on: a rapid move the meter found taking material.
  void NoteRapidCut(int64_t movesBefore, double volumeBefore);
  float Dots(float steps) const;

  const Workpiece& workpiece_;
  const CuttingRunState& state_;
  const MaterialRemoval& removal_;
  RunChecksSetup setup_;
  ToolAssembly assembly_;
  PartRaster shank_, holder_;
  uint64_t partsFor_ = 0;   // footprint generation the parts were built for
  bool partsStale_ = true;  // the assembly changed since
  int32_t bytesRead_ = 0;
  float highest_ = 0.0f;  // no height of the block is above this during the run
  std::array<CheckFinding, kCheckKindCount> findings_{};
  bool active_ = false;
  const RapidCutMeter* meter_ = nullptr;
  std::vector<CheckHit> hits_;
  std::vector<uint8_t> cells_;
  std::vector<float> levels_;
  IntRect levelClip_;
};

// M6 in a checked run: the footprint changes through `changer`, and the checks take the new
// tool's shank and holder from the table (a tool without them is not checked for them).
class CheckedToolChanger final : public gcode::ToolChanger {
 public:
  // All borrowed for the changer's life.
  CheckedToolChanger(gcode::ToolChanger& changer, const gcode::ToolTable& table, RunChecks& checks)
      : changer_(changer), table_(table), checks_(checks) {}
  bool ChangeTool(int32_t number, std::string& error) override;
  void RestoreSetupTool() override;

 private:
  gcode::ToolChanger& changer_;
  const gcode::ToolTable& table_;
  RunChecks& checks_;
};

}  // namespace kelvora
