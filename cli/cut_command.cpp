#include "cut_command.h"

#include <cstdio>
#include <optional>

#include "cli_session.h"
#include "doc/bmp_reader.h"
#include "doc/config_file.h"
#include "json_writer.h"
#include "picture_output.h"
#include "render2d/simulation_picture.h"
#include "session/cutting_session.h"
#include "sim/workpiece_stats.h"
#include "terminal_progress.h"

namespace kelvora::cli {
namespace {

const char* kCutUsage =
    "usage: kelvora-cli cut [FILE] [options]\n"
    "  --workpiece X,Y,Z      block size in mm (re-dimensions the workpiece)\n"
    "  --resolution 1016|2540 machine steps per inch\n"
    "  --scale N              machine steps per dot\n"
    "  --tool square|ball|engraving|custom, --tool-dia D, --tip-dia D, --tip-angle A,\n"
    "  --tool-profile TEXT    (custom tool: \"radius,height;\" entries in mm)\n"
    "  --origin X,Y,Z         tool-path coordinates of the block's corner and top, mm\n"
    "  --zsmooth              Z-axis smoothing\n"
    "  --accounting           the accounting form (as with a cutting graph shown)\n"
    "  --animate              repaint the picture region by region during the run\n"
    "  --stop-after N         stop at the N-th move, as if Stop were pressed\n"
    "  --resume               after --stop-after, continue the same run to the end\n"
    "  --config IN.kvd        start from a saved configuration; --redo cuts its tool path again\n"
    "  --save OUT.kvd         write the configuration after the run\n"
    "  --picture OUT.bmp|OUT.png [--view plan|relief0..relief3] [--color-surface]\n"
    "           [--texture IMAGE.bmp --texture-flags N] [--threads N]\n"
    "  --settings FILE, --lenient, --json, --quiet (no report)\n";

struct ToolKindName {
  const char* name;
  int32_t kind;
};
constexpr ToolKindName kToolKinds[] = {
    {"square", kSquareEndMill}, {"ball", kBallEndMill}, {"engraving", kEngravingTool}, {"custom", kCustomTool}};

const char* ToolKindText(int32_t kind) {
  for (const auto& t : kToolKinds) {
    if (t.kind == kind) return t.name;
  }
  return "unknown";
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "kelvora-cli cut: %s\n", message.c_str());
  return false;
}

// Options that change the profile and the workpiece, applied after loading so that they
// win over the settings and over a header, as a user's own set-up would.
bool ApplyOverrides(const Arguments& args, CKelvoraDoc& doc, DocumentPrompts& prompts) {
  DocumentData& d = doc.data();
  CuttingProfile& p = d.profile;
  // Block size, resolution and scale go through the Workpiece Setup dialog's own step.
  WorkpieceSetupValues setup = doc.SetupValues();
  bool redimension = false;
  if (auto v = args.Value("workpiece")) {
    float size[3];
    if (!ParseTriple(*v, size) || size[0] <= 0 || size[1] <= 0 || size[2] <= 0) {
      return Fail("--workpiece needs three positive sizes X,Y,Z in mm");
    }
    setup.materialSizeX = size[0];
    setup.materialSizeY = size[1];
    setup.materialSizeZ = size[2];
    redimension = true;
  }
  if (auto v = args.Value("resolution")) {
    int r = 0;
    if (!ParseInt(*v, r) || (r != 1016 && r != 2540)) return Fail("--resolution must be 1016 or 2540");
    setup.resolutionChoice = r == 1016 ? 0 : 1;
    redimension = true;
  }
  if (auto v = args.Value("scale")) {
    int s = 0;
    if (!ParseInt(*v, s) || s < 1 || s > 2000) return Fail("--scale must be a whole number from 1 to 2000");
    setup.scale = s;
    redimension = true;
  }
  if (redimension) {
    d.workpieceResized = 0;
    if (!doc.ApplyWorkpieceSetup(setup, prompts)) return Fail("the workpiece does not fit in memory");
  }
  if (auto v = args.Value("tool")) {
    bool known = false;
    for (const auto& t : kToolKinds) {
      if (*v == t.name) {
        p.toolKind = t.kind;
        known = true;
      }
    }
    if (!known) return Fail("--tool must be square, ball, engraving or custom");
  }
  struct FloatOption {
    const char* name;
    float* field;
    float low, high;
  } floats[] = {{"tool-dia", &p.toolDiameter, 0.001f, p.maxToolDiameter},
                {"tip-dia", &p.tipDiameter, 0.0f, p.maxToolDiameter},
                {"tip-angle", &p.tipAngle, 0.1f, 89.0f}};
  for (const auto& f : floats) {
    if (auto v = args.Value(f.name)) {
      float value = 0;
      if (!ParseFloat(*v, value) || value < f.low || value > f.high) {
        char range[96];
        std::snprintf(range, sizeof range, "--%s must be a number from %g to %g", f.name, f.low, f.high);
        return Fail(range);
      }
      *f.field = value;
    }
  }
  if (auto v = args.Value("tool-profile")) p.toolProfileText = *v;
  if (auto v = args.Value("origin")) {
    float origin[3];
    if (!ParseTriple(*v, origin)) return Fail("--origin needs three numbers X,Y,Z in mm");
    p.originX = origin[0];
    p.originY = origin[1];
    p.originZ = origin[2];
  }
  if (args.Has("zsmooth")) d.zSmoothing = 1;
  return true;
}

bool ApplyPictureOptions(const Arguments& args, DocumentData& d, CuttingSession& view, SimulationPicture& picture) {
  if (args.Has("color-surface")) view.SetColorSurface(true);
  if (auto v = args.Value("texture")) {
    PixelBuffer texture = ReadBmp24File(*v);
    if (texture.Empty()) return Fail("cannot read " + *v + " as a 24-bit BMP picture");
    d.textureBitmap = std::move(texture);
    d.textureFile = *v;
    d.textureFlags |= 1;
  }
  if (auto v = args.Value("texture-flags")) {
    int flags = 0;
    if (!ParseInt(*v, flags) || flags < 0 || flags > 255) return Fail("--texture-flags must be 0..255");
    // A picture given on the command line is meant to be seen: mapping stays on with it.
    d.textureFlags = args.Value("texture") ? (flags | 1) : flags;
  }
  if (auto v = args.Value("threads")) {
    int threads = 0;
    if (!ParseInt(*v, threads) || threads < 1 || threads > 256) return Fail("--threads must be 1..256");
    picture.SetRedrawThreads(threads);
  }
  return true;
}

std::optional<int32_t> ViewOrientation(const Arguments& args) {
  auto v = args.Value("view");
  if (!v || *v == "plan") return 7;
  for (int32_t o = 0; o < 4; ++o) {
    if (*v == "relief" + std::to_string(o)) return o;
  }
  Fail("--view must be plan, relief0, relief1, relief2 or relief3");
  return std::nullopt;
}

}  // namespace

int RunCutCommand(const std::vector<std::string>& rawArgs) {
  const OptionSpec spec{
      {"zsmooth", "accounting", "animate", "resume", "json", "lenient", "redo", "color-surface", "help", "quiet"},
      {"workpiece", "resolution", "scale", "tool", "tool-dia", "tip-dia", "tip-angle", "tool-profile", "origin",
       "stop-after", "settings", "picture", "view", "texture", "texture-flags", "threads", "save", "config"}};
  Arguments args;
  std::string error;
  if (!args.Parse(rawArgs, spec, error)) {
    std::fprintf(stderr, "kelvora-cli cut: %s\n%s", error.c_str(), kCutUsage);
    return 2;
  }
  if (args.Has("help")) {
    std::fputs(kCutUsage, stdout);
    return 0;
  }
  const auto& files = args.Positional();
  const auto config = args.Value("config");
  if (files.size() > 1 || (files.empty() && !config)) {
    std::fprintf(stderr, "kelvora-cli cut: expected one tool-path file (or --config IN.kvd)\n%s", kCutUsage);
    return 2;
  }
  int64_t stopAfter = 0;
  if (auto v = args.Value("stop-after")) {
    int n = 0;
    if (!ParseInt(*v, n) || n < 1) {
      std::fprintf(stderr, "kelvora-cli cut: --stop-after needs a move count of 1 or more\n");
      return 2;
    }
    stopAfter = n;
  }
  const std::optional<int32_t> orientation = ViewOrientation(args);
  if (!orientation) return 2;

  CliSession session(args);
  CKelvoraDoc& doc = session.Doc();
  DocumentData& d = doc.data();
  if (config && !session.Load(*config)) return 1;
  if (!files.empty() && !session.Load(files[0])) return 1;
  if (!ApplyOverrides(args, doc, session.Prompts())) return 2;

  CuttingSession view(doc);
  NoRepaintTarget offScreen;
  SimulationPicture picture(offScreen);
  view.AddListener(picture);
  view.ReadSettings(session.Store());
  // Without --animate the picture is drawn once after the run: the same pixels, less work.
  view.runState().animateCutting = args.Has("animate") ? 1 : 0;
  view.SetAccounting(args.Has("accounting"));
  if (!ApplyPictureOptions(args, d, view, picture)) return 2;
  picture.SetOrientation(*orientation);
  view.InitialiseForDocument(session.Prompts());
  picture.Rebuild(d.workpiece, view.Look());
  const bool loadedToolPath = !files.empty();
  if (args.Has("redo")) {
    view.RedoCutting(session.Prompts());
    picture.Rebuild(d.workpiece, view.Look());
  }

  const WorkpieceStats before = MeasureWorkpiece(d.workpiece, view.runState().stepsPerMm);
  TerminalProgress progress(stopAfter);
  CuttingRunResult run;
  int64_t moves = 0;
  const bool cut = view.HasToolPath() && (loadedToolPath || args.Has("redo"));
  if (cut) {
    run = view.StartResumeCutting(progress);
    moves = run.movesExecuted;
    if (run.stopped && args.Has("resume")) {
      run = view.StartResumeCutting(progress);
      moves += run.movesExecuted;
    }
  }
  const CuttingRunState& rs = view.runState();
  const WorkpieceStats after = MeasureWorkpiece(d.workpiece, rs.stepsPerMm);
  const Workpiece& w = d.workpiece;
  const CuttingProfile& p = d.profile;

  int status = 0;
  std::string pictureMessage;
  if (auto out = args.Value("picture")) {
    if (!WritePicture(picture.picture(), *out, pictureMessage)) status = 1;
  }
  if (auto out = args.Value("save")) {
    Result saved = WriteConfiguration(d, *out);
    if (saved.ok) {
      d.modified = false;
    } else {
      std::fprintf(stderr, "kelvora-cli cut: %s\n", saved.message.c_str());
      status = 1;
    }
  }
  if (!pictureMessage.empty()) std::fprintf(stderr, "kelvora-cli cut: %s\n", pictureMessage.c_str());

  const double removed = before.volumeMm3 - after.volumeMm3;
  if (args.Has("quiet")) return status;
  if (args.Has("json")) {
    JsonObject o;
    if (run.commandSet) {
      o.Add("command_set", CommandSetName(*run.commandSet));
    } else {
      o.AddNull("command_set");
    }
    o.Add("simulated", run.commandSet.has_value());
    o.Add("matX", w.matX);
    o.Add("matY", w.matY);
    o.Add("matZ", w.matZ);
    o.Add("scale", w.scale);
    o.Add("zoom", w.zoom);
    o.Add("resolution", p.resolution);
    o.Add("moves", moves);
    o.Add("seconds", static_cast<double>(run.seconds));
    o.Add("stopped", run.stopped);
    o.Add("removed_mm3", removed);
    o.Add("volume_mm3", after.volumeMm3);
    o.Add("min_height_mm", after.minHeightMm);
    o.Add("cut_through_cells", after.cutThroughCells);
    o.Add("resume_remaining", rs.resumeRemaining);
    o.Add("resume_x", rs.resumeX);
    o.Add("resume_y", rs.resumeY);
    o.Add("resume_z", rs.resumeZ);
    o.Add("resume_seconds", static_cast<double>(rs.resumeSeconds));
    o.Add("tool", ToolKindText(p.toolKind));
    o.Add("tool_diameter_mm", static_cast<double>(p.toolDiameter));
    o.Add("tip_diameter_mm", static_cast<double>(p.tipDiameter));
    o.Add("tip_angle_deg", static_cast<double>(p.tipAngle));
    o.Add("machine", p.machineName);
    o.Add("accel_distance", static_cast<double>(p.accelDistance));
    o.Add("app_name", p.appName);
    o.Add("doc_name", p.docName);
    o.Add("material", p.materialName);
    o.Add("zsmooth", d.zSmoothing != 0);
    o.Add("accounting", args.Has("accounting"));
    std::printf("%s\n", o.Text().c_str());
    return status;
  }
  if (!run.commandSet) {
    if (cut) {
      std::printf("No command set recognised: nothing was simulated.\n");
    } else if (view.HasToolPath()) {
      std::printf("Configuration loaded; nothing was simulated (--redo cuts its tool path again).\n");
    } else {
      std::printf("No tool path to cut: nothing was simulated.\n");
    }
  } else {
    std::printf("Command set:      %s\n", CommandSetName(*run.commandSet));
    std::printf("Moves:            %lld%s\n", static_cast<long long>(moves), run.stopped ? " (stopped)" : "");
    std::printf("Cutting time:     %.3f s\n", static_cast<double>(run.seconds));
  }
  std::printf("Workpiece:        %d x %d cells, %d steps thick, scale %d, zoom %d, %d steps/inch\n", w.matX, w.matY,
              w.matZ, w.scale, w.zoom, p.resolution);
  std::printf("Removed volume:   %.3f mm^3\n", removed);
  std::printf("Lowest point:     %.3f mm below the top\n", after.minHeightMm < 0.0 ? -after.minHeightMm : 0.0);
  std::printf("Tool:             %s, %.3f mm", ToolKindText(p.toolKind), static_cast<double>(p.toolDiameter));
  if (p.toolKind == kEngravingTool) {
    std::printf(", tip %.3f mm at %.1f deg", static_cast<double>(p.tipDiameter), static_cast<double>(p.tipAngle));
  }
  std::printf("\n");
  if (!p.machineName.empty() || p.accelDistance != 0.0f) {
    std::printf("Machine:          %s (acceleration distance %.3f steps)\n", p.machineName.c_str(),
                static_cast<double>(p.accelDistance));
  }
  if (!p.appName.empty() || !p.docName.empty() || !p.materialName.empty()) {
    std::printf("Header:           application \"%s\", document \"%s\", material \"%s\"\n", p.appName.c_str(),
                p.docName.c_str(), p.materialName.c_str());
  }
  if (run.stopped) {
    std::printf("Resume at:        %d bytes left, X %d Y %d Z %d steps, %.3f s\n", rs.resumeRemaining, rs.resumeX,
                rs.resumeY, rs.resumeZ, static_cast<double>(rs.resumeSeconds));
  }
  return status;
}

}  // namespace kelvora::cli
