#pragma once
// The 2D simulation view without its window: the run state, footprint and material removal
// of cutting runs, the picture buffer and its renderers, and the view's life-cycle steps
// (initialisation for a document, Start/Resume, Redo). The Qt widget and kelvora-cli both
// compose one; the widget adds only painting, input and the status bar.

#include <cstdint>

#include "doc/kelvora_doc.h"
#include "doc/settings_store.h"
#include "render2d/region_renderers.h"
#include "render2d/shaded_image.h"
#include "sim/cutting_run.h"
#include "sim/footprint.h"
#include "sim/graph_sink.h"
#include "sim/material_removal.h"
#include "sim/pixel_buffer.h"

namespace kelvora {

// Cutting-start timings ("OPTION" "BEGINCUT").
inline constexpr int32_t kStartCuttingImmediately = 32776;
inline constexpr int32_t kCutUncutWorkpieceImmediately = 32777;
inline constexpr int32_t kWaitForInstructions = 32778;

class SimulationView {
 public:
  explicit SimulationView(CKelvoraDoc& doc);
  SimulationView(const SimulationView&) = delete;
  SimulationView& operator=(const SimulationView&) = delete;

  // "OPTION" "ANIME", "SURFACE", "BEGINCUT".
  void ReadSettings(const SettingsStore& store);
  void WriteSettings(SettingsStore& store) const;

  // After a new document or an opened file: steps per mm, title, geometry, a workpiece
  // re-created when the load resized it, palette-independent picture, footprint, and the
  // resume bookkeeping (nothing to resume after a configuration). Does not start cutting.
  void InitialiseForDocument(DocumentPrompts& prompts);
  // Whether a loaded tool path should be cut at once under the cutting-start timing.
  bool ShouldStartAutomatically() const;

  // "Start/Resume Cutting": continues a stopped run, else runs the whole tool path.
  CuttingRunResult StartResumeCutting(RunObserver& observer);
  // "Redo Cutting": the workpiece as before the current tool path, picture and footprint
  // rebuilt; resumeRemaining set to the whole tool path. The caller then starts cutting
  // when ShouldStartAutomatically() says so.
  void RedoCutting(DocumentPrompts& prompts);

  // The picture of the current orientation from scratch.
  void FullRedraw();
  // Switches between plan and relief view orientations; recreates and redraws the picture.
  void SetOrientation(int32_t orientation);
  void RebuildFootprint();

  // The accounting form (as when a cutting graph window is visible) and its graphs.
  void SetAccounting(bool on) { accounting_ = on; }
  void AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval);

  void SetColorSurface(bool on) { colorSurface_ = on; }
  bool colorSurface() const { return colorSurface_; }
  void SetRedrawThreads(int32_t threads) { redrawThreads_ = threads < 1 ? 1 : threads; }

  CuttingRunState& runState() { return runState_; }
  const CuttingRunState& runState() const { return runState_; }
  int32_t orientation() const { return runState_.orientation; }
  int32_t cuttingStartTiming() const { return cuttingStartTiming_; }
  const PixelBuffer& picture() const { return picture_; }
  const Footprint& footprint() const { return footprint_; }
  bool HasToolPath() const { return doc_.data().ToolPathCommands() != nullptr; }

 private:
  RenderInputs MakeRenderInputs() const;
  void RecreatePicture();

  CKelvoraDoc& doc_;
  CuttingRunState runState_;
  Footprint footprint_;
  MaterialRemoval removal_;
  PixelBuffer picture_;
  RenderInputs renderInputs_;  // refreshed before every use; the region renderers read it
  RegionRenderers regionRenderers_;
  bool accounting_ = false;
  bool colorSurface_ = false;
  int32_t cuttingStartTiming_ = kStartCuttingImmediately;
  int32_t redrawThreads_ = 1;
};

}  // namespace kelvora
