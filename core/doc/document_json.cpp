#include "doc/document_json.h"

#include <nlohmann/json.hpp>

#include "doc/document_text.h"
#include "doc/option_words.h"

namespace kelvora {

void AddWorkpieceAndProfile(ReportJson& report, const DocumentData& data) {
  const Workpiece& w = data.workpiece;
  const CuttingProfile& p = data.profile;
  report["matX"] = w.matX;
  report["matY"] = w.matY;
  report["matZ"] = w.matZ;
  report["scale"] = w.scale;
  report["zoom"] = w.zoom;
  report["zoom_offset_x"] = w.zoomOffsetX;
  report["zoom_offset_y"] = w.zoomOffsetY;
  report["resolution"] = p.resolution;
  report["material_size_mm"] = {p.materialSizeX, p.materialSizeY, p.materialSizeZ};
  report["origin_mm"] = {p.originX, p.originY, p.originZ};
  report["tool"] = ToolKindName(p.toolKind);
  report["tool_kind"] = p.toolKind;
  report["tool_diameter_mm"] = p.toolDiameter;
  report["tip_diameter_mm"] = p.tipDiameter;
  report["tip_angle_deg"] = p.tipAngle;
  report["tool_profile"] = DocumentText(p.toolProfileText);
  report["machine"] = DocumentText(p.machineName);
  report["accel_distance"] = p.accelDistance;
  report["app_name"] = DocumentText(p.appName);
  report["doc_name"] = DocumentText(p.docName);
  report["material"] = DocumentText(p.materialName);
}

ReportJson GcodeNoticesJson(const std::vector<gcode::GcodeError>& notices) {
  ReportJson list = ReportJson::array();
  for (const gcode::GcodeError& n : notices) list.push_back({{"line", n.line}, {"message", n.message}});
  return list;
}

}  // namespace kelvora
