#pragma once
// The cutting session: what a view needs to run a tool path over the document. It holds the
// run state that survives between runs, the footprint and the material removal, and the
// listeners that are told about every move (the 2D view's picture and the 3D view). The
// Qt view and kelvora-cli both compose one; the 2D picture itself lives in render2d.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_keys.h"
#include "doc/settings_store.h"
#include "doc/tool_values.h"
#include "sim/cut_line_record.h"
#include "sim/cutting_run.h"
#include "sim/dry_run.h"
#include "sim/footprint.h"
#include "sim/graph_sink.h"
#include "sim/line_counter.h"
#include "sim/material_removal.h"
#include "sim/rapid_cut_meter.h"
#include "sim/run_checks.h"
#include "sim/run_listener.h"
#include "sim/shown_block.h"
#include "sim/surface_look.h"
#include "sim/surface_measure.h"

namespace kelvora {

// Material that rapid moves took since the tool path was last cut from its start.
struct RapidCutReport {
  double volumeMm3 = 0.0;
  std::optional<FilePlace> first;  // where the first such move's command ends in the file
  int64_t moves = 0;               // rapid moves that took material
};

// Why Tool Setup's tool lowers no cell, said before such a tool cuts (a front end adds where
// the tool is chosen).
inline constexpr const char* kCustomToolCutsNothing =
    "The custom tool's profile describes no cutting surface (it needs at least two \"radius,height;\" "
    "entries), so this tool path removes no material.";
inline constexpr const char* kToolCutsNothing =
    "The tool is too large for the workpiece's dot size, so this tool path removes no material.";

class CuttingSession {
 public:
  explicit CuttingSession(CKelvoraDoc& doc);
  CuttingSession(const CuttingSession&) = delete;
  CuttingSession& operator=(const CuttingSession&) = delete;

  // "OPTION" "ANIME", "SURFACE", "BEGINCUT".
  void ReadSettings(const SettingsStore& store);
  void WriteSettings(SettingsStore& store) const;

  // Listeners are told about every run from now on; they must outlive the session or be removed.
  void AddListener(RunListener& listener);
  void RemoveListener(RunListener& listener);

  // After a new document or an opened file: steps per mm, title, a workpiece re-created when
  // the load resized it, footprint and the resume bookkeeping (nothing to resume after a
  // configuration). Does not start cutting; the views then rebuild their pictures.
  void InitialiseForDocument(DocumentPrompts& prompts);
  // Whether a loaded tool path should be cut at once under the cutting-start timing.
  bool ShouldStartAutomatically() const;

  // "Start/Resume Cutting": continues a stopped run, else runs the whole tool path.
  CuttingRunResult StartResumeCutting(RunObserver& observer);
  // Like "Start/Resume Cutting", but the run stops again after `moves` moves (0: no limit).
  CuttingRunResult RunMoves(int64_t moves, RunObserver& observer);
  // "Step Move": one move.
  CuttingRunResult StepMove(RunObserver& observer) { return RunMoves(1, observer); }
  // Like "Start/Resume Cutting", but the run stops before the first command that ends on file
  // line `line` or later (MovesBeforeLine); to the end when no command does. Nothing, and no
  // run, when that command is the next one.
  std::optional<CuttingRunResult> RunToLine(int32_t line, RunObserver& observer);
  // Asked between the moves of a run ("Stops cutting"): the run stops after the current move.
  void RequestStop() { runState_.stopRequested = 1; }
  // Where the current command of a stopped run ends in the file (the last command cut);
  // nothing before the first move and without a tool path.
  std::optional<FilePlace> StopPlace() const;
  // Where in the file the command of the move cut last ends (during an animated run: the one
  // being cut), as a byte offset into the whole file; nothing before any move.
  std::optional<int32_t> CurrentCommandOffset() const;
  // How many moves the next "Start/Resume Cutting" makes before the first command that ends
  // on file line `line` or later; nothing when none does (or there is no tool path).
  std::optional<int64_t> MovesBeforeLine(int32_t line) const;
  // The tool path's horizontal moves from its start, cutting nothing.
  std::vector<TracedMove> TraceToolPath() const;
  // Every straight move the cutting core gets from the tool path (from its start, with the
  // document's tool table), each with the file line of its command, handed to `each` as it is
  // made; cuts nothing and keeps nothing.
  TraceEnd TraceEveryMove(const std::function<void(const TraceEntry&)>& each) const;

  RapidCutReport RapidCuts() const;
  // One byte per cell (x + y * matX), 1 where a rapid move lowered it; sized to the grid.
  const std::vector<uint8_t>& RapidCutCells() const { return meter_.cells(); }

  // Which move lowered each cell last, kept by every run from now on (the comparison with a
  // design model asks for it to name the line of the deepest gouge); off gives its memory back.
  // Switched on once the block has been cut, the record cannot tell the cuts made before.
  void RecordCutLines(bool on);
  bool recordingCutLines() const { return recordCutLines_; }
  // Where the command of the last move that lowered `cell` ends in the file; nothing when no
  // recorded move lowered it.
  std::optional<FilePlace> LastCutPlace(GridCell cell) const;
  // Whether the record has seen every cut of the tool path into this block, so that a cell
  // without a place was not cut by it.
  bool cutLinesComplete() const;

  // The checks before the machine (shank, holder, fixture, table, travel) for every run from
  // now on; the figures start afresh. The tool table's tools bring their own shank and holder.
  void SetRunChecks(const RunChecksSetup& setup);
  const RunChecks& runChecks() const { return checks_; }
  // Where the command read when `bytesRead` bytes of the tool path had been read ends in the file.
  FilePlace PlaceOfBytesRead(int32_t bytesRead) const;

  // "Redo Cutting": the workpiece as before the current tool path and the footprint rebuilt;
  // resumeRemaining set to the whole tool path. The caller then rebuilds its pictures and
  // starts cutting when ShouldStartAutomatically() says so.
  void RedoCutting(DocumentPrompts& prompts);

  void RebuildFootprint();
  // Empty while Tool Setup's tool lowers cells; otherwise kCustomToolCutsNothing or
  // kToolCutsNothing, for the front end to say before it cuts with the tool.
  std::string ToolCutsNothingMessage() const;

  // Whether "Start/Resume Cutting" has something to cut, and whether anything of the tool path
  // has been cut ("Redo Cutting" offered).
  bool CanStartResume() const { return runState_.resumeRemaining > 0; }
  bool AtToolPathStart() const { return runState_.resumeRemaining == doc_.data().toolPathLength; }
  // The document's tool path released (after a file that was opened and refused; its workpiece
  // stays), with nothing to resume and the rapid-cut figures started afresh.
  void ForgetToolPath();
  // An uncut workpiece (one the views have just drawn anew) starts the tool path from its
  // beginning.
  void ResumeFromStartIfUncut();

  // "New Workpiece...": the document's flow with the Workpiece Setup dialog; on OK the steps
  // per mm, footprint and resume bookkeeping follow the new block (the views then rebuild
  // their pictures). Returns the dialog result.
  int32_t NewWorkpiece(DocumentPrompts& prompts);
  // After the zoom window changed ("Partial Zoom", "Original Reduced Scale"): the snapshot no
  // longer fits, so it is dropped and the workpiece redone at the new dot size.
  void RedoAtNewZoom(DocumentPrompts& prompts);
  // "Tool Setup..." accepted: the tool fields of the profile and the footprint.
  void ApplyToolSetup(const ToolSetupValues& values);

  // How the surface looks now: the document's light, colours and texture with "Color Surface".
  SurfaceLook Look() const;
  // What a picture of the document shows: the workpiece, the display region of the effective
  // range (every cell but the last column and first row when it is off) and Look().
  ShownBlock Shown() const;

  // The accounting form (as when a cutting graph window is visible) and its graphs.
  void SetAccounting(bool on) { accounting_ = on; }
  bool accounting() const { return accounting_; }
  void AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval);

  // Threads that may lower the cells of a run that is not animated; the heights come out the
  // same for any count. 1 to kMostCuttingThreads.
  void SetCuttingThreads(int32_t threads);
  int32_t cuttingThreads() const { return cuttingThreads_; }

  // Moves a standard G-code program may make in one run before it ends with a fault at its
  // line; at least 1.
  void SetMoveLimit(int64_t moves) { moveLimit_ = moves < 1 ? 1 : moves; }

  void SetColorSurface(bool on) { colorSurface_ = on; }
  bool colorSurface() const { return colorSurface_; }

  const CuttingRunState& runState() const { return runState_; }
  // "Animate Cutting": every move's region repainted; off, one redraw at the run's end.
  void SetAnimateCutting(bool on) { runState_.animateCutting = on ? 1 : 0; }
  bool animateCutting() const { return runState_.animateCutting != 0; }
  int32_t cuttingStartTiming() const { return cuttingStartTiming_; }
  // One of the three timings; any other value is ignored.
  void SetCuttingStartTiming(int32_t timing);
  const Footprint& footprint() const { return footprint_; }
  // The footprint that cuts now: after an M6 during a run the table tool's, else Tool Setup's.
  const Footprint& cuttingFootprint() const { return removal_.footprint(); }
  bool HasToolPath() const { return doc_.data().ToolPathCommands() != nullptr; }
  CKelvoraDoc& document() { return doc_; }
  const CKelvoraDoc& document() const { return doc_; }

 private:
  DryRunInput DryInput() const;
  // The rapid-cut meter's and the checks' figures forgotten: the tool path starts afresh.
  void ResetFindings();
  // Whether the tool table's tools bring shanks or holders to check.
  void NoteTableTools();
  // The block is as before the tool path: the line record starts afresh, and whole.
  void BlockRestored();

  CKelvoraDoc& doc_;
  CuttingRunState runState_;
  Footprint footprint_;
  MaterialRemoval removal_;
  RapidCutMeter meter_;  // in front of removal_: every run's moves pass through it
  RunChecks checks_;     // in front of meter_, watching what it does not
  CutLineRecord cutLines_;
  bool recordCutLines_ = false;
  bool blockCut_ = false;            // a run has cut into the block since it was last restored
  bool cutLinesSinceStart_ = false;  // the record was on before the block's first cut
  std::vector<RunListener*> listeners_;
  bool accounting_ = false;
  bool colorSurface_ = false;
  int32_t cuttingThreads_ = 1;
  int64_t moveLimit_ = gcode::kDefaultMoveLimit;
  int32_t threadsSetting_ = 0;  // "OPTION" "THREADS" as stored: 0 for one per processor
  int32_t cuttingStartTiming_ = kStartCuttingImmediately;
};

}  // namespace kelvora
