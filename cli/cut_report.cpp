#include "cut_report.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "check_options.h"
#include "doc/document_json.h"
#include "json_report.h"

namespace kelvora::cli {

Json CutReportJson(const CutOptions& o, const CutFigures& f, const DocumentData& d) {
  return kelvora::CutReportJson(f, d, {o.stopAtLine.has_value(), o.measure.has_value()});
}

namespace {

void PrintTextReport(const CutOptions& o, const CutFigures& f, const DocumentData& d) {
  const Workpiece& w = d.workpiece;
  const CuttingProfile& p = d.profile;
  if (!f.commandSet) {
    if (f.cut) {
      std::printf("No command set recognised: nothing was simulated.\n");
    } else if (f.hasToolPath) {
      std::printf("Configuration loaded; nothing was simulated (--redo cuts its tool path again).\n");
    } else {
      std::printf("No tool path to cut: nothing was simulated.\n");
    }
  } else {
    std::printf("Command set:      %s\n", CommandSetName(*f.commandSet));
    std::printf("Moves:            %lld%s\n", static_cast<long long>(f.moves), f.stopped ? " (stopped)" : "");
    std::printf("Cutting time:     %.3f s\n", static_cast<double>(f.seconds));
    if (f.gcodeError) std::printf("G-code fault:     %s\n", gcode::FormatGcodeError(*f.gcodeError).c_str());
    for (const gcode::GcodeError& n : f.gcodeNotices) {
      std::printf("G-code notice:    %s\n", gcode::FormatGcodeError(n).c_str());
    }
  }
  std::printf("Workpiece:        %d x %d cells, %d steps thick, scale %d, zoom %d, %d steps/inch\n", w.matX, w.matY,
              w.matZ, w.scale, w.zoom, p.resolution);
  std::printf("Removed volume:   %.3f mm^3\n", f.removedMm3);
  std::printf("Lowest point:     %.3f mm below the top\n", f.after.minHeightMm < 0.0 ? -f.after.minHeightMm : 0.0);
  std::printf("Tool:             %s, %.3f mm", ToolKindName(p.toolKind), static_cast<double>(p.toolDiameter));
  if (p.toolKind == kEngravingTool) {
    std::printf(", tip %.3f mm at %.1f deg", static_cast<double>(p.tipDiameter), static_cast<double>(p.tipAngle));
  }
  std::printf("\n");
  if (!p.machineName.empty() || p.accelDistance != 0.0f) {
    std::printf("Machine:          %s (acceleration distance %.3f steps)\n", DocumentText(p.machineName).c_str(),
                static_cast<double>(p.accelDistance));
  }
  if (!p.appName.empty() || !p.docName.empty() || !p.materialName.empty()) {
    std::printf("Header:           application \"%s\", document \"%s\", material \"%s\"\n",
                DocumentText(p.appName).c_str(), DocumentText(p.docName).c_str(), DocumentText(p.materialName).c_str());
  }
  if (f.stopped) {
    std::printf("Resume at:        %d bytes left, X %d Y %d Z %d steps, %.3f s\n", f.resumeRemaining, f.resumeX,
                f.resumeY, f.resumeZ, static_cast<double>(f.resumeSeconds));
  }
  if (o.stopAtLine && f.stopped) {
    if (f.stopPlace) {
      std::printf("Stopped at:       line %d, byte %d\n", f.stopPlace->line, f.stopPlace->offset);
    } else {
      std::printf("Stopped at:       before the first move\n");
    }
  }
  if (f.rapidCutMm3 > 0.0) {
    std::printf("Rapid moves cut material: %.3f mm^3", f.rapidCutMm3);
    if (f.rapidCutFirst) std::printf(", first at line %d", f.rapidCutFirst->line);
    std::printf("\n");
  }
  if (f.measure) {
    const Measurement& m = *f.measure;
    std::printf("Measured:         %.4f mm (dx %.4f, dy %.4f), depths %.4f and %.4f mm, difference %.4f mm\n",
                m.distanceMm, m.dxMm, m.dyMm, m.depth0Mm, m.depth1Mm, m.depthDifferenceMm);
  }
  PrintChecksText(f.checks);
}

}  // namespace

void PrintCutReport(const CutOptions& options, const CutFigures& figures, const DocumentData& data) {
  if (options.quiet) return;
  if (options.json) {
    PrintJson(CutReportJson(options, figures, data));
  } else {
    PrintTextReport(options, figures, data);
  }
}

}  // namespace kelvora::cli
