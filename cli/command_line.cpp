#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check_options.h"
#include "cli_version.h"
#include "file_paths.h"
#include "option_numbers.h"
#include "render2d/cutting_graph.h"

namespace kelvora::cli {
namespace {

// ---- Value checks ---------------------------------------------------------------------

// "a|b|c" for the help text, "a, b or c" for a message.
std::string Names(std::span<const NamedValue> choices, bool forMessage) {
  std::string names;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) names += !forMessage ? "|" : i + 1 == choices.size() ? " or " : ", ";
    names += choices[i].name;
  }
  return names;
}

// One word of `choices`, replaced by the number it stands for.
CLI::Validator Choice(std::span<const NamedValue> choices) {
  return CLI::Validator(
      [choices](std::string& text) -> std::string {
        for (const NamedValue& choice : choices) {
          if (text == choice.name) {
            text = std::to_string(choice.value);
            return {};
          }
        }
        return "must be " + Names(choices, true);
      },
      "");
}

// The text of a float for the option to read: the shortest that gives back the float.
std::string FloatText(float value) {
  char shortest[32];
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
  return std::string(shortest, written.ptr);
}

// Lengths and angles are floats: what overflows a float would pass every range test that
// follows. The text is replaced by the value for the option to read.
CLI::Validator Number(bool positive) {
  return CLI::Validator(
      [positive](std::string& text) -> std::string {
        const std::optional<double> value = ReadOptionNumber(text);
        if (!value || !(std::fabs(*value) <= std::numeric_limits<float>::max())) return "must be a number";
        if (positive && !(*value > 0.0)) return "must be a positive number";
        text = FloatText(static_cast<float>(*value));
        return {};
      },
      "");
}

// A whole number read like any other, replaced by its digits for the option (and its range
// check) to read.
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::optional<int64_t> value = ReadOptionWholeNumber(text);
        if (!value) return "must be a whole number";
        text = std::to_string(*value);
        return {};
      },
      "");
}

CLI::Validator OneOf(int32_t first, int32_t second) {
  const std::string message = "must be " + std::to_string(first) + " or " + std::to_string(second);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        const std::optional<int64_t> value = ReadOptionWholeNumber(text);
        if (!value || (*value != first && *value != second)) return message;
        text = std::to_string(*value);
        return {};
      },
      "");
}

// One of the twelve update intervals of the cutting graphs, in seconds.
CLI::Validator GraphInterval() {
  std::string names;
  for (float seconds : kGraphIntervals) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    names += names.empty() ? text : std::string(", ") + text;
  }
  return CLI::Validator(
      [names](std::string& text) -> std::string {
        const std::optional<double> value = ReadOptionNumber(text);
        for (float seconds : kGraphIntervals) {
          if (value && static_cast<float>(*value) == seconds) {
            text = FloatText(seconds);
            return {};
          }
        }
        return "must be one of " + names + " seconds";
      },
      "");
}

// "X,Y": two whole numbers from 0 to the int32 limit; nothing for any other text.
std::vector<int32_t> ReadOffset(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return {};
  std::vector<int32_t> offset;
  for (const std::string& part : {text.substr(0, comma), text.substr(comma + 1)}) {
    const std::optional<int64_t> value = ReadOptionWholeNumber(part);
    if (!value || *value < 0 || *value > std::numeric_limits<int32_t>::max()) return {};
    offset.push_back(static_cast<int32_t>(*value));
  }
  return offset;
}

// Every path the commands open or write, so that their messages name the full path.
const CLI::Validator kFullPath(
    [](std::string& path) {
      if (path.empty()) return std::string("the file name is empty");
      path = FullPath(path);
      return std::string();
    },
    "");

// A tool path to read: a path, or "-" for standard input (read as the pipe /dev/stdin is,
// with the same size limit).
const CLI::Validator kToolPathToRead(
    [](std::string& path) {
      if (path == "-") {
        path = kStandardInputPath;
        return std::string();
      }
      if (path.empty()) return std::string("the file name is empty");
      path = FullPath(path);
      return std::string();
    },
    "");

// ---- The options of each command ------------------------------------------------------

void AddSessionOptions(CLI::App& command, SessionOptions& o, bool withLenient) {
  command.add_option("--settings", o.settingsFile, "INI settings to start from (read, never written)")
      ->option_text("FILE")
      ->transform(kFullPath);
  if (withLenient) command.add_flag("--lenient", o.lenient, "accept tool paths without the usual opening");
}

// "W,H": two whole numbers from 1 to the int32 range, nothing else.
std::optional<std::array<int32_t, 2>> ReadPictureSize(const std::string& text) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return std::nullopt;
  std::array<int32_t, 2> size{};
  const std::string parts[2] = {text.substr(0, comma), text.substr(comma + 1)};
  for (size_t i = 0; i < 2; ++i) {
    const std::optional<int64_t> value = ReadOptionWholeNumber(parts[i]);
    if (!value || *value < 1 || *value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    size[i] = static_cast<int32_t>(*value);
  }
  return size;
}

// The camera belongs to the 3D view's picture.
void CheckCameraOptions(const PictureOptions& o) {
  if (o.camera.Any() && !o.view3D) {
    throw CLI::ValidationError(
        "--elevation, --azimuth, --view-zoom, --size and --fit need --view wire, quick, detail or realistic");
  }
  if (o.depthColors && o.view3D.value_or(kView3DRealistic) != kView3DRealistic) {
    throw CLI::ValidationError("--depth-colors draws the plan, relief and realistic views, not wire, quick or detail");
  }
}

// The overlays draw on the plan view; the checks' cells also on the realistic 3D view.
void CheckOverlayViews(const PictureOptions& o) {
  if ((o.overlayPath || o.overlayRapidCuts) && (o.orientation != kPlanView || o.view3D)) {
    throw CLI::ValidationError("--overlay-path and --overlay-rapid-cuts draw on the plan view only (--view plan)");
  }
  const bool realistic = o.view3D == kView3DRealistic;
  if (o.overlayChecks && ((o.view3D && !realistic) || (!o.view3D && o.orientation != kPlanView))) {
    throw CLI::ValidationError("--overlay-checks draws on the plan view (--view plan) and the realistic view only");
  }
}

// By default an NC file's name and opening choose its reader (".nc", ".ngc", ".gcode", ".tap",
// ".cnc" without the classic opening read as standard G-code).
void AddGcodeReaderOption(CLI::App& command, std::optional<int32_t>& reader) {
  command.add_option("--gcode", reader, "read NC files as standard G-code or as classic NC code")
      ->option_text(Names(kGcodeReaderNames, false))
      ->transform(Choice(kGcodeReaderNames));
}

// Standard G-code: folders with the files of subs a program calls but does not define, after
// the program's own folder; may be given more than once.
void AddSubroutinePathOption(CLI::App& command, std::vector<std::string>& folders) {
  command
      .add_option("--subroutine-path", folders,
                  "standard G-code: a folder of subroutine files (NAME.ngc) searched after the program's own")
      ->option_text("DIR")
      ->take_all()
      ->allow_extra_args(false)
      ->transform(kFullPath);
}

// The camera of the 3D view's picture.
void AddCameraOptions(CLI::App& command, CameraOptions& c) {
  command.add_option("--elevation", c.elevation, "3D view: elevation in whole degrees, 0 from above (default 60)")
      ->option_text("E")
      ->transform(WholeNumber())
      ->check(CLI::Range(0, 90));
  command.add_option("--azimuth", c.azimuth, "3D view: azimuth in whole degrees (default -45)")
      ->option_text("A")
      ->transform(WholeNumber())
      ->check(CLI::Range(-180, 180));
  command.add_option("--view-zoom", c.viewZoom, "3D view: zoom (default 1)")
      ->option_text("Z")
      ->transform(Number(true))
      ->check(CLI::Range(0.05, 1000.0));
  command
      .add_option_function<std::string>(
          "--size", [&c](const std::string& text) { c.size = ReadPictureSize(text); },
          "3D view: picture size in pixels (default 640,480)")
      ->option_text("W,H")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return ReadPictureSize(text) ? std::string() : std::string("must be two positive whole numbers W,H");
          },
          ""));
  command.add_flag("--fit", c.fitToScreen, "3D view: Fit to Screen before drawing");
}

// How the picture looks, wherever it is written.
void AddPictureLookOptions(CLI::App& command, PictureOptions& o, const char* threadsText) {
  command
      .add_option_function<int32_t>(
          "--view",
          [&o](const int32_t& view) {
            if (Is3DView(view)) {
              o.view3D = view;
            } else {
              o.orientation = view;
              o.view3D.reset();
            }
          },
          "the view the picture shows (default plan); wire, quick, detail and realistic draw the 3D view")
      ->option_text(Names(kViewNames, false))
      ->transform(Choice(kViewNames));
  AddCameraOptions(command, o.camera);
  command.add_flag("--color-surface", o.colorSurface, "show cut surfaces in the surface colour");
  command.add_flag("--depth-colors", o.depthColors,
                   "colour cut surfaces by depth, with a legend in mm (plan, relief and realistic views)");
  command.add_option("--texture", o.texture, "map a picture (BMP, PNG, JPEG, ...) onto the workpiece")
      ->option_text("IMAGE.bmp")
      ->transform(kFullPath);
  command
      .add_option("--texture-flags", o.textureFlags,
                  "texture mapping flags (bit 0 mapping on); without them --texture turns mapping on")
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(0, 255));
  command.add_option("--threads", o.threads, threadsText)
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 256));
}

CLI::Option* AddPictureOptions(CLI::App& command, PictureOptions& o, const char* threadsText) {
  CLI::Option* picture = command.add_option("--picture", o.picture, "write the picture as BMP file or PNG")
                             ->option_text("OUT.bmp|OUT.png")
                             ->transform(kFullPath);
  AddPictureLookOptions(command, o, threadsText);
  return picture;
}

// Workpiece and tool; they win over the settings and over a header.
void AddWorkpieceAndToolOptions(CLI::App& command, CutOptions& o) {
  command.add_option("--workpiece", o.workpieceSize, "block size in mm (re-dimensions the workpiece)")
      ->option_text("X,Y,Z")
      ->delimiter(',')
      ->transform(Number(true));
  command.add_option("--resolution", o.resolution, "machine steps per inch")
      ->option_text("1016|2540")
      ->transform(OneOf(1016, 2540));
  command.add_option("--scale", o.scale, "machine steps per dot")
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 2000));
  command.add_option("--tool", o.toolKind, "tool kind")
      ->option_text(Names(kToolKindNames, false))
      ->transform(Choice(kToolKindNames));
  command.add_option("--tool-dia", o.toolDiameter, "tool diameter in mm")->option_text("D")->transform(Number(false));
  command.add_option("--tip-dia", o.tipDiameter, "engraving tip diameter in mm")
      ->option_text("D")
      ->transform(Number(false));
  command.add_option("--tip-angle", o.tipAngle, "engraving tip angle in degrees")
      ->option_text("A")
      ->transform(Number(false));
  command.add_option("--tool-profile", o.toolProfile, "custom tool: \"radius,height;\" entries in mm")
      ->option_text("TEXT");
  command.add_option("--origin", o.origin, "tool-path coordinates of the block's corner and top, mm")
      ->option_text("X,Y,Z")
      ->delimiter(',')
      ->transform(Number(false));
  command.add_flag("--zsmooth", o.zSmoothing, "Z-axis smoothing");
  AddGcodeReaderOption(command, o.gcodeReader);
  command.add_option("--tool-table", o.toolTable, "standard G-code: the tools of M6 (JSON, or LinuxCNC's .tbl)")
      ->option_text("FILE.json|FILE.tbl")
      ->transform(kFullPath);
  AddSubroutinePathOption(command, o.subroutinePath);
  command.add_flag("--accounting", o.accounting, "the accounting form (as with a cutting graph shown)");
  AddCheckOptions(command, o.checks);
  command
      .add_option("--max-moves", o.maxMoves,
                  "standard G-code: end the run with a fault after N moves (default 200000000)")
      ->option_text("N")
      ->check(CLI::Range(int64_t{1}, int64_t{1} << 62));
}

// What is drawn over the plan view after the run.
void AddOverlayOptions(CLI::App& command, PictureOptions& o) {
  command.add_flag("--overlay-checks", o.overlayChecks,
                   "mark the cells where the checks found something (shank red, holder yellow, fixture green, table "
                   "brown, rapid magenta), in the plan view or the realistic view");
  command.add_flag("--overlay-rapid-cuts", o.overlayRapidCuts,
                   "mark the cells that rapid moves (pen-up, G0) cut, in the plan view");
  command.add_flag("--overlay-path", o.overlayPath,
                   "draw the tool path (feed green, rapid orange) and the tool's position over the plan view");
}

// Measuring and sections of the cut surface, in tool-path millimetres.
void AddInspectionOptions(CLI::App& command, CutOptions& o) {
  command.add_option("--measure", o.measure, "report distance and depths between two points (tool-path mm)")
      ->option_text("X0,Y0,X1,Y1")
      ->delimiter(',')
      ->transform(Number(false));
  CLI::Option* section =
      command.add_option("--section", o.section, "a section of the cut surface along the line (tool-path mm)")
          ->option_text("X0,Y0,X1,Y1")
          ->delimiter(',')
          ->transform(Number(false));
  command.add_option("--section-csv", o.sectionCsv, "write the section: distance, x, y, height and depth in mm")
      ->option_text("OUT.csv")
      ->transform(kFullPath)
      ->needs(section);
  command.add_option("--section-picture", o.sectionPicture, "draw the section's profile as BMP or PNG")
      ->option_text("OUT.png|OUT.bmp")
      ->transform(kFullPath)
      ->needs(section);
}

CLI::App* AddCutCommand(CLI::App& app, CutOptions& o) {
  CLI::App* cut = app.add_subcommand("cut", "cut a tool path into the workpiece and report the result");
  cut->add_option("FILE", o.toolPath, "the tool path to cut (- for standard input)")->transform(kToolPathToRead);
  cut->add_option("--config", o.config, "start from a saved cutting configuration")
      ->option_text("IN.kvd")
      ->transform(kFullPath);
  cut->add_flag("--redo", o.redo, "cut the configuration's tool path again into its block");
  AddWorkpieceAndToolOptions(*cut, o);

  // The run.
  cut->add_flag("--animate", o.animate, "repaint the picture region by region during the run");
  CLI::Option* stopAfter =
      cut->add_option("--stop-after", o.stopAfter, "stop at the N-th move, as if Stop were pressed")
          ->option_text("N")
          ->transform(WholeNumber())
          ->check(CLI::Range(int64_t{1}, int64_t{2147483647}));
  cut->add_option("--stop-at-line", o.stopAtLine, "stop before the first command on line N of the file")
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 2147483647))
      ->excludes(stopAfter);
  cut->add_flag("--resume", o.resume, "after a stop, continue the same run to the end");

  // Results.
  cut->add_option("--save", o.save, "write the cutting configuration after the run")
      ->option_text("OUT.kvd")
      ->transform(kFullPath);
  cut->add_option("--stl", o.stl, "write the cut workpiece as a binary STL file (mm, closed)")
      ->option_text("OUT.stl")
      ->transform(kFullPath);
  AddPictureOptions(*cut, o.picture, "threads that cut (unless animated) and redraw the picture (default: all cores)");
  CLI::Option* graphCsv =
      cut->add_option("--graph-csv", o.graphCsv, "write the cutting graphs' samples (index, seconds, mm^3, mm)")
          ->option_text("OUT.csv")
          ->transform(kFullPath);
  cut->add_option("--interval", o.graphInterval, "the graphs' update interval in seconds (default 1)")
      ->option_text("S")
      ->transform(GraphInterval())
      ->needs(graphCsv);
  CLI::Option* pdf = cut->add_option("--pdf", o.pdf, "print the picture of --view on an A4 PDF page as Print does")
                         ->option_text("OUT.pdf")
                         ->transform(kFullPath);
  cut->add_option_function<std::string>(
         "--print-offset", [&o](const std::string& text) { o.printOffset = ReadOffset(text); },
         "the picture's top-left corner on the page, 1/1200 inch")
      ->option_text("X,Y")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return ReadOffset(text).size() == 2 ? std::string()
                                                : std::string("needs two whole numbers X,Y of 0 or more");
          },
          ""))
      ->needs(pdf);
  cut->add_option("--print-scale", o.printScale, "the picture's magnification on paper (default 1)")
      ->option_text("S")
      ->transform(Number(true))
      ->needs(pdf);
  AddOverlayOptions(*cut, o.picture);
  AddInspectionOptions(*cut, o);
  AddSessionOptions(*cut, o.session, true);
  cut->add_flag("--json", o.json, "machine-readable report");
  cut->add_flag("--quiet", o.quiet, "no report");

  cut->callback([&o] {
    if (!o.toolPath && !o.config) throw CLI::ValidationError("expected one tool-path file (or --config IN.kvd)");
    if (o.section && !o.sectionCsv && !o.sectionPicture) {
      throw CLI::ValidationError("--section needs --section-csv OUT.csv or --section-picture OUT.png");
    }
    CheckCameraOptions(o.picture);
    CheckCheckOptions(o.checks);
    if ((o.picture.overlayPath || o.picture.overlayRapidCuts || o.picture.overlayChecks) && !o.picture.picture) {
      throw CLI::ValidationError("--overlay-path and --overlay-rapid-cuts draw on the picture: give --picture too");
    }
    CheckOverlayViews(o.picture);
  });
  return cut;
}

CLI::App* AddBatchCommand(CLI::App& app, BatchOptions& o) {
  CLI::App* batch = app.add_subcommand(
      "batch", "cut each tool path with the same options: a picture and a JSON report per file, and a summary");
  batch->add_option("FILE", o.toolPaths, "the tool paths to cut (- for standard input)")
      ->required()
      ->transform(kToolPathToRead);
  batch->add_option("--out", o.outputFolder, "the folder for pictures, reports and summary (default .)")
      ->option_text("FOLDER")
      ->transform(kFullPath);
  batch->add_flag("--bmp", o.bmp, "pictures as BMP files (default PNG)");
  batch->add_flag("--stl", o.stl, "an STL file of the cut workpiece per tool path too");
  batch->add_option("--jobs", o.jobs, "files cut at once (default: one per core)")
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 1024));
  AddWorkpieceAndToolOptions(*batch, o.cut);
  AddPictureLookOptions(*batch, o.cut.picture,
                        "threads that cut and redraw each file (default 1: files run side by side)");
  AddOverlayOptions(*batch, o.cut.picture);
  AddSessionOptions(*batch, o.cut.session, true);
  batch->callback([&o] {
    if (std::count(o.toolPaths.begin(), o.toolPaths.end(), kStandardInputPath) > 1) {
      throw CLI::ValidationError("FILE: standard input (-) can be read only once");
    }
    CheckCameraOptions(o.cut.picture);
    CheckCheckOptions(o.cut.checks);
    CheckOverlayViews(o.cut.picture);
  });
  return batch;
}

CLI::App* AddEstimateCommand(CLI::App& app, EstimateOptions& o) {
  CLI::App* estimate = app.add_subcommand("estimate", "cutting-time estimate without cutting");
  estimate->add_option("FILE", o.toolPath, "the tool path to estimate (- for standard input)")
      ->required()
      ->transform(kToolPathToRead);
  estimate->add_flag("--json", o.json, "machine-readable report");
  estimate->add_flag("--inch", o.inch, "lengths in inches");
  AddGcodeReaderOption(*estimate, o.gcodeReader);
  estimate->add_option("--tool-table", o.toolTable, "standard G-code: the tools of M6 and G41/G42 (JSON, or .tbl)")
      ->option_text("FILE.json|FILE.tbl")
      ->transform(kFullPath);
  AddSubroutinePathOption(*estimate, o.subroutinePath);
  AddSessionOptions(*estimate, o.session, true);
  return estimate;
}

CLI::App* AddInfoCommand(CLI::App& app, InfoOptions& o) {
  CLI::App* info = app.add_subcommand("info", "what a saved cutting configuration holds");
  info->add_option("IN.kvd", o.configuration, "the cutting configuration")->required()->transform(kFullPath);
  info->add_flag("--json", o.json, "machine-readable report");
  AddSessionOptions(*info, o.session, false);
  return info;
}

CLI::App* AddRenderCommand(CLI::App& app, RenderOptions& o) {
  CLI::App* render = app.add_subcommand("render", "the picture of a saved configuration");
  render->add_option("IN.kvd", o.configuration, "the cutting configuration")->required()->transform(kFullPath);
  AddPictureOptions(*render, o.picture, "threads that redraw the picture")->required();
  AddSessionOptions(*render, o.session, false);
  render->callback([&o] { CheckCameraOptions(o.picture); });
  return render;
}

CLI::App* AddCompareCommand(CLI::App& app, CompareOptions& o) {
  CLI::App* compare = app.add_subcommand(
      "compare", "compare the cut (of a tool path, or a saved configuration) with the design model's STL file");
  compare
      ->add_option("FILE", o.cut.toolPath, "the tool path to cut, or IN.kvd to compare as saved (- for standard input)")
      ->required()
      ->transform(kToolPathToRead);
  compare->add_option("--model", o.model, "the part the program should make: binary or text STL in mm")
      ->option_text("PART.stl")
      ->required()
      ->transform(kFullPath);
  compare->add_option("--tolerance", o.toleranceMm, "deviations within +-T mm count as on size (default 0.01)")
      ->option_text("T")
      ->transform(Number(false))
      ->check(CLI::Range(0.0, 1e6));
  compare->add_option("--offset", o.offset, "move the model in the block's coordinates, mm")
      ->option_text("X,Y,Z")
      ->delimiter(',')
      ->transform(Number(false));
  compare->add_option("--picture", o.picture, "write the colour map of the deviation as BMP or PNG")
      ->option_text("OUT.png|OUT.bmp")
      ->transform(kFullPath);
  compare->add_flag("--json", o.json, "machine-readable report");
  compare->add_option("--threads", o.cut.picture.threads, "cutting threads (default: one per processor)")
      ->option_text("N")
      ->transform(WholeNumber())
      ->check(CLI::Range(1, 256));
  // The map on the realistic 3D picture instead of the plan.
  static constexpr NamedValue kRealisticOnly[] = {{"realistic", kView3DRealistic}};
  compare->add_option("--view", o.cut.picture.view3D, "realistic: the deviation's colours on the realistic 3D view")
      ->option_text("realistic")
      ->transform(Choice(kRealisticOnly));
  AddCameraOptions(*compare, o.cut.picture.camera);
  compare->callback([&o] {
    CheckCameraOptions(o.cut.picture);
    if (o.cut.picture.view3D && !o.picture)
      throw CLI::ValidationError("--view draws the --picture: give --picture too");
  });
  AddWorkpieceAndToolOptions(*compare, o.cut);
  AddSessionOptions(*compare, o.cut.session, true);
  return compare;
}

CLI::App* AddTraceCommand(CLI::App& app, TraceOptions& o) {
  CLI::App* trace = app.add_subcommand(
      "trace", "every straight move the cutting core gets from a tool path, in mm and in steps; nothing is cut");
  trace->add_option("FILE", o.cut.toolPath, "the tool path to trace (- for standard input)")
      ->required()
      ->transform(kToolPathToRead);
  AddWorkpieceAndToolOptions(*trace, o.cut);
  AddSessionOptions(*trace, o.cut.session, true);
  CLI::Option* json = trace->add_flag("--json", o.json, "the moves as one JSON object");
  trace->add_flag("--csv", o.csv, "the moves as CSV, one move a row")->excludes(json);
  return trace;
}

// The message and where to find the options of the command it concerns, on standard error.
int UsageError(const CLI::App& app, const std::string& message) {
  std::string where = app.get_name();
  const auto selected = app.get_subcommands();
  if (!selected.empty()) where += " " + selected.front()->get_name();
  std::fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", where.c_str(), message.c_str(), where.c_str());
  return kExitUsage;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app("The Kelvora simulator without windows, for batch work and scripts.", "kelvora-cli");
  // A repeated option takes its last value, so a script can append to a command it was given.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.require_subcommand(1);
  app.set_version_flag("--version", kVersionText, "print the version and exit");

  CutOptions cut;
  BatchOptions batch;
  EstimateOptions estimate;
  InfoOptions info;
  RenderOptions render;
  CompareOptions compare;
  TraceOptions trace;
  const CLI::App* cutCommand = AddCutCommand(app, cut);
  const CLI::App* batchCommand = AddBatchCommand(app, batch);
  const CLI::App* estimateCommand = AddEstimateCommand(app, estimate);
  const CLI::App* infoCommand = AddInfoCommand(app, info);
  const CLI::App* renderCommand = AddRenderCommand(app, render);
  CLI::App* compareCommand = AddCompareCommand(app, compare);
  const CLI::App* traceCommand = AddTraceCommand(app, trace);
  const std::string exitStatuses =
      "Exit status: 0 done, 1 a file could not be read, was refused or could not be written, 2 a usage error, "
      "3 a check named by --fail-on found something.";
  for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) command->footer(exitStatuses);
  compareCommand->footer(
      "Exit status: 0 done, 1 a file could not be read, was refused or could not be written, 2 a usage error, "
      "3 a gouge deeper than the tolerance.");
  app.footer(exitStatuses + "\nRun 'kelvora-cli COMMAND --help' for the options of a command.");

  if (argc < 2) return {std::nullopt, UsageError(app, "expected a command"), {}};
  if (argv[1][0] != '-') {
    const std::string word = argv[1];
    if (word == "help") {
      // "help COMMAND" is "COMMAND --help".
      if (argc == 2) {
        std::fputs(app.help().c_str(), stdout);
        return {std::nullopt, kExitDone, {}};
      }
      const std::string topic = argv[2];
      const auto commands =
          app.get_subcommands([&topic](const CLI::App* command) { return command->get_name() == topic; });
      if (argc > 3 || commands.empty()) {
        return {std::nullopt, UsageError(app, "help takes one command name, not '" + topic + "'"), {}};
      }
      std::fputs(commands.front()->help(app.get_name()).c_str(), stdout);
      return {std::nullopt, kExitDone, topic};
    }
    if (app.get_subcommands([&word](const CLI::App* command) { return command->get_name() == word; }).empty()) {
      return {std::nullopt, UsageError(app, "unknown command '" + word + "'"), {}};
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return {std::nullopt, kExitDone, {}};
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return {std::nullopt, kExitDone, {}};
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, UsageError(app, error.what()), {}};
  }
  if (cutCommand->parsed()) return {std::move(cut), kExitDone, "cut"};
  if (batchCommand->parsed()) return {std::move(batch), kExitDone, "batch"};
  if (estimateCommand->parsed()) return {std::move(estimate), kExitDone, "estimate"};
  if (infoCommand->parsed()) return {std::move(info), kExitDone, "info"};
  if (renderCommand->parsed()) return {std::move(render), kExitDone, "render"};
  if (compareCommand->parsed()) return {std::move(compare), kExitDone, "compare"};
  if (traceCommand->parsed()) return {std::move(trace), kExitDone, "trace"};
  return {std::nullopt, UsageError(app, "expected a command"), {}};
}

}  // namespace kelvora::cli
