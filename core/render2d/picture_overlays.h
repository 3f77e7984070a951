#pragma once
// What the headless front ends draw over the 2D view's picture after a run (kelvora-cli's
// --depth-colors legend, --overlay-rapid-cuts, --overlay-checks and --overlay-path), drawn on
// a copy so that the session's own picture stays clean.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render2d/plan_overlays.h"
#include "sim/dry_run.h"
#include "sim/pixel_buffer.h"
#include "sim/workpiece.h"

namespace kelvora {

struct PictureOverlays {
  bool depthLegend = false;  // the depth colours' legend in mm (the picture drawn with depth colours)
  int32_t stepsPerMm = 0;    // of the run, for the legend's mm
  // The cells rapid moves cut (RapidCutMeter::cells) and the checks' cells (RunChecks::cells).
  const std::vector<uint8_t>* rapidCells = nullptr;
  const std::vector<uint8_t>* checkCells = nullptr;
  bool rapidCuts = false;  // the rapid moves' cells in magenta
  bool checks = false;     // the checks' cells, one colour per kind (rapid cuts among them)
  // The tool path and the tool's position (the path given only when it is drawn).
  std::optional<std::span<const TracedMove>> path;
  std::optional<ToolSpot> tool;

  bool Any() const { return depthLegend || rapidCuts || checks || path; }
};

// `drawn` becomes `picture` with the overlays drawn in this order: legend, rapid cuts, checks,
// path. The legend draws on any 2D picture, the others on a plan picture of the grid only.
// False, with `drawn` empty, when the copy does not fit in memory.
bool DrawPictureOverlays(const PixelBuffer& picture, const Workpiece& workpiece, const PictureOverlays& overlays,
                         PixelBuffer& drawn);

}  // namespace kelvora
