#pragma once
// Set-up shared by the fuzz targets that build a document.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "doc/document_data.h"
#include "doc/document_prompts.h"
#include "doc/settings_store.h"
#include "render2d/view_geometry.h"
#include "sim/footprint.h"
#include "sim/run_observer.h"
#include "sim/units.h"

namespace kelvora::fuzzing {

// Prompts that never wait for a user.
class SilentPrompts : public DocumentPrompts {
 public:
  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::kNo; }
  void ShowMessage(const std::string&, MessageIcon) override {}
  std::optional<std::string> ChooseFileToOpen(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const FileRequest&) override { return std::nullopt; }
  int32_t RunWorkpieceSetup(WorkpieceSetupValues&) override { return kDialogCancel; }
  bool SaveDocument() override { return false; }
};

// A small window, so that every scale fit (the document's own and a header's) gives a grid
// of a few thousand cells, and a block of a few millimetres.
inline MemorySettingsStore SmallSettings() {
  MemorySettingsStore store;
  store.SetInt("WINDOW", "LEFT", 0);
  store.SetInt("WINDOW", "TOP", 0);
  store.SetInt("WINDOW", "RIGHT", 80);
  store.SetInt("WINDOW", "BOTTOM", 60);
  store.SetString("MATERIAL", "FMATX", "4.00");
  store.SetString("MATERIAL", "FMATY", "3.00");
  store.SetString("MATERIAL", "FMATZ", "2.00");
  return store;
}

// Presses Stop at the `budget`-th poll, or at the first poll after a second of cutting: a
// run polls after every move and between the steps of a long one (a plunge of a billion
// steps), so no input keeps a target busy for long.
class BoundedObserver : public NullRunObserver {
 public:
  explicit BoundedObserver(int budget) : budget_(budget), start_(std::chrono::steady_clock::now()) {}
  int CheckStopRequest() override {
    if (++polls_ >= budget_) return 1;
    return std::chrono::steady_clock::now() - start_ > std::chrono::seconds(1) ? 1 : 0;
  }

 private:
  int budget_;
  int polls_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// The orientation to draw in: `orientation`, or the plan view when a relief picture of this
// workpiece would take more than 64 MiB (a thickness of metres, a deep zoom). Such pictures
// are valid, only slow and large; the plan view still draws every cell.
inline int32_t AffordableOrientation(int32_t orientation, const Workpiece& workpiece) {
  const ImageSize size = ImageSizeForOrientation(orientation, workpiece);
  const int64_t bytes = (int64_t{size.width} * 3 + 3) / 4 * 4 * size.height;
  return bytes <= (int64_t{64} << 20) ? orientation : 7;
}

// Whether the document's tool stays quick to build and to cut with: a tool of metres at a
// fine scale (or a resolution of a million steps per inch) has a raster of millions of
// cells, valid and only slow to build and to stamp.
inline bool AffordableTool(const DocumentData& d) {
  float diameter = d.profile.toolDiameter;
  if (d.profile.toolKind == kCustomTool) {
    const std::vector<ProfilePoint> points = ParseToolProfile(d.profile.toolProfileText);
    diameter = points.empty() ? 0.0f : 2.0f * points.back().radius;
  }
  const double dots = static_cast<double>(StepsPerMm(d.profile.resolution)) * diameter * d.workpiece.zoom /
                      (d.workpiece.scale > 0 ? d.workpiece.scale : 1);
  return dots <= 256.0;
}

}  // namespace kelvora::fuzzing
