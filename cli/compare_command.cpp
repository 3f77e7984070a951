#include "compare_command.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli_session.h"
#include "cut_run.h"
#include "export/model_compare.h"
#include "file_paths.h"
#include "json_report.h"
#include "output_targets.h"
#include "picture3d.h"
#include "qt/picture_file.h"
#include "render2d/deviation_picture.h"
#include "session/cutting_session.h"
#include "sim/surface_measure.h"

namespace kelvora::cli {
namespace {

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kelvora-cli compare: %s\n", message.c_str());
  return status;
}

// `cut`: the tool path was cut by this run, so a gouge without a line was not cut by it.
void PrintReport(const CompareOptions& o, const DeviationMap& map, const SurfaceFrame& frame, size_t triangles,
                 std::optional<int32_t> line, bool cut) {
  std::optional<PlanPoint> worst;
  if (map.worstGougeX) worst = CentreOfCell(frame, {*map.worstGougeX, *map.worstGougeY});
  if (o.json) {
    Json report;
    report["model"] = o.model;
    report["triangles"] = triangles;
    report["tolerance_mm"] = map.toleranceMm;
    report["cells"] = static_cast<int64_t>(map.width) * map.height;
    report["cells_under_model"] = map.cellsUnderModel;
    report["max_gouge_mm"] = map.maxGougeMm;
    report["max_left_mm"] = map.maxLeftMm;
    report["gouge_mm3"] = map.gougeMm3;
    report["left_mm3"] = map.leftMm3;
    report["worst_gouge"] =
        worst ? Json{{"x_mm", worst->x}, {"y_mm", worst->y}, {"line", line ? Json(*line) : Json(nullptr)}}
              : Json(nullptr);
    report["gouge_beyond_tolerance"] = map.GougeBeyondTolerance();
    PrintJson(report);
    return;
  }
  std::printf("Model:            %s, %zu triangles, over %lld of %lld cells\n", o.model.c_str(), triangles,
              static_cast<long long>(map.cellsUnderModel), static_cast<long long>(map.width) * map.height);
  std::printf("Tolerance:        %.4f mm\n", map.toleranceMm);
  std::printf("Largest gouge:    %.4f mm", map.maxGougeMm);
  if (worst) std::printf(" at x %.3f, y %.3f mm", worst->x, worst->y);
  if (worst && line) std::printf(", cut last by line %d", *line);
  if (worst && !line && cut) std::printf(", not cut by the tool path");
  std::printf("\n");
  std::printf("Most left:        %.4f mm\n", map.maxLeftMm);
  std::printf("Beyond tolerance: gouges %.3f mm^3, material left %.3f mm^3\n", map.gougeMm3, map.leftMm3);
}

bool EndsWith(const std::string& text, const char* tail) {
  const std::string end(tail);
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  }
  return true;
}

}  // namespace

int RunCompareCommand(const CompareOptions& options) {
  CutOptions cut = options.cut;
  cut.quiet = true;
  // A saved configuration is compared as it is; a tool path is cut first.
  if (cut.toolPath && EndsWith(*cut.toolPath, ".kvd")) {
    cut.config = cut.toolPath;
    cut.toolPath.reset();
  }
  std::vector<OutputTarget> outputs;
  if (options.picture) outputs.push_back({"--picture", *options.picture, {".bmp", ".png"}});
  std::vector<InputFile> inputs = CutInputs(cut);
  inputs.push_back({"the model (--model)", options.model});
  const Result targets = CheckOutputTargets(outputs, inputs);
  if (!targets.ok) return Fail(kExitFileProblem, targets.message);
  // Read before the cut, so that a wrong model is said at once.
  const StlRead model = ReadStlFile(options.model);
  if (!model.ok) return Fail(kExitFileProblem, model.message);

  std::unique_ptr<CliSession> session = OpenSession(cut.session, "compare");
  if (!session) return kExitFileProblem;
  // The run itself records which move cut each cell last; the deepest gouge's line is read
  // from that record once the run is over.
  cut.recordCutLines = true;
  const DocumentData& d = session->Doc().data();
  DeviationMap map;
  std::optional<int32_t> line;
  const CutOutcome outcome = RunCut(cut, *session, true, [&](const CuttingSession& run) {
    const SurfaceFrame frame = SurfaceFrameOf(d.workpiece, d.profile);
    map = CompareWithModel(d.workpiece, frame.stepsPerMm, model.triangles, options.offset, options.toleranceMm);
    if (!map.worstGougeX) return;
    if (const std::optional<FilePlace> place = run.LastCutPlace({*map.worstGougeX, *map.worstGougeY})) {
      line = place->line;
    }
  });
  if (!outcome.ran) return outcome.exitStatus;
  const SurfaceFrame frame = SurfaceFrameOf(d.workpiece, d.profile);
  if (map.deviationMm.empty()) return Fail(kExitFileProblem, "there is no workpiece to compare");
  int status = outcome.exitStatus;
  if (options.picture) {
    std::string message;
    PixelBuffer realistic;
    if (options.cut.picture.view3D) {
      // A session over the cut document, for its picture only.
      const CuttingSession shown(session->Doc());
      if (!Render3DPicture(options.cut.picture, shown, realistic, message, &map)) {
        status = Fail(kExitFileProblem, message);
      } else if (!WritePicture(realistic, *options.picture, message)) {
        status = Fail(kExitFileProblem, message);
      }
    } else if (!WritePicture(DrawDeviationPicture(map), *options.picture, message)) {
      status = Fail(kExitFileProblem, message);
    }
  }
  PrintReport(options, map, frame, model.triangles.size(), line, outcome.figures.cut);
  if (status == kExitDone && map.GougeBeyondTolerance()) return kExitGouge;
  return status;
}

}  // namespace kelvora::cli
