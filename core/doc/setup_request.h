#pragma once
// The workpiece and tool a headless front end asks for (kelvora-cli's options, the Python
// module's Workpiece and Tool), taken over after a file was loaded so that they win over the
// settings and over a header, as a user's own set-up would.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "doc/document_prompts.h"
#include "doc/kelvora_doc.h"

namespace kelvora {

struct SetupRequest {
  // Workpiece Setup: block size in mm, machine resolution (1016 or 2540), scale.
  std::optional<std::array<float, 3>> workpieceSize;
  std::optional<int32_t> resolution;
  std::optional<int32_t> scale;
  // Tool Setup. The diameters are range-checked against the loaded profile's limit.
  std::optional<int32_t> toolKind;
  std::optional<float> toolDiameter;
  std::optional<float> tipDiameter;
  std::optional<float> tipAngle;
  std::optional<std::string> toolProfile;
  std::optional<std::array<float, 3>> origin;  // mm
  bool zSmoothing = false;
};

struct SetupOutcome {
  enum Kind { kDone, kNotSetUp, kOutOfRange } kind = kDone;
  // kNotSetUp: the reason has been shown through the prompts (a size below 0, or memory) and
  // the previous workpiece stays; kOutOfRange: "tool-dia: must be a number from A to B".
  std::string message;
};

// Only the block asked for goes through the Workpiece Setup dialog's own step (a new flat
// block); the tool, origin and Z smoothing are always taken over.
SetupOutcome ApplySetupRequest(const SetupRequest& request, CKelvoraDoc& doc, DocumentPrompts& prompts);

// Whether the document's block is the one `request` asks for.
bool WorkpieceAsRequested(const SetupRequest& request, const CKelvoraDoc& doc);

}  // namespace kelvora
