#include "render2d/simulation_view.h"

#include "render2d/image_buffer.h"
#include "render2d/view_geometry.h"

namespace kelvora {
namespace {

// The document side of a run's start: marked modified, no longer uncut, views to refresh.
class DocumentRunHooks : public CuttingRunHooks {
 public:
  explicit DocumentRunHooks(DocumentData& data) : data_(data) {}
  void RunStarting() override {
    data_.modified = true;
    data_.workpieceUncut = 0;
    data_.refresh = 1;
  }

 private:
  DocumentData& data_;
};

}  // namespace

SimulationView::SimulationView(CKelvoraDoc& doc) : doc_(doc), removal_(doc.data().workpiece, footprint_) {
  runState_.orientation = kInitialOrientation;
  regionRenderers_.Attach(&renderInputs_, &picture_);
}

void SimulationView::ReadSettings(const SettingsStore& store) {
  runState_.animateCutting = store.GetInt("OPTION", "ANIME", 1) != 0 ? 1 : 0;
  colorSurface_ = store.GetInt("OPTION", "SURFACE", 0) != 0;
  const int32_t timing = store.GetInt("OPTION", "BEGINCUT", kStartCuttingImmediately);
  cuttingStartTiming_ =
      timing >= kStartCuttingImmediately && timing <= kWaitForInstructions ? timing : kStartCuttingImmediately;
}

void SimulationView::WriteSettings(SettingsStore& store) const {
  store.SetInt("OPTION", "ANIME", runState_.animateCutting);
  store.SetInt("OPTION", "SURFACE", colorSurface_ ? 1 : 0);
  store.SetInt("OPTION", "BEGINCUT", cuttingStartTiming_);
}

RenderInputs SimulationView::MakeRenderInputs() const {
  const DocumentData& d = doc_.data();
  RenderInputs in;
  in.workpiece = &d.workpiece;
  in.shading.lightX = d.lightVector[0];
  in.shading.lightY = d.lightVector[1];
  in.shading.lightZ = d.lightVector[2];
  in.shading.brightnessPrimary = d.brightnessPrimary;
  in.shading.brightnessSecondary = d.brightnessSecondary;
  in.shading.shadingThreshold = d.shadingThreshold;
  in.shading.objR = d.objR;
  in.shading.objG = d.objG;
  in.shading.objB = d.objB;
  in.surfaceColor = d.surfaceColor;
  in.colorSurface = colorSurface_;
  in.textureFlags = d.textureFlags;
  in.textureBitmap = &d.textureBitmap;
  in.orientation = runState_.orientation;
  return in;
}

void SimulationView::RecreatePicture() {
  RecreateImageBuffer(picture_, ImageSizeForOrientation(runState_.orientation, doc_.data().workpiece));
}

void SimulationView::FullRedraw() {
  renderInputs_ = MakeRenderInputs();
  RedrawShadedImage(renderInputs_, picture_, redrawThreads_);
}

void SimulationView::RebuildFootprint() {
  const DocumentData& d = doc_.data();
  footprint_.Build(d.profile, StepsPerMm(d.profile.resolution), d.workpiece.scale, d.workpiece.zoom);
}

void SimulationView::AttachGraphs(GraphSink* volumeGraph, GraphSink* lengthGraph, float samplingInterval) {
  removal_.AttachGraphs(volumeGraph, lengthGraph, samplingInterval);
}

void SimulationView::SetOrientation(int32_t orientation) {
  runState_.orientation = orientation & 7;
  RecreatePicture();
  FullRedraw();
}

void SimulationView::InitialiseForDocument(DocumentPrompts& prompts) {
  DocumentData& d = doc_.data();
  runState_.stepsPerMm = StepsPerMm(d.profile.resolution);
  doc_.UpdateTitleAndPath();
  d.refresh = 0;
  if (d.workpieceResized != 0) {
    ResetZoom(d.workpiece);
    doc_.CreateHeights(prompts);
    doc_.ResetEffectiveRange();
  } else if (d.configLoaded != 0) {
    doc_.ResetEffectiveRange();
  }
  RecreatePicture();
  FullRedraw();
  RebuildFootprint();
  runState_.resumeRemaining = d.configLoaded != 0 ? 0 : d.toolPathLength;
  runState_.resumePending = 0;
}

bool SimulationView::ShouldStartAutomatically() const {
  if (!HasToolPath()) return false;
  return cuttingStartTiming_ == kStartCuttingImmediately ||
         (cuttingStartTiming_ == kCutUncutWorkpieceImmediately && doc_.data().workpieceUncut != 0);
}

CuttingRunResult SimulationView::StartResumeCutting(RunObserver& observer) {
  DocumentData& d = doc_.data();
  if (!HasToolPath()) return {};
  runState_.RequestResume(d.toolPathLength);
  renderInputs_ = MakeRenderInputs();
  DocumentRunHooks hooks(d);
  CuttingRunRequest request{.workpiece = d.workpiece,
                            .profile = d.profile,
                            .data = d.ToolPathCommands(),
                            .length = d.toolPathLength,
                            .zSmoothing = d.zSmoothing != 0,
                            .red = d.objR,
                            .green = d.objG,
                            .blue = d.objB,
                            .threshold = d.shadingThreshold,
                            .accounting = accounting_,
                            .sink = removal_,
                            .observer = observer,
                            .repainter = &regionRenderers_,
                            .hooks = &hooks};
  CuttingRunResult result = RunCutting(runState_, request);
  if (result.needsFullRedraw) FullRedraw();
  return result;
}

void SimulationView::RedoCutting(DocumentPrompts& prompts) {
  DocumentData& d = doc_.data();
  doc_.CreateHeights(prompts);
  doc_.RestoreSnapshot();
  RecreatePicture();
  FullRedraw();
  RebuildFootprint();
  runState_.resumeRemaining = d.toolPathLength;
  runState_.resumePending = 0;
}

}  // namespace kelvora
