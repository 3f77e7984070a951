#include "session/cutting_session.h"

#include <algorithm>
#include <thread>

#include "doc/effective_range.h"
#include "doc/settings_keys.h"
#include "doc/tool_path_reader.h"
#include "doc/usable_processors.h"
#include "sim/gcode/gcode_tool_table.h"
#include "sim/workpiece_stats.h"

namespace kelvora {
namespace {

// The document side of a run's start: marked modified, no longer uncut, a new revision for the
// views.
class DocumentRunHooks : public CuttingRunHooks {
 public:
  explicit DocumentRunHooks(DocumentData& data) : data_(data) {}
  void RunStarting() override {
    data_.modified = true;
    data_.workpieceUncut = 0;
    ++data_.revision;
  }

 private:
  DocumentData& data_;
};

}  // namespace

CuttingSession::CuttingSession(CKelvoraDoc& doc)
    : doc_(doc),
      removal_(doc.EditData().workpiece, footprint_),
      meter_(doc.EditData().workpiece, removal_),
      checks_(doc.EditData().workpiece, runState_, removal_, meter_) {
  checks_.WatchRapidCuts(&meter_);
}

void CuttingSession::ResetFindings() {
  meter_.Reset();
  checks_.Reset();
}

void CuttingSession::BlockRestored() {
  blockCut_ = false;
  cutLinesSinceStart_ = recordCutLines_;
  if (recordCutLines_) cutLines_.Reset(doc_.data().workpiece.matX, doc_.data().workpiece.matY);
}

void CuttingSession::RecordCutLines(bool on) {
  if (on == recordCutLines_) return;
  recordCutLines_ = on;
  if (on) {
    const Workpiece& w = doc_.data().workpiece;
    cutLines_.Reset(w.matX, w.matY);
    cutLinesSinceStart_ = !blockCut_;
    removal_.SetLineRecord(&cutLines_);
  } else {
    removal_.SetLineRecord(nullptr);
    cutLines_.Release();
    cutLinesSinceStart_ = false;
  }
}

std::optional<FilePlace> CuttingSession::LastCutPlace(GridCell cell) const {
  const uint32_t mark = recordCutLines_ ? cutLines_.MarkAt(cell.x, cell.y) : 0;
  // The mark is the bytes read when the move was decided, plus one.
  if (mark <= 1 || !HasToolPath()) return std::nullopt;
  return PlaceOfBytesRead(static_cast<int32_t>(mark - 1));
}

bool CuttingSession::cutLinesComplete() const {
  const Workpiece& w = doc_.data().workpiece;
  return recordCutLines_ && cutLinesSinceStart_ && !cutLines_.lost() && cutLines_.Fits(w.matX, w.matY);
}

void CuttingSession::SetRunChecks(const RunChecksSetup& setup) {
  checks_.Configure(setup);
  NoteTableTools();
}

void CuttingSession::NoteTableTools() {
  bool shank = false, holder = false;
  for (const auto& [number, entry] : doc_.data().toolTable) {
    shank = shank || entry.assembly.ChecksShank();
    holder = holder || entry.assembly.ChecksHolder();
  }
  checks_.SetTableTools(shank, holder);
}

void CuttingSession::AddListener(RunListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void CuttingSession::RemoveListener(RunListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void CuttingSession::ReadSettings(const SettingsStore& store) {
  runState_.animateCutting = ReadSetting(store, settings::kAnimate);
  colorSurface_ = ReadSetting(store, settings::kColorSurface) != 0;
  cuttingStartTiming_ = ReadSetting(store, settings::kCuttingStart);
  threadsSetting_ = ReadSetting(store, settings::kCuttingThreads);
  SetCuttingThreads(threadsSetting_ == 0 ? UsableProcessors() : threadsSetting_);
}

void CuttingSession::SetCuttingStartTiming(int32_t timing) {
  if (timing >= kStartCuttingImmediately && timing <= kWaitForInstructions) cuttingStartTiming_ = timing;
}

void CuttingSession::WriteSettings(SettingsStore& store) const {
  WriteSetting(store, settings::kAnimate, runState_.animateCutting);
  WriteSetting(store, settings::kColorSurface, colorSurface_ ? 1 : 0);
  WriteSetting(store, settings::kCuttingStart, cuttingStartTiming_);
  WriteSetting(store, settings::kCuttingThreads, threadsSetting_);
}

SurfaceLook CuttingSession::Look() const {
  const DocumentData& d = doc_.data();
  SurfaceLook look;
  look.shading.lightX = d.lightVector[0];
  look.shading.lightY = d.lightVector[1];
  look.shading.lightZ = d.lightVector[2];
  look.shading.brightnessPrimary = d.brightnessPrimary;
  look.shading.brightnessSecondary = d.brightnessSecondary;
  look.shading.shadingThreshold = d.shadingThreshold;
  look.shading.objR = d.objR;
  look.shading.objG = d.objG;
  look.shading.objB = d.objB;
  look.surfaceColor = d.surfaceColor;
  look.colorSurface = colorSurface_;
  look.textureFlags = d.textureFlags;
  look.textureBitmap = &d.textureBitmap;
  return look;
}

ShownBlock CuttingSession::Shown() const {
  const DocumentData& d = doc_.data();
  return {.workpiece = &d.workpiece,
          .cells = RangeInCells(d),
          .effectiveRangeOn = d.effectiveRangeState != kRangeOff,
          .look = Look()};
}

void CuttingSession::RebuildFootprint() {
  const DocumentData& d = doc_.data();
  footprint_.Build(d.profile, StepsPerMm(d.profile.resolution), d.workpiece.scale, d.workpiece.zoom);
}

std::string CuttingSession::ToolCutsNothingMessage() const {
  if (footprint_.Built() && footprint_.SmallestValue() < kNoCut) return {};
  return doc_.data().profile.toolKind == kCustomTool ? kCustomToolCutsNothing : kToolCutsNothing;
}

void CuttingSession::ApplyToolSetup(const ToolSetupValues& values) {
  doc_.SetTool(values);
  RebuildFootprint();
}

void CuttingSession::AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval) {
  removal_.AttachGraphs(volumeGraph, lengthGraph, samplingInterval);
}

void CuttingSession::InitialiseForDocument(DocumentPrompts& prompts) {
  DocumentData& d = doc_.EditData();
  runState_.stepsPerMm = StepsPerMm(d.profile.resolution);
  doc_.UpdateTitleAndPath();
  // A new document: every view draws it anew.
  ++d.revision;
  if (d.workpieceResized != 0) {
    ResetZoom(d.workpiece);
    doc_.CreateHeights(prompts);
    doc_.ResetEffectiveRange();
  } else if (d.configLoaded != 0) {
    doc_.ResetEffectiveRange();
  }
  RebuildFootprint();
  runState_.resumeRemaining = d.configLoaded != 0 ? 0 : d.toolPathLength;
  runState_.resumePending = 0;
  ResetFindings();
  BlockRestored();
  // A saved configuration's block was cut by runs the record never saw.
  if (d.configLoaded != 0) blockCut_ = true, cutLinesSinceStart_ = false;
}

void CuttingSession::SetCuttingThreads(int32_t threads) {
  cuttingThreads_ = std::clamp(threads, 1, kMostCuttingThreads);
}

bool CuttingSession::ShouldStartAutomatically() const {
  if (!HasToolPath()) return false;
  return cuttingStartTiming_ == kStartCuttingImmediately ||
         (cuttingStartTiming_ == kCutUncutWorkpieceImmediately && doc_.data().workpieceUncut != 0);
}

CuttingRunResult CuttingSession::StartResumeCutting(RunObserver& observer) {
  DocumentData& d = doc_.EditData();
  if (!HasToolPath()) return {};
  runState_.RequestResume(d.toolPathLength);
  // A resumed run adds to the figures of the run it continues.
  if (runState_.resumePending == 0) {
    // The tool table may have changed since the checks were set up.
    NoteTableTools();
    ResetFindings();
  }
  if (recordCutLines_ && !cutLines_.Fits(d.workpiece.matX, d.workpiece.matY)) {
    // The grid was made anew behind the session's back: what cut it before is not known.
    cutLines_.Reset(d.workpiece.matX, d.workpiece.matY);
    cutLinesSinceStart_ = d.workpieceUncut != 0;
  }
  blockCut_ = true;
  DocumentRunHooks hooks(d);
  // M6 switches between the footprints of the document's tool table for this run.
  gcode::FootprintToolChanger footprintChanger(d.toolTable, d.profile, footprint_, removal_,
                                               StepsPerMm(d.profile.resolution), d.workpiece.scale, d.workpiece.zoom);
  // The checks follow the tool that cuts: its shank and holder.
  CheckedToolChanger toolChanger(footprintChanger, d.toolTable, checks_);
  CuttingRunRequest request{.workpiece = d.workpiece,
                            .profile = d.profile,
                            .data = d.ToolPathCommands(),
                            .length = d.toolPathLength,
                            .zSmoothing = d.zSmoothing != 0,
                            .look = Look(),
                            .accounting = accounting_,
                            .threads = cuttingThreads_,
                            .sink = checks_,
                            .observer = observer,
                            .listeners = listeners_,
                            .hooks = &hooks,
                            .standardGcode = ToolPathIsStandardGcode(d),
                            .toolChanger = &toolChanger,
                            .gcodeMoveLimit = moveLimit_,
                            .firstLine = ToolPathFirstLine(d),
                            .gcodeLenient = d.toolPathLenient != 0,
                            .toolTable = &d.toolTable,
                            .gcodeSubroutines = SubroutineFinderOf(d)};
  return RunCutting(runState_, request);
}

void CuttingSession::RedoCutting(DocumentPrompts& prompts) {
  DocumentData& d = doc_.EditData();
  doc_.CreateHeights(prompts);
  doc_.RestoreSnapshot();
  RebuildFootprint();
  runState_.resumeRemaining = d.toolPathLength;
  runState_.resumePending = 0;
  ResetFindings();
  BlockRestored();
}

CuttingRunResult CuttingSession::RunMoves(int64_t moves, RunObserver& observer) {
  const int64_t before = runState_.stopAfterMoves;
  runState_.stopAfterMoves = moves;
  CuttingRunResult result = StartResumeCutting(observer);
  runState_.stopAfterMoves = before;
  return result;
}

std::optional<CuttingRunResult> CuttingSession::RunToLine(int32_t line, RunObserver& observer) {
  const std::optional<int64_t> moves = MovesBeforeLine(line);
  if (moves && *moves == 0) return std::nullopt;
  return RunMoves(moves.value_or(0), observer);
}

void CuttingSession::ForgetToolPath() {
  doc_.ReleaseToolPath();
  runState_.resumeRemaining = 0;
  runState_.resumePending = 0;
  meter_.Reset();
  // The marks name bytes of the tool path let go.
  if (recordCutLines_) cutLines_.Reset(doc_.data().workpiece.matX, doc_.data().workpiece.matY);
  cutLinesSinceStart_ = false;
}

void CuttingSession::ResumeFromStartIfUncut() {
  const DocumentData& d = doc_.data();
  if (d.workpieceUncut == 0) return;
  runState_.resumeRemaining = d.toolPathLength;
  BlockRestored();
}

FilePlace CuttingSession::PlaceOfBytesRead(int32_t bytesRead) const {
  const DocumentData& d = doc_.data();
  LineCounter lines(d.toolPathBuffer.data(), static_cast<int32_t>(d.toolPathBuffer.size()));
  return lines.PlaceOfCommand(d.toolPathStart, bytesRead);
}

std::optional<FilePlace> CuttingSession::StopPlace() const {
  const DocumentData& d = doc_.data();
  if (!HasToolPath() || runState_.resumeRemaining >= d.toolPathLength) return std::nullopt;
  return PlaceOfBytesRead(d.toolPathLength - std::max(runState_.resumeRemaining, 0));
}

std::optional<int32_t> CuttingSession::CurrentCommandOffset() const {
  const int32_t bytesRead = meter_.lastBytesRead();
  const DocumentData& d = doc_.data();
  if (!HasToolPath() || bytesRead <= 0) return std::nullopt;
  // The byte where that command ends, as PlaceOfBytesRead finds it, without counting lines.
  const int64_t last = static_cast<int64_t>(d.toolPathStart) + bytesRead - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(last, 0, static_cast<int64_t>(d.toolPathBuffer.size()) - 1));
}

DryRunInput CuttingSession::DryInput() const {
  DocumentData& d = doc_.EditData();
  return {.workpiece = d.workpiece,
          .profile = d.profile,
          .data = d.ToolPathCommands(),
          .length = d.toolPathLength,
          .zSmoothing = d.zSmoothing != 0,
          .standardGcode = ToolPathIsStandardGcode(d),
          .firstLine = ToolPathFirstLine(d),
          .gcodeLenient = d.toolPathLenient != 0,
          .toolTable = &d.toolTable,
          .gcodeSubroutines = SubroutineFinderOf(d)};
}

std::optional<int64_t> CuttingSession::MovesBeforeLine(int32_t line) const {
  if (!HasToolPath()) return std::nullopt;
  const DocumentData& d = doc_.data();
  LineCounter lines(d.toolPathBuffer.data(), static_cast<int32_t>(d.toolPathBuffer.size()));
  return kelvora::MovesBeforeLine(runState_, DryInput(), lines, d.toolPathStart, line);
}

std::vector<TracedMove> CuttingSession::TraceToolPath() const {
  if (!HasToolPath()) return {};
  return kelvora::TraceToolPath(runState_, DryInput());
}

TraceEnd CuttingSession::TraceEveryMove(const std::function<void(const TraceEntry&)>& each) const {
  if (!HasToolPath()) return {};
  const DocumentData& d = doc_.data();
  // Loops run lines again, so the lines are looked up, not counted along.
  const auto size = static_cast<int32_t>(d.toolPathBuffer.size());
  std::vector<int32_t> lineEnds;
  for (int32_t i = 0; i < size; ++i) {
    const char c = d.toolPathBuffer[static_cast<size_t>(i)];
    if (c == '\n' || (c == '\r' && (i + 1 >= size || d.toolPathBuffer[static_cast<size_t>(i) + 1] != '\n'))) {
      lineEnds.push_back(i);
    }
  }
  return kelvora::TraceEveryMove(runState_, DryInput(), d.toolTable, [&](const TraceEntry& made) {
    TraceEntry move = made;
    // The last byte read lies on the line of the command just read (as PlaceOfCommand says).
    const int64_t last = static_cast<int64_t>(d.toolPathStart) + std::max(move.bytesRead, 1) - 1;
    const auto offset = static_cast<int32_t>(std::clamp<int64_t>(last, 0, std::max(size - 1, 0)));
    move.line = 1 + static_cast<int32_t>(std::lower_bound(lineEnds.begin(), lineEnds.end(), offset) - lineEnds.begin());
    each(move);
  });
}

RapidCutReport CuttingSession::RapidCuts() const {
  RapidCutReport report;
  const DocumentData& d = doc_.data();
  const double dot = DotSizeMm(d.workpiece, runState_.stepsPerMm);
  report.volumeMm3 = meter_.volumeDots() * dot * dot * dot;
  report.moves = meter_.moves();
  if (meter_.firstBytesRead() && HasToolPath()) report.first = PlaceOfBytesRead(*meter_.firstBytesRead());
  return report;
}

int32_t CuttingSession::NewWorkpiece(DocumentPrompts& prompts) {
  const int32_t result = doc_.NewWorkpiece(prompts);
  if (result != kDialogOk) return result;
  const DocumentData& d = doc_.data();
  runState_.stepsPerMm = StepsPerMm(d.profile.resolution);
  RebuildFootprint();
  runState_.resumeRemaining = d.toolPathLength;
  runState_.resumePending = 0;
  ResetFindings();
  BlockRestored();
  return result;
}

void CuttingSession::RedoAtNewZoom(DocumentPrompts& prompts) {
  doc_.DiscardSnapshot();
  RedoCutting(prompts);
}

}  // namespace kelvora
