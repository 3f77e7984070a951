#pragma once
// One simulation without a window, as the Python module offers it: a document, its cutting
// session and the 2D picture, kept from one cut to the next so that tool paths cut into the
// same block. Each step is the document's or the session's own operation, in the order
// kelvora-cli's cut takes them, so that a cut here reports what the CLI reports.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "doc/setup_request.h"
#include "qt/qt_picture_reader.h"
#include "render2d/simulation_picture.h"
#include "render3d/view_picture.h"
#include "session/checks_report.h"
#include "session/cutting_session.h"
#include "sim/dry_run.h"
#include "sim/run_checks.h"
#include "sim/run_observer.h"

namespace kelvora::python {

// A failure handed to Python as one of kelvora's exceptions (kind: its class name).
struct Failure {
  const char* kind;  // "FileError", "SetupError", "GcodeError", "Error"
  std::string message;
  std::optional<int32_t> line;  // the G-code line of a fault
  std::string report;           // a G-code fault's cut report (JSON), the cut before it kept
  std::string reason;           // the message without the file named, as kelvora-cli batch lists it
};

// What one cut reads: a file, bytes standing for a file named `name`, or nothing (the
// stopped run goes on).
struct CutRequest {
  std::optional<std::string> path;
  std::optional<std::vector<char>> bytes;
  std::string name = "toolpath";
  std::optional<int32_t> gcodeReader;  // kGcodeByFile, kGcodeClassic or kGcodeStandard
  std::optional<int32_t> stopAtLine;
  std::optional<int32_t> threads;   // cutting and redraw threads; all usable cores by default
  bool redo = false;                // "Redo Cutting" first: the block as before the tool path
  bool accounting = false;          // the accounting form (as with a cutting graph shown)
  std::optional<int64_t> maxMoves;  // standard G-code: moves before the run ends with a fault
  // Folders of subroutine files for this file; nothing: the simulation's own.
  std::optional<std::vector<std::string>> subroutineFolders;
};

// What a simulation starts from besides the block and the tool, as kelvora-cli's --settings,
// --lenient, --subroutine-path, --texture and --texture-flags give it.
struct StartRequest {
  std::optional<std::string> settingsPath;  // INI settings to start from, read, never written
  bool lenient = false;                     // "OPTION" "LENIENT": tool paths without the usual opening
  std::vector<std::string> subroutineFolders;
  std::optional<std::string> texture;  // a picture mapped onto the surface
  std::optional<int32_t> textureFlags;
  bool colorSurface = false;  // cut surfaces in the surface colour
  RunChecksSetup checks;      // the checks before the machine (kelvora-cli --flute-length, ...)
};

// What a picture shows beyond the view and its camera (kelvora-cli --depth-colors,
// --overlay-checks, --overlay-rapid-cuts, --overlay-path, --threads).
struct PictureRequest {
  bool depthColors = false;    // the 2D views and the realistic view
  bool overlayChecks = false;  // the plan view and the realistic view
  bool overlayRapidCuts = false;
  bool overlayPath = false;        // both the plan view only
  std::optional<int32_t> threads;  // all usable cores by default; the same bytes on any count
};

// Messages the document shows are collected; questions are answered "No" / "Cancel".
class CollectingPrompts final : public DocumentPrompts {
 public:
  std::vector<std::string> messages;
  std::string Text() const;

  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string& text, MessageIcon) override { messages.push_back(text); }
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

class HeadlessSimulation {
 public:
  // Throws Failure (SetupError) when the block or the tool cannot be set up, FileError when
  // the settings, the tool table or the texture cannot be read.
  // `setup` names the block and the tool (both win over a header on every cut).
  HeadlessSimulation(const SetupRequest& setup, const std::optional<std::string>& toolTablePath,
                     const StartRequest& start);
  // A saved cutting configuration as it was saved (workpiece, tool, tool path). Throws
  // FileError when it, the settings or the texture cannot be read.
  HeadlessSimulation(const std::string& configurationPath, const StartRequest& start);
  ~HeadlessSimulation();
  HeadlessSimulation(const HeadlessSimulation&) = delete;
  HeadlessSimulation& operator=(const HeadlessSimulation&) = delete;

  // Loads and cuts; returns the JSON report. Throws Failure when the file cannot be read or
  // is refused (FileError), or the run stopped at a G-code fault (GcodeError, with the line
  // and the report: what was cut before it stays cut).
  std::string Cut(const CutRequest& request, RunObserver& observer);
  // What the last cut said before it ran, without refusing it (a tool that cuts nothing).
  const std::vector<std::string>& notices() const { return notices_; }
  // What the start said without refusing: settings brought into range, a stored tool table
  // that does not read.
  const std::vector<std::string>& startNotices() const { return startNotices_; }
  // Whether the run checks for `kind` (the set-up's or the tool table's tools).
  bool Checks(CheckKind kind) const { return session_->runChecks().Checks(kind); }
  // kelvora-cli's --fail-on: "" when every kind is checked, else why not; and whether the last
  // cut found something of these kinds.
  std::string FailOnProblem(const std::vector<CheckKind>& kinds) const;
  bool FailOnFound(const std::vector<CheckKind>& kinds) const;

  // The estimate's JSON report of a tool path in a document of its own, as kelvora-cli
  // estimate makes it (this one is untouched); without a path or bytes, of this document's
  // tool path. Throws FileError, or GcodeError with the report of the moves before the fault.
  std::string Estimate(const CutRequest& request) const;

  // The picture of `view` (kPlanView, 0..3, or a kView3D* drawing) as the CLI writes it.
  const PixelBuffer& Picture(int32_t view, const CameraRequest& camera, const PictureRequest& shown,
                             RunObserver& observer);

  // The picture as kelvora-cli --picture writes it, BMP or PNG by the name. Throws FileError.
  void SavePicture(const std::string& path, int32_t view, const CameraRequest& camera, const PictureRequest& shown,
                   RunObserver& observer);
  void Save(const std::string& path);
  void WriteStl(const std::string& path) const;
  // Every straight move the core gets from the tool path, cutting nothing, as kelvora-cli
  // trace lists them; the end says the command set and a G-code fault. Of this document's
  // tool path, or of the request's file in a document of its own with this block and tool.
  std::vector<TraceEntry> Trace(const CutRequest& request, TraceEnd& end) const;

  const Workpiece& workpiece() const { return doc_->data().workpiece; }
  double DotMm() const;
  int32_t StepsPerMm() const { return session_->runState().stepsPerMm; }
  // The grid lent out in place, for as long as the borrower needs it: a grid a load replaces
  // (LoadOutcome::replacedGrid) is kept while anything lent is still out. LendGrid is called
  // while holding the simulation (Hold); GiveBackGrid may be called without it.
  struct LentGrid {
    const float* heights;
    int32_t matX, matY;
  };
  LentGrid LendGrid();
  void GiveBackGrid() { lentGrids_.fetch_sub(1); }
  // One simulation runs one operation at a time; Python threads that share it wait here. The
  // thread that holds it is asked from within (a progress callback): it is refused, not
  // left waiting for itself.
  class Hold {
   public:
    explicit Hold(HeadlessSimulation& sim);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    HeadlessSimulation& sim_;
  };
  // Whether this thread holds the simulation (it is in a progress callback of its own run).
  bool HeldHere() const { return holder_.load() == std::this_thread::get_id(); }

 private:
  void StartDocument(const StartRequest& start);
  void ApplyTexture(const StartRequest& start);
  void StartSession(const StartRequest& start);
  void ApplySetup();
  void Load(const CutRequest& request);

  MemorySettingsStore store_;
  std::unique_ptr<CKelvoraDoc> doc_;
  std::unique_ptr<CuttingSession> session_;
  NoRepaintTarget offScreen_;
  std::unique_ptr<SimulationPicture> picture_;
  PixelBuffer picture3D_;
  PixelBuffer overlaid_;               // the 2D picture with what is drawn over it
  QtPictureReader pictures_;           // textures of any format, as kelvora-cli reads them
  std::optional<SetupRequest> setup_;  // nothing: a configuration's block and tool
  int32_t gcodeReaderDefault_ = 0;
  std::vector<std::vector<float>> replacedGrids_;
  std::atomic<int32_t> lentGrids_{0};
  std::vector<std::string> notices_;
  std::vector<std::string> startNotices_;
  std::vector<CheckSummary> lastChecks_;  // of the last cut
  int64_t lastRapidCutMoves_ = 0;
  std::vector<std::string> subroutineFolders_;
  std::mutex busy_;
  std::atomic<std::thread::id> holder_{};
};

}  // namespace kelvora::python
