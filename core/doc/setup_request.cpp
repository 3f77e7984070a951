#include "doc/setup_request.h"

#include <cstdio>

#include "doc/tool_values.h"

namespace kelvora {

namespace {

WorkpieceSetupValues RequestedSetup(const SetupRequest& r, const CKelvoraDoc& doc) {
  WorkpieceSetupValues setup = doc.SetupValues();
  if (r.workpieceSize) {
    setup.materialSizeX = (*r.workpieceSize)[0];
    setup.materialSizeY = (*r.workpieceSize)[1];
    setup.materialSizeZ = (*r.workpieceSize)[2];
  }
  if (r.resolution) setup.resolutionChoice = *r.resolution == 1016 ? 0 : 1;
  if (r.scale) setup.scale = *r.scale;
  return setup;
}

}  // namespace

bool WorkpieceAsRequested(const SetupRequest& r, const CKelvoraDoc& doc) {
  return RequestedSetup(r, doc) == doc.SetupValues();
}

SetupOutcome ApplySetupRequest(const SetupRequest& r, CKelvoraDoc& doc, DocumentPrompts& prompts) {
  SetupOutcome outcome;
  const CuttingProfile& p = doc.data().profile;
  if (r.workpieceSize || r.resolution || r.scale) {
    if (!doc.ApplyWorkpieceSetup(RequestedSetup(r, doc), prompts)) {
      outcome.kind = SetupOutcome::kNotSetUp;
      outcome.message = "the workpiece was not set up";
      return outcome;
    }
  }
  ToolSetupValues tool = ToolSetupOf(p);
  if (r.toolKind) tool.toolKind = *r.toolKind;
  // The largest diameter is the loaded profile's.
  const struct {
    const char* name;
    const std::optional<float>& value;
    float* field;
    float low, high;
  } lengths[] = {{"tool-dia", r.toolDiameter, &tool.diameter, 0.001f, p.maxToolDiameter},
                 {"tip-dia", r.tipDiameter, &tool.width, 0.0f, p.maxToolDiameter},
                 {"tip-angle", r.tipAngle, &tool.angle, 0.1f, 89.0f}};
  for (const auto& length : lengths) {
    if (!length.value) continue;
    if (*length.value < length.low || *length.value > length.high) {
      char range[96];
      std::snprintf(range, sizeof range, "%s: must be a number from %g to %g", length.name, length.low, length.high);
      outcome.kind = SetupOutcome::kOutOfRange;
      outcome.message = range;
      return outcome;
    }
    *length.field = *length.value;
  }
  if (r.toolProfile) tool.profileText = *r.toolProfile;
  doc.SetTool(tool);
  if (r.origin) doc.SetOrigin((*r.origin)[0], (*r.origin)[1], (*r.origin)[2]);
  if (r.zSmoothing) doc.SetZSmoothing(true);
  return outcome;
}

}  // namespace kelvora
