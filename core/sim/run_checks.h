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
// comparisons per move (check_sweep.h says how a measured move stays cheap). When the removal
// holds moves back for its threads, each strip measures a move's shank and holder over its own
// cells just before it cuts that move, where its heights are those a single thread would
// read; the cells found are summed in the order one thread sums them and the findings added in
// move order, so that they are the same bits on any number of cutting threads.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/check_sweep.h"
#include "sim/cutting_run.h"
#include "sim/cutting_sink.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/int_rect.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"
#include "sim/tool_assembly.h"
#include "sim/units.h"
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

class RunChecks final : public ForwardingCuttingSink, private HeldMoveWatcher {
 public:
  // All are borrowed and must outlive the checks. `removal` gives the footprint that cuts now;
  // `state` the origin and steps per mm of the run; `next` receives every call.
  RunChecks(const Workpiece& workpiece, const CuttingRunState& state, MaterialRemoval& removal, CuttingSink& next);
  ~RunChecks() override;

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

  // Measures every shank and holder by the plain sweep, on the calling thread (the tests
  // compare the findings with those of the usual measuring).
  void SetExactMeasuring(bool exact) { exact_ = exact; }

  // The meter behind the checks, whose rapid moves that take material join the list of hits
  // (its figures stay its own). Null: none.
  void WatchRapidCuts(const RapidCutMeter* meter) { meter_ = meter; }

  // CuttingSink: the calls the checks look at; the others pass on unchanged.
  void BeginRun(bool accounting, bool zSmoothing, int32_t threads) override;
  void FinishRun() override;
  void Move(const StraightMove& move) override;
  int64_t MoveWithAccounting(const StraightMove& move, float speed, int64_t firstStep = 0) override;
  void Stamp(int32_t x, int32_t y, float z) override;
  void NextMove(MoveKind kind, int32_t bytesRead) override;

 private:
  // A checked move whose shank or holder the cut's strips measure while the held moves are
  // cut, or (tag -1) a move that only has findings to add after those before it. Findings
  // are added in move order, so that they are the same on any number of threads.
  struct Pending {
    int64_t serial = 0;   // of every pending entry in turn; a tagged move's tag
    bool tagged = false;  // its shank or holder is measured by the strips
    CheckPath path{};
    int32_t bytesRead = 0;
    bool shank = false, holder = false;
    bool measured = false;       // the volumes below are complete
    double met[2] = {0.0, 0.0};  // shank, holder
    int32_t then = 0;            // findings of table, fixture, travel waiting in thens_
  };
  // A cell a strip found, of a pending move's shank (index 0) or holder (index 1).
  struct StripCell {
    int64_t tag;
    int32_t part;
    CellMet cell;
  };
  struct alignas(64) Strip {
    CheckSweep sweep;
    std::vector<CellMet> cells;
    std::vector<StripCell> found;
  };

  void BuildParts();
  // Before a move is passed on: the tag it carries to the strips, or -1.
  int64_t Check(CheckPath path);
  // After a move tagged `tag` was passed on: measured now if it was not held.
  void AfterPassedOn(int64_t tag);
  // Shank (index 0) or holder (index 1) of `path` measured now against the heights.
  double MeasureNow(int32_t part, const CheckPath& path);
  void CheckTable(CheckPath& path);
  void CheckFixtures(CheckPath& path);
  void CheckTravel(const CheckPath& path);
  // A finding of the move being checked: added now, or after the pending moves before it.
  void Record(CheckKind kind, double volumeDots);
  void Add(CheckKind kind, double volumeDots, int32_t bytesRead);
  void KeepHit(CheckKind kind, double volumeDots, int32_t bytesRead);
  // Adds the findings of the pending moves that are complete, in order.
  void AddPending();
  // Every pending move's findings added (the held moves are cut first).
  void BringInPending();
  // After a call passed on: a rapid move the meter found taking material.
  void NoteRapidCut(int64_t movesBefore, double volumeBefore);
  float Dots(float steps) const { return DotsOfSteps(steps, workpiece_.zoom, workpiece_.scale); }
  // The move (or a stamp at depth stampZ) as a path; its cells when the measuring needs them.
  static CheckPath PathOf(const StraightMove& move, std::optional<float> stampZ = std::nullopt) {
    return {move.x0,
            move.y0,
            move.x1,
            move.y1,
            stampZ.value_or(static_cast<float>(move.z0)),
            stampZ.value_or(static_cast<float>(move.z1))};
  }
  void KnowCells(CheckPath& path);
  const PartRaster& Part(int32_t part) const { return part == 0 ? shank_ : holder_; }
  // What the measurements of a part may remember: the same parts over heights that only went
  // down since (0 when measuring by the plain sweep).
  uint64_t Key(int32_t part) const { return exact_ ? 0 : (heightsSeen_ << 1 | static_cast<uint64_t>(part)); }

  // HeldMoveWatcher
  void BeforeHeldMove(int32_t strip, const CellClip& clip, int64_t tag) override;
  void HeldMovesCut(int64_t lastTag) override;

  const Workpiece& workpiece_;
  const CuttingRunState& state_;
  MaterialRemoval& removal_;
  RunChecksSetup setup_;
  ToolAssembly assembly_;
  PartRaster shank_, holder_;
  uint64_t partsFor_ = 0;   // footprint generation the parts were built for
  bool partsStale_ = true;  // the assembly changed since
  int32_t bytesRead_ = 0;
  float highest_ = 0.0f;  // no height of the block is above this during the run
  std::array<CheckFinding, kCheckKindCount> findings_{};
  bool active_ = false;
  bool exact_ = false;
  uint64_t heightsSeen_ = 1;  // a new number when the parts or the heights start afresh
  const RapidCutMeter* meter_ = nullptr;
  std::vector<CheckHit> hits_;
  std::vector<uint8_t> cells_;
  CheckSweep sweep_;  // of the calling thread
  std::vector<CellMet> met_;
  StepCells cellsX_, cellsY_;
  std::vector<Pending> pending_;                     // from head_ on
  std::vector<std::pair<CheckKind, double>> thens_;  // of the pending moves, in order
  size_t thenHead_ = 0;
  std::vector<int64_t> noted_;  // serials of the pending moves that found something
  size_t head_ = 0;
  int64_t nextSerial_ = 0;
  int64_t cutThrough_ = -1;   // every tag up to this one was cut
  bool checking_ = false;     // a move is between Check and AfterPassedOn
  bool movePending_ = false;  // and its findings wait in pending_.back()
  std::vector<Strip> strips_;
  std::vector<StripCell> found_;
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
