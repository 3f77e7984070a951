#include "cut_run.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <thread>

#include "check_options.h"
#include "doc/config_file.h"
#include "doc/profile_settings.h"
#include "doc/setup_request.h"
#include "doc/texture_request.h"
#include "doc/tool_table_file.h"
#include "doc/tool_table_tbl.h"
#include "doc/usable_processors.h"
#include "export/stl_file.h"
#include "file_paths.h"
#include "graph_table.h"
#include "inspection_outputs.h"
#include "interrupt_stop.h"
#include "output_targets.h"
#include "picture3d.h"
#include "qt/picture_file.h"
#include "qt/picture_print.h"
#include "qt/qt_picture_reader.h"
#include "render2d/picture_overlays.h"
#include "render2d/plan_overlays.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "session/print_source.h"
#include "terminal_progress.h"

namespace kelvora::cli {
namespace {

// The processors this process is given (affinity and CPU quota), not all the machine has.
int32_t AllCores() { return std::min(UsableProcessors(), kMostCuttingThreads); }

int Fail(CliPrompts& prompts, int exitStatus, const std::string& message, const char* command = "cut") {
  prompts.Report(command, message);
  return exitStatus;
}

// Applied after loading, so that the options win over the settings and over a header, as a
// user's own set-up would.
int ApplyWorkpieceAndTool(const CutOptions& o, CKelvoraDoc& doc, CliPrompts& prompts, const char* command) {
  const SetupOutcome outcome = ApplySetupRequest(o, doc, prompts);
  switch (outcome.kind) {
    case SetupOutcome::kDone:
      return kExitDone;
    case SetupOutcome::kNotSetUp:
      return Fail(prompts, kExitFileProblem, outcome.message, command);
    case SetupOutcome::kOutOfRange:
      return Fail(prompts, kExitUsage, "--" + outcome.message, command);
  }
  return kExitDone;
}

int ApplyPictureOptions(const PictureOptions& o, CKelvoraDoc& doc, CuttingSession& session, SimulationPicture& picture,
                        CliPrompts& prompts) {
  if (o.colorSurface) session.SetColorSurface(true);
  // Taken before the session draws the document for the first time.
  const Result texture = ApplyTextureRequest(doc, QtPictureReader{}, o.texture, o.textureFlags);
  if (!texture.ok) return Fail(prompts, kExitFileProblem, texture.message);
  if (o.threads) picture.SetRedrawThreads(*o.threads);
  picture.SetDepthColors(o.depthColors);
  picture.SetOrientation(o.orientation);
  return kExitDone;
}

}  // namespace

// --tool-table: the file's table (JSON, or LinuxCNC's .tbl) replaces the one of the settings.
int ReadToolTableOption(const std::string& path, CKelvoraDoc& doc, CliPrompts& prompts, const char* command) {
  // The CLI's own words for a file that does not open (a folder, say) come first.
  const Result readable = CheckReadableFile(path);
  if (!readable.ok) return Fail(prompts, kExitFileProblem, readable.message, command);
  ToolTableRead table = ReadToolTableFile(path);
  if (!table.ok) return Fail(prompts, kExitFileProblem, table.message, command);
  doc.SetToolTable(std::move(table.table));
  return kExitDone;
}

namespace {

// The screen a picture is printed from when there is no screen to ask: the usual 96 pixels
// per inch of a desktop, which the application's Print reads from its window.
constexpr int32_t kScreenResolution = 96;

// The page Print would print, as a PDF file.
int WritePdf(const CutOptions& o, const PrintJob& job, CliPrompts& prompts) {
  PrintPlacement placement;
  if (o.printOffset.size() == 2) {
    placement.printOffsetX = o.printOffset[0];
    placement.printOffsetY = o.printOffset[1];
  }
  if (o.printScale) placement.printScale = *o.printScale;
  const PrintPlacement asked = placement;
  const Result written = WritePicturePdf(*o.pdf, job, placement);
  if (!written.ok) return Fail(prompts, kExitFileProblem, written.message);
  // Print keeps the picture on the paper the same way; say where it went instead.
  if (!(placement == asked)) {
    std::fprintf(stderr, "kelvora-cli cut: the picture did not fit the page: printed at %d,%d with scale %g\n",
                 placement.printOffsetX, placement.printOffsetY, static_cast<double>(placement.printScale));
  }
  return kExitDone;
}

// What the options draw over the picture, drawn on a copy so that the session's own picture
// stays clean; only made when there is something to draw (a picture may be 800 MB). False
// when the copy, or the traced path, does not fit in memory.
bool DrawOverlays(const PictureOptions& o, const PixelBuffer& picture, CuttingSession& session,
                  PixelBuffer& drawn) try {
  PictureOverlays overlays;
  overlays.depthLegend = o.depthColors;
  overlays.stepsPerMm = session.runState().stepsPerMm;
  overlays.rapidCells = &session.RapidCutCells();
  overlays.checkCells = &session.runChecks().cells();
  overlays.rapidCuts = o.overlayRapidCuts;
  overlays.checks = o.overlayChecks;
  std::vector<TracedMove> moves;
  if (o.overlayPath) {
    moves = session.TraceToolPath();
    overlays.path = moves;
    overlays.tool = CurrentToolSpot(session.runState(), session.document().data().toolPathLength, moves);
  }
  return DrawPictureOverlays(picture, session.document().data().workpiece, overlays, drawn);
} catch (const std::bad_alloc&) {
  drawn = PixelBuffer{};
  return false;
}

// The picture, the STL file, the graphs, the PDF page and the configuration after the run;
// each failure is reported and gives 1. The 3D view's picture is drawn here, from the
// workpiece as the run left it, and printed whole.
int WriteResults(const CutOptions& o, const SimulationPicture& simulationPicture, const GraphTable& graphs,
                 CuttingSession& session, CliPrompts& prompts) {
  CKelvoraDoc& doc = session.document();
  const DocumentData& d = doc.data();
  int status = kExitDone;
  const PixelBuffer& picture2D = simulationPicture.picture();
  PixelBuffer picture3D;
  std::string message;
  const bool drawn =
      !o.picture.view3D || !(o.picture.picture || o.pdf) || Render3DPicture(o.picture, session, picture3D, message);
  if (!drawn) status = Fail(prompts, kExitFileProblem, message);
  if (o.picture.picture && drawn) {
    PixelBuffer overlaid;
    const PixelBuffer* shown = o.picture.view3D ? &picture3D : &picture2D;
    const bool overlays = !o.picture.view3D && (o.picture.overlayRapidCuts || o.picture.overlayPath ||
                                                o.picture.overlayChecks || o.picture.depthColors);
    if (overlays && DrawOverlays(o.picture, picture2D, session, overlaid)) shown = &overlaid;
    if (overlays && shown != &overlaid) {
      status = Fail(prompts, kExitFileProblem, std::string(kOutOfMemory) + " The overlays were not drawn.");
    } else if (!WritePicture(*shown, *o.picture.picture, message)) {
      status = Fail(prompts, kExitFileProblem, message);
    }
  }
  if (o.stl) {
    const Result written = WriteWorkpieceStl(d.workpiece, session.runState().stepsPerMm, *o.stl);
    if (!written.ok) status = Fail(prompts, kExitFileProblem, written.message);
  }
  if (o.graphCsv) {
    const Result written = graphs.WriteCsv(*o.graphCsv, o.graphInterval);
    if (!written.ok) status = Fail(prompts, kExitFileProblem, written.message);
  }
  if (o.pdf && drawn) {
    const PrintJob job =
        o.picture.view3D
            ? PrintJob{&picture3D, IntRect{0, 0, picture3D.width, picture3D.height}, kScreenResolution}
            : PrintJob{&picture2D, PrintSourceRect(d, simulationPicture.orientation(), picture2D), kScreenResolution};
    if (WritePdf(o, job, prompts) != kExitDone) status = kExitFileProblem;
  }
  bool sectionUsage = false;
  const Result section = WriteSection(o, d, sectionUsage);
  if (!section.ok) status = Fail(prompts, sectionUsage ? kExitUsage : kExitFileProblem, section.message);
  if (o.save) {
    const Result saved = doc.SaveConfiguration(*o.save);
    if (!saved.ok) status = Fail(prompts, kExitFileProblem, saved.message);
  }
  return status;
}

// The first run of the cut: to the end, to a stop after --stop-after moves, or up to the
// line --stop-at-line names. The second result is false when the line starts before the
// first move, so that nothing was run at all.
std::pair<CuttingRunResult, bool> FirstRun(const CutOptions& o, CuttingSession& session, TerminalProgress& progress) {
  if (!o.stopAtLine) return {session.StartResumeCutting(progress), true};
  std::optional<CuttingRunResult> run = session.RunToLine(*o.stopAtLine, progress);
  if (!run) return {{}, false};
  return {*run, true};
}

}  // namespace

int PrepareCutDocument(const CutOptions& o, CliSession& cli, const char* command) {
  CKelvoraDoc& doc = cli.Doc();
  // The reader decides whether the load accepts a file without the classic opening.
  if (o.gcodeReader) doc.SetGcodeReader(*o.gcodeReader);
  if (!o.subroutinePath.empty()) doc.SetSubroutineFolders(o.subroutinePath);
  if (o.toolTable) {
    const int status = ReadToolTableOption(*o.toolTable, doc, cli.Prompts(), command);
    if (status != kExitDone) return status;
  }
  if ((o.config && !cli.Load(*o.config)) || (o.toolPath && !cli.Load(*o.toolPath))) return kExitFileProblem;
  return ApplyWorkpieceAndTool(o, doc, cli.Prompts(), command);
}

CutOutcome RunCut(const CutOptions& o, CliSession& cli, bool stopOnInterrupt,
                  const std::function<void(const CuttingSession&)>& afterRun) {
  CutOutcome outcome;
  CKelvoraDoc& doc = cli.Doc();
  const DocumentData& d = doc.data();
  const Result targets = CheckOutputTargets(CutOutputs(o), CutInputs(o));
  if (!targets.ok) {
    outcome.exitStatus = Fail(cli.Prompts(), kExitFileProblem, targets.message);
    return outcome;
  }
  outcome.exitStatus = PrepareCutDocument(o, cli, "cut");
  if (outcome.exitStatus != kExitDone) return outcome;

  CuttingSession session(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  // The 2D picture is three bytes a cell: drawn only when a file shows it, or when the run is
  // animated (where drawing it is the point). The 3D views draw from the heights alone.
  const bool picture2D = o.animate || ((o.picture.picture || o.pdf) && !o.picture.view3D);
  if (picture2D) session.AddListener(picture);
  session.ReadSettings(cli.Store());
  // Without --animate the picture is drawn once after the run: the same pixels, less work.
  session.SetAnimateCutting(o.animate);
  session.RecordCutLines(o.recordCutLines);
  // The graphs, when asked for, are shown to the run from its start: the accounting form.
  GraphTable graphs;
  if (o.graphCsv) session.AttachGraphs(&graphs.volume(), &graphs.bladeLength(), o.graphInterval);
  session.SetAccounting(o.accounting || o.graphCsv.has_value());
  outcome.exitStatus = ApplyPictureOptions(o.picture, doc, session, picture, cli.Prompts());
  if (outcome.exitStatus != kExitDone) return outcome;
  // The heights and the picture come out the same on any number of threads.
  const int32_t threads = o.picture.threads.value_or(AllCores());
  session.SetCuttingThreads(threads);
  if (o.maxMoves) session.SetMoveLimit(*o.maxMoves);
  picture.SetRedrawThreads(threads);
  outcome.figures.threads = threads;
  session.SetRunChecks(ChecksSetupOf(o.checks));
  const std::string failOnProblem = FailOnProblem(o.checks.failOn, session);
  if (!failOnProblem.empty()) {
    outcome.exitStatus = Fail(cli.Prompts(), kExitUsage, failOnProblem);
    return outcome;
  }
  session.InitialiseForDocument(cli.Prompts());
  // Only a document whose first workpiece could not be allocated gets here without one.
  if (!d.workpiece.HasHeights()) {
    outcome.exitStatus =
        Fail(cli.Prompts(), kExitFileProblem, std::string(kOutOfMemory) + " There is no workpiece to cut.");
    return outcome;
  }
  if (picture2D) picture.Rebuild(d.workpiece, session.Look());
  if (o.redo) {
    session.RedoCutting(cli.Prompts());
    if (picture2D) picture.Rebuild(d.workpiece, session.Look());
  }

  CutFigures& f = outcome.figures;
  const WorkpieceStats before = MeasureWorkpiece(d.workpiece, session.runState().stepsPerMm);
  f.hasToolPath = session.HasToolPath();
  // A configuration alone is shown as saved; only a loaded tool path or --redo cuts.
  f.cut = f.hasToolPath && (o.toolPath || o.redo);
  if (f.cut) {
    // Said, not refused: the time and the moves of such a run still tell something.
    if (StoredCustomToolLacksProfile(cli.Store()) && d.profile.toolKind == kSquareEndMill) {
      std::fprintf(stderr, "kelvora-cli cut: %s\n", kCustomToolWithoutProfile);
    }
    const std::string toolProblem = session.ToolCutsNothingMessage();
    if (!toolProblem.empty()) std::fprintf(stderr, "kelvora-cli cut: %s\n", toolProblem.c_str());
    // Only around the cutting: the files written afterwards keep SIGINT as it was.
    std::optional<InterruptStopsRun> interruptStops;
    if (stopOnInterrupt) interruptStops.emplace();
    TerminalProgress progress(o.stopAfter);
    auto [run, ran] = FirstRun(o, session, progress);
    AddRun(ran ? std::optional<CuttingRunResult>(run) : std::nullopt, d, f);
    if (f.stopped && o.resume && !InterruptRequested()) AddRun(session.StartResumeCutting(progress), d, f);
  }
  MeasureAfterRun(session, before, f);
  if (afterRun) afterRun(session);
  outcome.ran = true;
  outcome.exitStatus = WriteResults(o, picture, graphs, session, cli.Prompts());
  if (o.measure) {
    const MeasureOutcome measured = MeasureOption(o, d);
    if (measured.ok) {
      f.measure = measured.figures;
    } else {
      outcome.exitStatus = Fail(cli.Prompts(), kExitUsage, "--measure: " + measured.message);
    }
  }
  // A pipeline stops a program that would break something; a file problem says more.
  if (outcome.exitStatus == kExitDone && FailOnFound(o.checks.failOn, f.checks, f.rapidCutMoves))
    outcome.exitStatus = kExitCheckFound;
  // What was cut before a fault is written and reported like any other run; the fault itself
  // makes the file one that was not read through.
  if (f.gcodeError) outcome.exitStatus = Fail(cli.Prompts(), kExitFileProblem, gcode::FormatGcodeError(*f.gcodeError));
  return outcome;
}

}  // namespace kelvora::cli
