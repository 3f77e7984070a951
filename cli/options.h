#pragma once
// What a kelvora-cli command was asked to do, as plain values. command_line.cpp fills them from
// the arguments and checks them; the commands read nothing else. Every path is a full path.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/option_words.h"
#include "doc/setup_request.h"
#include "sim/cutting_profile.h"
#include "sim/detection.h"
#include "sim/run_checks.h"
#include "sim/tool_assembly.h"

namespace kelvora::cli {

// Exit statuses of every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFileProblem = 1;  // a file could not be read, was refused or could not be written
inline constexpr int kExitUsage = 2;
inline constexpr int kExitGouge = 3;       // compare: the cut goes deeper than the model beyond the tolerance
inline constexpr int kExitCheckFound = 3;  // a check named by --fail-on found something

// The words of --tool, --view and --gcode are the core's (doc/option_words.h).

// Every command that opens a file starts a session from these.
struct SessionOptions {
  std::optional<std::string> settingsFile;  // INI file to start from, read only
  bool lenient = false;                     // "OPTION" "LENIENT" on for this run
};

// The camera and picture of a 3D view picture; nothing given: the view's defaults.
struct CameraOptions {
  std::optional<int32_t> elevation;            // whole degrees, 0..90
  std::optional<int32_t> azimuth;              // whole degrees, -180..180
  std::optional<float> viewZoom;               // 0.05..1000
  std::optional<std::array<int32_t, 2>> size;  // pixels; 640 x 480 otherwise
  bool fitToScreen = false;                    // "Fit to Screen" before drawing
  // Any of them given, so that they can be refused without a 3D view.
  bool Any() const { return elevation || azimuth || viewZoom || size || fitToScreen; }
};

struct PictureOptions {
  std::optional<std::string> picture;  // OUT.bmp or OUT.png
  int32_t orientation = kPlanView;     // the 2D view's, unless view3D is set
  std::optional<int32_t> view3D;       // kView3DWireFrame, kView3DQuick, kView3DDetail or kView3DRealistic
  CameraOptions camera;
  bool colorSurface = false;
  bool depthColors = false;            // cut depth as a colour ramp with a legend in mm
  std::optional<std::string> texture;  // a picture file, mapped onto the surface
  std::optional<int32_t> textureFlags;
  std::optional<int32_t> threads;  // picture redraw threads; cut also cuts on them, by default on all cores
  // Drawn over the plan view after the run.
  bool overlayRapidCuts = false;  // the cells rapid moves cut
  bool overlayChecks = false;     // the cells where the checks found something, one colour per kind
  bool overlayPath = false;       // the tool path and the tool's position
};

// The checks before the machine; nothing given, nothing is checked.
struct CheckOptions {
  ToolAssembly assembly;                       // --flute-length, --shank-dia, --stick-out, --holder
  std::vector<FixtureBox> fixtures;            // --fixture, several allowed
  std::optional<std::array<float, 3>> travel;  // --travel
  bool table = false;                          // --check-table
  std::vector<CheckKind> failOn;               // --fail-on
};

// The Workpiece and Tool Setup values (SetupRequest) come first: the core applies them as they are.
struct CutOptions : SetupRequest {
  SessionOptions session;
  std::optional<std::string> toolPath;
  std::optional<std::string> config;  // start from a saved configuration
  bool redo = false;                  // cut the configuration's tool path again
  // Standard G-code: the reader of NC files (GcodeReaderChoice) and the tool table of M6.
  std::optional<int32_t> gcodeReader;
  std::optional<std::string> toolTable;     // FILE.json
  std::vector<std::string> subroutinePath;  // folders of subroutine files
  // The run.
  bool accounting = false;
  bool animate = false;
  std::optional<int64_t> maxMoves;    // standard G-code: moves before the run ends with a fault
  int64_t stopAfter = 0;              // 0: never stop
  std::optional<int32_t> stopAtLine;  // stop before the first command on this file line
  bool resume = false;
  // Results.
  std::optional<std::string> save;
  PictureOptions picture;
  // The cutting graphs without their windows: every sample of the run in a CSV file, at one
  // of the twelve update intervals (seconds). The run takes the accounting form.
  std::optional<std::string> graphCsv;
  float graphInterval = 1.0f;
  // The picture printed on a PDF page as Print prints it, at this placement (printer pixels
  // of the page's 1200 per inch, and the magnification).
  std::optional<std::string> pdf;
  std::vector<int32_t> printOffset;  // X, Y, or empty
  std::optional<float> printScale;
  std::optional<std::string> stl;  // OUT.stl: the cut workpiece as a closed mesh in mm
  // Inspections of the cut surface, in tool-path mm: two points measured, a section's line
  // with its CSV table and picture.
  std::optional<std::array<double, 4>> measure;
  std::optional<std::array<double, 4>> section;
  std::optional<std::string> sectionCsv;
  std::optional<std::string> sectionPicture;
  // compare: the run records which move lowered each cell last, to name the line of the
  // deepest gouge.
  bool recordCutLines = false;
  CheckOptions checks;
  bool json = false;
  bool quiet = false;
};

// The same cut for many tool paths; per file a picture and a JSON report in the output
// folder, named after the tool path, and a summary of all of them.
struct BatchOptions {
  std::vector<std::string> toolPaths;
  CutOptions cut;  // the shared options; its tool path, picture path and STL path are set per file
  std::string outputFolder = ".";
  bool bmp = false;             // pictures as BMP files instead of PNG
  bool stl = false;             // an STL file per tool path too
  std::optional<int32_t> jobs;  // files cut at once; all cores by default
};

// The cut (of a tool path, or a saved configuration as it is) against a design model.
struct CompareOptions {
  CutOptions cut;     // the input in toolPath or config, the workpiece and tool options
  std::string model;  // PART.stl
  double toleranceMm = 0.01;
  std::array<double, 3> offset{};      // mm, the model moved in the block's coordinates
  std::optional<std::string> picture;  // the colour map, OUT.png or OUT.bmp
  bool json = false;
};

struct EstimateOptions {
  SessionOptions session;
  std::string toolPath;
  std::optional<int32_t> gcodeReader;
  std::optional<std::string> toolTable;
  std::vector<std::string> subroutinePath;
  bool json = false;
  bool inch = false;
};

struct InfoOptions {
  SessionOptions session;
  std::string configuration;
  bool json = false;
};

struct RenderOptions {
  SessionOptions session;
  std::string configuration;
  PictureOptions picture;  // picture is required
};

}  // namespace kelvora::cli
