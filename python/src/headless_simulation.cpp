#include "headless_simulation.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "doc/estimate_report.h"
#include "doc/file_errors.h"
#include "doc/option_words.h"
#include "doc/profile_settings.h"
#include "doc/settings_keys.h"
#include "doc/texture_request.h"
#include "doc/tool_path_loader.h"
#include "doc/tool_table_file.h"
#include "doc/usable_processors.h"
#include "export/stl_file.h"
#include "qt/picture_file.h"
#include "qt/settings_file.h"
#include "render2d/picture_overlays.h"
#include "session/cut_figures.h"
#include "session/tool_stand.h"
#include "sim/gcode/gcode_error.h"
#include "sim/material_removal.h"
#include "sim/workpiece_stats.h"

namespace kelvora::python {

namespace {

// The processors this process is given, as kelvora-cli counts them.
int32_t AllCores() { return std::min(UsableProcessors(), kMostCuttingThreads); }

// As kelvora-cli prints its reports: one line, always valid UTF-8.
std::string ReportText(const ReportJson& report) {
  return report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The reason, with the file named once.
std::string FileMessage(const std::string& subject, const std::string& reason) {
  if (subject.empty() || reason.find(subject) != std::string::npos) return reason;
  return subject + ": " + reason;
}

LoadOutcome LoadInto(CKelvoraDoc& doc, const SettingsStore& store, const CutRequest& request,
                     CollectingPrompts& prompts) {
  LoadContext context;
  context.lenient = LenientSettingOn(store);
  context.window = StoredWindowRect(store);
  if (request.path) {
    std::error_code error;
    if (std::filesystem::is_directory(*request.path, error)) {
      throw Failure{"FileError", FolderMessage(*request.path), std::nullopt, {}, {}};
    }
    LoadOutcome outcome = LoadFile(doc, *request.path, context, prompts);
    if (!outcome.result.ok) {
      throw Failure{
          "FileError", FileMessage(*request.path, outcome.result.message), std::nullopt, {}, outcome.result.message};
    }
    return outcome;
  }
  LoadOutcome outcome = LoadFileBytes(doc, *request.bytes, request.name, context, prompts);
  if (!outcome.result.ok) {
    throw Failure{
        "FileError", FileMessage(request.name, outcome.result.message), std::nullopt, {}, outcome.result.message};
  }
  return outcome;
}

}  // namespace

std::string CollectingPrompts::Text() const {
  std::string text;
  for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
  return text;
}

HeadlessSimulation::HeadlessSimulation(const SetupRequest& setup, const std::optional<std::string>& toolTablePath,
                                       const StartRequest& start)
    : setup_(setup) {
  StartDocument(start);
  if (toolTablePath) {
    // kelvora-cli's words for a file that does not open (a folder, say) come first.
    const Result readable = CheckReadableFile(*toolTablePath);
    if (!readable.ok) throw Failure{"FileError", readable.message, std::nullopt, {}, {}};
    ToolTableRead table = ReadToolTableFile(*toolTablePath);
    if (!table.ok) throw Failure{"FileError", table.message, std::nullopt, {}, {}};
    doc_->SetToolTable(std::move(table.table));
  }
  ApplySetup();
  ApplyTexture(start);
  StartSession(start);
}

HeadlessSimulation::HeadlessSimulation(const std::string& configurationPath, const StartRequest& start) {
  StartDocument(start);
  CollectingPrompts prompts;
  CutRequest request;
  request.path = configurationPath;
  LoadInto(*doc_, store_, request, prompts);
  ApplyTexture(start);
  StartSession(start);
}

// As kelvora-cli starts a command's session: the settings read into memory (the user's file
// is never written), then the document started from them.
void HeadlessSimulation::StartDocument(const StartRequest& start) {
  if (start.settingsPath) {
    SettingsFileRead read = ReadSettingsFile(*start.settingsPath);
    if (!read.store) throw Failure{"FileError", read.message, std::nullopt, {}, {}};
    store_ = std::move(*read.store);
    for (const std::string& notice : read.notices) startNotices_.push_back(*start.settingsPath + ": " + notice);
  }
  if (start.lenient) WriteSetting(store_, settings::kLenient, 1);
  doc_ = kelvora::StartDocument(store_, pictures_);
  // Said rather than ignored: the cuts go on without the table, M6 then keeps the tool.
  if (!doc_->storedToolTableProblem().empty()) startNotices_.push_back(doc_->storedToolTableProblem());
  gcodeReaderDefault_ = doc_->data().gcodeReader;
  subroutineFolders_ = start.subroutineFolders;
  doc_->SetSubroutineFolders(subroutineFolders_);
}

void HeadlessSimulation::ApplyTexture(const StartRequest& start) {
  const Result texture = ApplyTextureRequest(*doc_, pictures_, start.texture, start.textureFlags);
  if (!texture.ok) throw Failure{"FileError", texture.message, std::nullopt, {}, {}};
}

HeadlessSimulation::~HeadlessSimulation() {
  if (session_ && picture_) session_->RemoveListener(*picture_);
}

void HeadlessSimulation::ApplySetup() {
  SetupRequest request = *setup_;
  // The block is set up anew only when it is not the one asked for (a header sized it):
  // the next tool path cuts into what the last one left.
  if (WorkpieceAsRequested(request, *doc_)) {
    request.workpieceSize.reset();
    request.resolution.reset();
    request.scale.reset();
  }
  CollectingPrompts prompts;
  const SetupOutcome outcome = ApplySetupRequest(request, *doc_, prompts);
  if (outcome.kind == SetupOutcome::kNotSetUp) {
    throw Failure{"SetupError", prompts.messages.empty() ? outcome.message : prompts.Text(), std::nullopt, {}, {}};
  }
  if (outcome.kind == SetupOutcome::kOutOfRange) throw Failure{"SetupError", outcome.message, std::nullopt, {}, {}};
}

void HeadlessSimulation::StartSession(const StartRequest& start) {
  session_ = std::make_unique<CuttingSession>(*doc_);
  picture_ = std::make_unique<SimulationPicture>(offScreen_);
  session_->AddListener(*picture_);
  session_->ReadSettings(store_);
  if (start.colorSurface) session_->SetColorSurface(true);
  session_->SetRunChecks(start.checks);
  // The picture is drawn once after each run: the same pixels as an animated run, less work.
  session_->SetAnimateCutting(false);
  CollectingPrompts prompts;
  session_->InitialiseForDocument(prompts);
  if (!doc_->data().workpiece.HasHeights()) {
    throw Failure{"SetupError", std::string(kOutOfMemory) + " There is no workpiece to cut.", std::nullopt, {}, {}};
  }
  picture_->Rebuild(doc_->data().workpiece, session_->Look());
}

void HeadlessSimulation::Load(const CutRequest& request) {
  doc_->SetGcodeReader(request.gcodeReader.value_or(gcodeReaderDefault_));
  doc_->SetSubroutineFolders(request.subroutineFolders.value_or(subroutineFolders_));
  CollectingPrompts prompts;
  LoadOutcome outcome;
  try {
    outcome = LoadInto(*doc_, store_, request, prompts);
  } catch (const Failure&) {
    // A file opened and then refused took the tool path with it.
    if (!session_->HasToolPath() || doc_->data().toolPathLength == 0) session_->ForgetToolPath();
    throw;
  }
  // Grids nobody looks at any more go; the one this load replaced stays while a view may.
  if (lentGrids_.load() == 0) replacedGrids_.clear();
  if (!outcome.replacedGrid.empty() && lentGrids_.load() > 0) replacedGrids_.push_back(std::move(outcome.replacedGrid));
  if (setup_) ApplySetup();
  session_->InitialiseForDocument(prompts);
  if (!doc_->data().workpiece.HasHeights()) {
    throw Failure{"SetupError", std::string(kOutOfMemory) + " There is no workpiece to cut.", std::nullopt, {}, {}};
  }
  picture_->Rebuild(doc_->data().workpiece, session_->Look());
}

std::string HeadlessSimulation::Cut(const CutRequest& request, RunObserver& observer) {
  if (request.path || request.bytes) Load(request);
  const DocumentData& d = doc_->data();
  if (request.redo) {
    CollectingPrompts prompts;
    session_->RedoCutting(prompts);
    picture_->Rebuild(d.workpiece, session_->Look());
  }
  // The heights and the picture come out the same on any number of threads.
  const int32_t threads = std::clamp(request.threads.value_or(AllCores()), 1, kMostCuttingThreads);
  session_->SetCuttingThreads(threads);
  picture_->SetRedrawThreads(threads);
  session_->SetAccounting(request.accounting);
  session_->SetMoveLimit(request.maxMoves.value_or(gcode::kDefaultMoveLimit));

  CutFigures f;
  f.threads = threads;
  const WorkpieceStats before = MeasureWorkpiece(d.workpiece, session_->runState().stepsPerMm);
  f.hasToolPath = session_->HasToolPath();
  f.cut = f.hasToolPath;
  notices_.clear();
  if (f.cut) {
    // Said, not refused: the time and the moves of such a run still tell something.
    if (StoredCustomToolLacksProfile(store_) && d.profile.toolKind == kSquareEndMill) {
      notices_.push_back(kCustomToolWithoutProfile);
    }
    const std::string toolProblem = session_->ToolCutsNothingMessage();
    if (!toolProblem.empty()) notices_.push_back(toolProblem);
    if (request.stopAtLine) {
      AddRun(session_->RunToLine(*request.stopAtLine, observer), d, f);
    } else {
      AddRun(session_->StartResumeCutting(observer), d, f);
    }
  }
  MeasureAfterRun(*session_, before, f);
  lastChecks_ = f.checks;
  lastRapidCutMoves_ = f.rapidCutMoves;
  const std::string report = ReportText(CutReportJson(f, d, {request.stopAtLine.has_value()}));
  if (f.gcodeError) throw Failure{"GcodeError", gcode::FormatGcodeError(*f.gcodeError), f.gcodeError->line, report, {}};
  return report;
}

std::string HeadlessSimulation::Estimate(const CutRequest& request) const {
  ReportJson report;
  std::optional<gcode::GcodeError> fault;
  if (request.path || request.bytes) {
    // The simulation's settings, as kelvora-cli estimate --settings starts from them.
    MemorySettingsStore store = store_;
    std::unique_ptr<CKelvoraDoc> scratch = kelvora::StartDocument(store, pictures_);
    if (request.gcodeReader) scratch->SetGcodeReader(*request.gcodeReader);
    scratch->SetSubroutineFolders(request.subroutineFolders.value_or(subroutineFolders_));
    // The simulation's tool table, as kelvora-cli estimate --tool-table takes one.
    scratch->SetToolTable(doc_->data().toolTable);
    CollectingPrompts prompts;
    LoadInto(*scratch, store, request, prompts);
    const ToolPathEstimate estimate = EstimateDocument(scratch->data());
    report = EstimateReportJson(estimate, scratch->data());
    fault = estimate.result.gcodeError;
  } else {
    const ToolPathEstimate estimate = EstimateDocument(doc_->data());
    report = EstimateReportJson(estimate, doc_->data());
    fault = estimate.result.gcodeError;
  }
  const std::string text = ReportText(report);
  if (fault) throw Failure{"GcodeError", gcode::FormatGcodeError(*fault), fault->line, text, {}};
  return text;
}

const PixelBuffer& HeadlessSimulation::Picture(int32_t view, const CameraRequest& camera, const PictureRequest& shown,
                                               RunObserver& observer) {
  if (Is3DView(view)) {
    RealisticRequest realistic;
    realistic.threads = std::clamp(shown.threads.value_or(AllCores()), 1, kMostCuttingThreads);
    realistic.depthColors = shown.depthColors;
    // Where the tool stands may take a trace of the whole tool path: only for the drawing that shows it.
    if (view == kView3DRealistic) realistic.toolAt = ToolStandsAt(*session_);
    realistic.profile = &doc_->data().profile;
    realistic.stepsPerMm = StepsPerMm();
    if (shown.overlayChecks) {
      realistic.marks.checkCells = &session_->runChecks().cells();
      realistic.marks.rapidCells = &session_->RapidCutCells();
    }
    std::string message;
    if (!DrawViewPicture(view, camera, session_->Shown(), realistic, observer, picture3D_, message)) {
      throw Failure{"Error", message, std::nullopt, {}, {}};
    }
    return picture3D_;
  }
  if (picture_->orientation() != (view & 7) || picture_->depthColors() != shown.depthColors) {
    picture_->SetOrientation(view);
    picture_->SetDepthColors(shown.depthColors);
    picture_->Rebuild(doc_->data().workpiece, session_->Look());
  }
  if (picture_->picture().Empty()) {
    throw Failure{"Error", "there is no picture (the image buffer could not be created)", std::nullopt, {}, {}};
  }
  PictureOverlays overlays;
  overlays.depthLegend = shown.depthColors;
  overlays.stepsPerMm = StepsPerMm();
  overlays.rapidCells = &session_->RapidCutCells();
  overlays.checkCells = &session_->runChecks().cells();
  overlays.rapidCuts = shown.overlayRapidCuts;
  overlays.checks = shown.overlayChecks;
  std::vector<TracedMove> moves;
  if (shown.overlayPath) {
    moves = session_->TraceToolPath();
    overlays.path = moves;
    overlays.tool = CurrentToolSpot(session_->runState(), doc_->data().toolPathLength, moves);
  }
  if (!overlays.Any()) return picture_->picture();
  if (!DrawPictureOverlays(picture_->picture(), doc_->data().workpiece, overlays, overlaid_)) {
    throw Failure{"Error", std::string(kOutOfMemory) + " The overlays were not drawn.", std::nullopt, {}, {}};
  }
  return overlaid_;
}

void HeadlessSimulation::SavePicture(const std::string& path, int32_t view, const CameraRequest& camera,
                                     const PictureRequest& shown, RunObserver& observer) {
  std::string message;
  if (!WritePicture(Picture(view, camera, shown, observer), path, message)) {
    throw Failure{"FileError", message, std::nullopt, {}, {}};
  }
}

void HeadlessSimulation::Save(const std::string& path) {
  const Result saved = doc_->SaveConfiguration(path);
  if (!saved.ok) throw Failure{"FileError", saved.message, std::nullopt, {}, {}};
}

void HeadlessSimulation::WriteStl(const std::string& path) const {
  const Result written = WriteWorkpieceStl(doc_->data().workpiece, StepsPerMm(), path);
  if (!written.ok) throw Failure{"FileError", written.message, std::nullopt, {}, {}};
}

std::vector<TraceEntry> HeadlessSimulation::Trace(const CutRequest& request, TraceEnd& end) const {
  std::vector<TraceEntry> moves;
  const auto keep = [&](const TraceEntry& move) { moves.push_back(move); };
  if (!request.path && !request.bytes) {
    end = session_->TraceEveryMove(keep);
    return moves;
  }
  // As kelvora-cli trace prepares its document: the tools, the file, then the block and tool.
  MemorySettingsStore store = store_;
  std::unique_ptr<CKelvoraDoc> scratch = kelvora::StartDocument(store, pictures_);
  scratch->SetToolTable(doc_->data().toolTable);
  if (request.gcodeReader) scratch->SetGcodeReader(*request.gcodeReader);
  scratch->SetSubroutineFolders(request.subroutineFolders.value_or(subroutineFolders_));
  CollectingPrompts prompts;
  LoadInto(*scratch, store, request, prompts);
  if (setup_) ApplySetupRequest(*setup_, *scratch, prompts);
  CuttingSession session(*scratch);
  session.InitialiseForDocument(prompts);
  end = session.TraceEveryMove(keep);
  return moves;
}

HeadlessSimulation::Hold::Hold(HeadlessSimulation& sim) : sim_(sim) {
  if (sim.HeldHere()) {
    throw Failure{
        "Error", "the simulation is busy with the run this progress callback reports on", std::nullopt, {}, {}};
  }
  sim.busy_.lock();
  sim.holder_.store(std::this_thread::get_id());
}

HeadlessSimulation::Hold::~Hold() {
  sim_.holder_.store(std::thread::id());
  sim_.busy_.unlock();
}

HeadlessSimulation::LentGrid HeadlessSimulation::LendGrid() {
  lentGrids_.fetch_add(1);
  const Workpiece& w = doc_->data().workpiece;
  return {w.heights.data(), w.matX, w.matY};
}

std::string HeadlessSimulation::FailOnProblem(const std::vector<CheckKind>& kinds) const {
  return kelvora::FailOnProblem(kinds, *session_);
}

bool HeadlessSimulation::FailOnFound(const std::vector<CheckKind>& kinds) const {
  return kelvora::FailOnFound(kinds, lastChecks_, lastRapidCutMoves_);
}

double HeadlessSimulation::DotMm() const { return DotSizeMm(doc_->data().workpiece, StepsPerMm()); }

}  // namespace kelvora::python
